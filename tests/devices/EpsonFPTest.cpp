/*
 * Tests the Epson fiscal printer driver at two levels: the free functions that build and take
 * apart frames, checked byte for byte, and the vmEpsonFP driver talking over a pseudo-terminal to
 * EpsonSim. The fixture opens a serial port on the simulator's path and hands it to the printer
 * before each test, and the tests then inspect the requests and receipts the simulator recorded.
 * In every frame byte 2 is the session byte, byte 3 the sequence number (7 for a new driver, then
 * one more per frame) and byte 4 the command. Fault switches on the simulator drive the failure
 * paths, and calls that could hang are wrapped in mustFinish.
 */
#include "common/Text.h"
#include "devices/sim/EpsonSim.h"
#include "devices/vmEpsonFP.h"
#include "tests/devices/Eventually.h"
#include "tests/devices/Values.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace velmora::devices;
using namespace velmora::devices::epson;
using velmora::devices::sim::EpsonSim;
using velmora::devices::test::mustFinish;
using namespace std::chrono_literals;
using velmora::devices::test::dec;
using velmora::devices::test::bytes;

namespace {

// Byte 4 is the command byte; the frame must be at least five bytes long, which holds for every
// recorded request.
std::uint8_t commandOf(const std::string& frame) {
    return static_cast<std::uint8_t>(frame[4]);
}

// Keeps the frames in their order but leaves out polls, so tests can count only the commands that
// did real work.
std::vector<std::string> commandFrames(const std::vector<std::string>& requests) {
    std::vector<std::string> commands;
    for (const std::string& frame : requests)
        if (commandOf(frame) != CmdPoll) commands.push_back(frame);
    return commands;
}

// The driver on a port whose other end is the simulated printer; the port waits 100 ms for a byte, as
// the register's fiscal port does.
class EpsonOnPty : public ::testing::Test {
protected:
    // The port name and read timeout are set before Open; the ASSERT stops the test at once if the
    // pseudo-terminal did not open, rather than letting every exchange fail later.
    void SetUp() override {
        port.SetPortName(sim.path());
        port.SetReadTimeout(100);
        port.Open();
        ASSERT_TRUE(port.Enabled());
        printer.SetSerialPort(&port);
    }

    EpsonSim sim;
    vmSerialPort port;
    vmEpsonFP printer;
};

} // namespace

// The check byte makes the sum of bytes 2 to the end 0 modulo 256: for pollFrame(7),
// 0x00+0x07+0x70+0x00 = 0x77 and 0x77+0x89 = 0x100.
TEST(EpsonFrameTest, RequestFramesByteForByte) {
    const struct {
        std::string frame;
        std::string expected;
    } cases[] = {
        {pollFrame(7), bytes({0xAA, 0x55, 0x00, 0x07, 0x70, 0x00, 0x89})}, // the first frame of a new driver
        {requestFrame(0x01, 0x08, CmdSale, std::string("\x09\x00", 2)),
         bytes({0xAA, 0x55, 0x01, 0x08, 0x2E, 0x02, 0x09, 0x00, 0xBE})},
        {requestFrame(0x00, 0xFF, CmdStatus), bytes({0xAA, 0x55, 0x00, 0xFF, 0x2C, 0x00, 0xD5})},
        {requestFrame(0x80, 0x00, CmdDayReport, "\xFF\xFF"),
         bytes({0xAA, 0x55, 0x80, 0x00, 0x33, 0x02, 0xFF, 0xFF, 0x4D})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.frame, c.expected);
        // Running checkByte over a whole frame from byte 2, the check byte included, must give 0,
        // which is how a frame is known to be intact.
        EXPECT_EQ(checkByte(std::string_view(c.frame).substr(2)), 0) << "bytes 2 to the end add up to 0";
    }
}

// Sale data is 38 bytes: a leading 0x02, the price in hundredths and the quantity in thousandths
// as big-endian 32-bit numbers (350 = 0x015E, 2000 = 0x07D0), seven zero bytes, the name's length
// at byte 16, the name in the printer code page zero-padded to 20 bytes, and a closing 0x02.
TEST(EpsonFrameTest, SaleDataIsExactAndCut) {
    const std::string apple = *saleData("Ябълка", dec("2"), dec("3.5"));
    EXPECT_EQ(apple, bytes({0x02, 0x00, 0x00, 0x01, 0x5E, 0x00, 0x00, 0x07, 0xD0, 0,    0, 0,   0,
                            0,    0,    0,    0x06, 0x9F, 0xA1, 0xBA, 0xAB, 0xAA, 0xA0, 0, 0,   0,
                            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0x02}));

    const struct {
        const char* price;
        const char* quantity;
        std::string priceBytes;
        std::string quantityBytes;
    } cases[] = {
        {"3.5", "2", bytes({0x00, 0x00, 0x01, 0x5E}), bytes({0x00, 0x00, 0x07, 0xD0})},
        {"1.15", "1", bytes({0x00, 0x00, 0x00, 0x73}), bytes({0x00, 0x00, 0x03, 0xE8})},       // 115, exact
        {"1.159", "0.0015", bytes({0x00, 0x00, 0x00, 0x73}), bytes({0x00, 0x00, 0x00, 0x01})}, // truncated
        {"-1.159", "1", bytes({0xFF, 0xFF, 0xFF, 0x8D}), bytes({0x00, 0x00, 0x03, 0xE8})},     // toward zero
        {"21474836.47", "2147483.647", bytes({0x7F, 0xFF, 0xFF, 0xFF}), bytes({0x7F, 0xFF, 0xFF, 0xFF})},
    };
    // Both numbers are cut toward zero, never rounded: 1.159 gives 115 and 0.0015 gives 1; -1.159
    // gives -115, which is 0xFFFFFF8D in two's complement; 21474836.47 gives the largest signed
    // value 0x7FFFFFFF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        const std::optional<std::string> data = saleData("x", dec(c.quantity), dec(c.price));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->substr(1, 4), c.priceBytes);
        EXPECT_EQ(data->substr(5, 4), c.quantityBytes);
    }
    // One hundredth past 0x7FFFFFFF, or a quantity one thousandth below the smallest signed value,
    // makes saleData return nothing instead of a wrapped number.
    EXPECT_FALSE(saleData("x", dec("1"), dec("21474836.48"))); // does not fit in 32 bits: nothing to send
    EXPECT_FALSE(saleData("x", dec("-2147483.649"), dec("1")));

    // A 25-character name is cut to 20, the length byte says 20, and the data keeps its fixed
    // size.
    const std::string longName = *saleData("Шопска салата с препечени", dec("1"), dec("1")); // 25 characters
    ASSERT_EQ(longName.size(), SaleDataSize);
    EXPECT_EQ(longName[16], 20);
    EXPECT_EQ(longName.substr(17, 20), velmora::common::utf8ToPrinter("Шопска салата с преп"));
    EXPECT_EQ(longName[37], 2);
}

// The operator data is 20 bytes: 00 01, the name zero-padded to 16 bytes in the printer code page,
// then 00 01; longer names are cut to 16 characters.
TEST(EpsonFrameTest, OperatorNameData) {
    EXPECT_EQ(operatorNameData("Иван"),
              bytes({0x00, 0x01, 0x88, 0xA2, 0xA0, 0xAD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}));
    EXPECT_EQ(operatorNameData("Операторката на смяна").substr(2, 16),
              velmora::common::utf8ToPrinter("Операторката на "));
}

// An answer is session byte, sequence, command, data length, data and check byte after the two
// start bytes; here 0x01+0x08+0x2C+0x02 = 0x37 and 0x37+0xC9 = 0x100.
TEST(EpsonFrameTest, AnswersAreTakenOnlyWholeWithTheirCheckByte) {
    const std::string status = bytes({0xAA, 0x55, 0x01, 0x08, 0x2C, 0x02, 0x00, 0x00, 0xC9});
    const std::optional<Answer> answer = parseAnswer(status);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sessionByte, 0x01);
    EXPECT_EQ(answer->sequence, 0x08);
    EXPECT_EQ(answer->command, 0x2C);
    EXPECT_EQ(answer->data, std::string(2, '\0'));

    const struct {
        const char* what;
        std::string frame;
    } refused[] = {
        {"wrong check byte", bytes({0xAA, 0x55, 0x01, 0x08, 0x2C, 0x02, 0x00, 0x00, 0xCA})},
        {"stops after 4 bytes", status.substr(0, 4)},
        {"data missing", status.substr(0, 7)},
        {"a byte too many", status + '\0'},
    };
    // The frame's length must match its length byte exactly, so both a short frame and one extra
    // byte are refused.
    for (const auto& c : refused)
        EXPECT_FALSE(parseAnswer(c.frame)) << c.what;
    // The start bytes are the printer's business; only the sum is checked.
    EXPECT_TRUE(parseAnswer(bytes({0x00, 0x00, 0x00, 0x07, 0x70, 0x00, 0x89})));
}

// The driver is detached so the test's own writes reach the simulator; each exchange clears the
// port, writes one frame and reads up to answerSize bytes, turning a failed read into an empty
// answer.
TEST_F(EpsonOnPty, PrinterAnswersIntactFramesAndRefusesOthers) {
    printer.SetSerialPort(nullptr); // the test speaks to the printer itself
    const auto exchange = [&](const std::string& frame, int answerSize) {
        port.PurgeInOut();
        EXPECT_EQ(port.Write(frame.data(), static_cast<int>(frame.size())), static_cast<int>(frame.size()));
        char answer[64];
        const int got = port.Read(answer, answerSize, true);
        return std::string(answer, static_cast<std::size_t>(std::max(got, 0)));
    };
    EXPECT_EQ(exchange(pollFrame(7), 7), pollFrame(7)); // ready: the poll comes back as it went
    EXPECT_EQ(exchange(bytes({0xAA, 0x55, 0x00, 0x07, 0x70, 0x00, 0x88}), 7), ""); // a wrong check byte
    // Three noise bytes come before a status request with sequence 0x2A; the simulator finds the
    // start after them and answers with the same sequence and two zero status bytes
    // (0x2A+0x2C+0x02 = 0x58, 0x58+0xA8 = 0x100).
    EXPECT_EQ(exchange(bytes({0xFF, 0x00, 0xAA}) + bytes({0x55, 0x00, 0x2A, 0x2C, 0x00, 0xAA}), 9),
              bytes({0xAA, 0x55, 0x00, 0x2A, 0x2C, 0x02, 0x00, 0x00, 0xA8})); // found after noise
    // All three frames are recorded, including the one refused for its check byte.
    EXPECT_EQ(sim.refusedRequests(), 1);
    EXPECT_EQ(sim.requests().size(), 3u);
}

// GetStatus sends a poll and then the status request, taking sequences 7 and 8, so the next frame
// will be 9.
TEST_F(EpsonOnPty, FramesCarrySequenceAndSessionByte) {
    EXPECT_TRUE(printer.GetStatus());
    EXPECT_EQ(printer.StatusData(), std::string(2, '\0'));
    EXPECT_EQ(sim.requests(), (std::vector<std::string>{pollFrame(7), requestFrame(0, 8, CmdStatus)}));
    EXPECT_EQ(printer.SequenceNumber(), 9);

    // While a receipt is open the printer's answers carry session byte 1, and the next command carries it
    // back; the polls always carry 0.
    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_EQ(printer.GetDateTime(), "");
    const std::vector<std::string> requests = sim.requests();
    // Sequences 9 to 13: poll 9, open 10 with session 0, a busy poll 11, a ready poll 12, then the
    // date and time request 13 carrying the session byte 1 from the open's answer.
    ASSERT_EQ(requests.size(), 7u); // poll, status; poll, open; a busy poll, a ready one, date and time
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(requests[i][3]), 7 + i) << "every frame takes the next number";
    EXPECT_EQ(requests[3], requestFrame(0, 10, CmdOpenReceipt));
    EXPECT_EQ(requests[4], pollFrame(11));
    EXPECT_EQ(requests[6], requestFrame(1, 13, CmdDateTime));
}

// With three busy answers per wait, the open and the sale are each followed by three busy polls
// and a ready one, and each poll takes a new sequence number.
TEST_F(EpsonOnPty, BusyPrinterIsPolledUntilReady) {
    sim.setBusyPolls(3);
    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    ASSERT_TRUE(printer.SellItem("000001", "Хляб", dec("1"), dec("1.20"), "2"));
    const std::vector<std::string> requests = sim.requests();
    // poll, open; 3 busy polls and a ready one, sale; 3 busy polls and a ready one.
    ASSERT_EQ(requests.size(), 11u);
    for (const std::size_t poll : {0, 2, 3, 4, 5, 7, 8, 9, 10}) {
        const auto sequence = static_cast<std::uint8_t>(7 + poll);
        EXPECT_EQ(requests[poll], pollFrame(sequence)) << "each repeated poll is a fresh poll frame";
    }
    EXPECT_EQ(commandOf(requests[6]), CmdSale);
    ASSERT_EQ(sim.receipts().size(), 1u);
    EXPECT_EQ(sim.receipts()[0].lines.size(), 1u);

    // A printer that stays busy past the busy time-out is given up on, and the command is not sent.
    sim.setBusyPolls(1'000'000);
    // The sale finds the printer ready and succeeds, but the wait after it meets the million busy
    // polls; Total then outlasts the 300 ms limit and is never sent, so only three commands appear
    // and the receipt has no total.
    printer.SetBusyTimeout(300ms);
    ASSERT_TRUE(printer.SellItem("000002", "Мляко", dec("1"), dec("2.10"), "2")); // ready before, busy after
    mustFinish([&] { EXPECT_FALSE(printer.Total({}, "P")); });
    EXPECT_EQ(commandFrames(sim.requests()).size(), 3u); // open and two sales
    EXPECT_FALSE(sim.receipts()[0].total);
}

// A printer that closes the receipt and then stays busy for ever: the close counts (its answer came),
// the limit is waited once, later commands give up after a single poll, and an abort from another thread
// ends even a long wait at once.
TEST_F(EpsonOnPty, APrinterBusyForEverIsWaitedForOnceAndAnAbortEndsTheWait) {
    // The printer turns busy for ever once it has closed a receipt; the close still counts because
    // its answer arrived before the busy polls.
    printer.SetBusyTimeout(500ms);
    sim.faults().busyAfter = CmdCloseReceipt;
    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    ASSERT_TRUE(printer.SellItem("000001", "Хляб", dec("1"), dec("1.20"), "2"));
    ASSERT_TRUE(printer.Total({}, "P"));
    mustFinish([&] { EXPECT_TRUE(printer.CloseFiscalBon()); });
    ASSERT_EQ(sim.receipts().size(), 1u);
    EXPECT_TRUE(sim.receipts()[0].closed);
    const std::size_t before = sim.requests().size();
    // The next open gives up without sending any command or status request, only polls, because
    // the printer is still busy.
    mustFinish([&] { EXPECT_FALSE(printer.OpenFiscalBon("1", "5713", "", 1)); });
    const auto requests = sim.requests();
    ASSERT_GT(requests.size(), before);
    for (std::size_t i = before; i < requests.size(); ++i)
        EXPECT_EQ(commandOf(requests[i]), CmdPoll)
            << "no command and no status asked of a printer still busy";

    sim.faults().busy = false;
    // A ready answer resets the wait, so with an hour's limit the open would wait far longer than
    // the test allows; the abort from this thread after 300 ms must end it, and it has to be
    // cleared again before the final open can succeed.
    ASSERT_TRUE(printer.GetStatus()); // ready again: the next wait is a whole one
    printer.SetBusyTimeout(std::chrono::hours(1));
    sim.faults().busy = true;
    mustFinish([&] {
        auto waiting =
            std::async(std::launch::async, [&] { return printer.OpenFiscalBon("1", "5713", "", 1); });
        std::this_thread::sleep_for(300ms);
        printer.RequestAbort(true);
        EXPECT_FALSE(waiting.get());
    });
    printer.RequestAbort(false);
    sim.faults().busy = false;
    EXPECT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
}

// Each way of spoiling one status answer must make that GetStatus fail, and the GetStatus right
// after must succeed, showing that no leftover bytes disturb the next exchange.
TEST_F(EpsonOnPty, BrokenOrMissingAnswersFailWithoutHanging) {
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"answer stops after 4 bytes", [&] { sim.cutNextAnswer(CmdStatus, 4); }},
        {"answer without its data", [&] { sim.cutNextAnswer(CmdStatus, 7); }},
        {"answer with a wrong check byte", [&] { sim.spoilCheckOfNextAnswer(CmdStatus); }},
        {"no answer", [&] { sim.faults().naks = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        mustFinish([&] { EXPECT_FALSE(printer.GetStatus()); });
        EXPECT_TRUE(printer.GetStatus()); // the next exchange is not disturbed by what was left
    }

    // An answer lost after the command was carried out: the printer did it, the driver cannot tell.
    sim.faults().lostAnswers = 1;
    EXPECT_FALSE(printer.OpenFiscalBon("1", "5713", "", 1));
    ASSERT_EQ(sim.receipts().size(), 1u);
    EXPECT_FALSE(sim.receipts()[0].closed);
    EXPECT_NE(EpsonSim::render(sim.receipts()[0]).find("НЕЗАВЪРШЕН"), std::string::npos);
}

// A silent printer gets one poll and one open, then one poll and one status request to refresh the
// status area, each sent once with no repeats.
TEST_F(EpsonOnPty, SilentPrinterFailsWithinTheProtocolsTime) {
    sim.faults().silent = true;
    mustFinish([&] { EXPECT_FALSE(printer.OpenFiscalBon("1", "5713", "", 1)); });
    // Poll and open, then poll and status to refresh the status area: each waited for once.
    const std::vector<std::string> requests = sim.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(commandOf(requests[1]), CmdOpenReceipt);
    EXPECT_EQ(commandOf(requests[3]), CmdStatus);
    EXPECT_TRUE(sim.receipts().empty());

    sim.faults().silent = false;
    EXPECT_TRUE(printer.GetStatus());
}

TEST_F(EpsonOnPty, StatusConditionsFailGetStatusAndStopTheReceipt) {
    const struct {
        const char* fault;
        const char* cleared;
        std::string status;
    } cases[] = {
        {"paper out", "paper in", bytes({0x01, 0x00})},
        {"memory full", "memory ok", bytes({0x00, 0x01})},
    };
    // Each named fault sets one of the two status bytes; GetStatus fails and reports it, and a
    // failed open leaves the same bytes because it asked for the status itself; clearing the fault
    // brings back two zero bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(sim.faults().apply(c.fault));
        EXPECT_FALSE(printer.GetStatus());
        EXPECT_EQ(printer.StatusData(), c.status);
        EXPECT_FALSE(printer.OpenFiscalBon("1", "5713", "", 1)); // the printer does not print
        EXPECT_EQ(printer.StatusData(), c.status);               // and the failed open asked why

        ASSERT_TRUE(sim.faults().apply(c.cleared));
        EXPECT_TRUE(printer.GetStatus());
        EXPECT_EQ(printer.StatusData(), std::string(2, '\0'));
    }
    EXPECT_TRUE(sim.receipts().empty());
}

// After the line is hung up every call fails, GetOperatorName returns an empty name, and a driver
// with no port at all fails the same way.
TEST_F(EpsonOnPty, UnpluggedPrinterFailsCleanly) {
    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    sim.hangUp();
    mustFinish([&] {
        EXPECT_FALSE(printer.SellItem("000001", "Хляб", dec("1"), dec("1.20"), "2"));
        EXPECT_FALSE(printer.Total({}, "P"));
        EXPECT_FALSE(printer.CloseFiscalBon());
        EXPECT_FALSE(printer.GetStatus());
        EXPECT_EQ(printer.GetOperatorName(1), "");
    });

    vmEpsonFP unattached; // no port at all
    EXPECT_FALSE(unattached.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_FALSE(unattached.GetStatus());
}

TEST_F(EpsonOnPty, WholeReceiptIntoThePrintersRecord) {
    // With no receipt open, CloseOpenedBon succeeds without a frame and QueryReceiptState gives
    // nothing.
    ASSERT_TRUE(printer.CloseOpenedBon()); // nothing to resolve, nothing sent
    EXPECT_FALSE(printer.QueryReceiptState());
    EXPECT_TRUE(sim.requests().empty());

    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    ASSERT_TRUE(printer.SellItem("000001", "Ябълка", dec("2"), dec("3.5"), "2"));
    ASSERT_TRUE(printer.SellItem("000002", "Шопска салата с препечени", dec("1"), dec("1.15"), "2"));
    // The price 1.999 goes out as 199 hundredths; 0.5 × 1.99 = 0.995 is shown as 1.00, so the
    // total is 7.00 + 1.15 + 1.00 = 9.15.
    ASSERT_TRUE(printer.SellItem("000003", "Вода", dec("0.5"), dec("1.999"), "2")); // sent as 1.99
    ASSERT_TRUE(printer.Total(dec("9.15"), "P"));
    ASSERT_TRUE(printer.CloseFiscalBon());

    const std::vector<EpsonSim::Receipt> receipts = sim.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    const EpsonSim::Receipt& receipt = receipts[0];
    EXPECT_EQ(receipt.number, 1);
    EXPECT_TRUE(receipt.closed);
    ASSERT_EQ(receipt.lines.size(), 3u);
    const struct {
        const char* name;
        const char* quantity;
        const char* price;
        const char* amount;
    } lines[] = {
        {"Ябълка", "2", "3.50", "7.00"},
        {"Шопска салата с преп", "1", "1.15", "1.15"},
        {"Вода", "0.5", "1.99", "1.00"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(receipt.lines[i].name, lines[i].name);
        EXPECT_EQ(receipt.lines[i].quantity, dec(lines[i].quantity));
        EXPECT_EQ(receipt.lines[i].price, dec(lines[i].price));
        EXPECT_EQ(receipt.lines[i].amount, dec(lines[i].amount));
    }
    ASSERT_TRUE(receipt.total);
    EXPECT_EQ(*receipt.total, dec("9.15"));
    EXPECT_EQ(EpsonSim::render(receipt), R"(          ФИСКАЛЕН БОН
            № 000001
--------------------------------
Ябълка
    2.000 x 3.50            7.00
Шопска салата с преп
    1.000 x 1.15            1.15
Вода
    0.500 x 1.99            1.00
--------------------------------
ОБЩО                        9.15
В БРОЙ                      9.15
           3 АРТИКУЛА
         БЛАГОДАРИМ ВИ!
)");

    // After a duplicate, the next receipt gets number 2.
    EXPECT_TRUE(printer.PrintDuplicate());
    EXPECT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_EQ(sim.receipts().back().number, 2);
}

TEST_F(EpsonOnPty, OperatorAndReports) {
    EXPECT_EQ(printer.GetOperatorName(1), sim.operatorName());
    EXPECT_TRUE(printer.SetOperatorName(1, "Иван Петров"));
    EXPECT_EQ(sim.operatorName(), "Иван Петров");
    EXPECT_EQ(printer.GetOperatorName(1), "Иван Петров");

    // Report "1" is sent with data FF FF and report "3" with 00 00, read from bytes 4 to 7 of the
    // last two commands: command 0x33, length 2, then the data.
    EXPECT_TRUE(printer.ReportDayFinans("1"));
    EXPECT_TRUE(printer.ReportDayFinans("3"));
    const std::vector<std::string> commands = commandFrames(sim.requests());
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2].substr(4, 4), bytes({0x33, 0x02, 0xFF, 0xFF}));
    EXPECT_EQ(commands.back().substr(4, 4), bytes({0x33, 0x02, 0x00, 0x00}));

    // What this driver does not send: an unknown report, and what the printer does from its keyboard.
    const std::size_t sent = sim.requests().size();
    EXPECT_FALSE(printer.ReportDayFinans("2"));
    EXPECT_TRUE(printer.SetDateTime("01-01-27 10:00:00"));
    EXPECT_TRUE(printer.ReportOperatorX());
    EXPECT_TRUE(printer.ReportFMDetailByBlock(1, 2));
    EXPECT_TRUE(printer.ReportFMDetailByDate("010127", "310127"));
    EXPECT_TRUE(printer.ReportFMShortByBlock(1, 2));
    EXPECT_TRUE(printer.ReportFMShortByDate("010127", "310127"));
    EXPECT_FALSE(printer.InitFiscalPrinter());
    EXPECT_EQ(printer.SubTotal(), Decimal{});
    EXPECT_FALSE(printer.OpenNonFiscalBon());
    EXPECT_EQ(sim.requests().size(), sent);
}
