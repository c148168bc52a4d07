#include "devices/sim/FP3530Sim.h"
#include "devices/vmFP3530.h"
#include "tests/devices/Eventually.h"
#include "tests/devices/Values.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace velmora::devices;
using velmora::devices::sim::FP3530Sim;
using velmora::devices::sim::FP3530SimReceipt;
using velmora::devices::sim::PtyPeer;
using velmora::devices::test::mustFinish;
using namespace std::chrono_literals;
using Texts = std::vector<std::string>;
using velmora::devices::test::dec;

namespace {

// What the driver showed the operator, and the questions it asked; every question gets `answer`.
class RecordingDialogs : public DeviceDialogs {
public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    bool ask(std::string_view text, std::string_view caption) override {
        questions.emplace_back(text);
        captions.emplace_back(caption);
        return answer;
    }
    bool answer = false;
    Texts messages;
    Texts questions;
    Texts captions;
};

// The message a call raised, or "" when it raised none.
std::string raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const DeviceError& e) {
        return e.what();
    }
    return {};
}

void expectReceiptState(vmFP3530& printer, bool receiptOpen, long lastDocument) {
    const std::optional<ReceiptState> state = printer.QueryReceiptState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->receiptOpen, receiptOpen);
    EXPECT_EQ(state->lastDocument, lastDocument);
}

// Opens `port` on `path` as the register sets it up for this printer: a 100 ms read time-out.
void openPrinterPort(vmSerialPort& port, const std::string& path) {
    port.SetPortName(path);
    port.SetReadTimeout(100);
    port.Open();
}

// The FP-3530 driver on a port whose other end is the simulated printer.
class FP3530OnSim : public ::testing::Test {
protected:
    FP3530OnSim() {
        openPrinterPort(port, sim.path());
        printer.SetSerialPort(&port);
        printer.SetWorking(true);
        printer.SetDialogs(&dialogs);
    }
    // Leaves a receipt open on the printer: 2 × 1.50 in group Б and 0.80 in group А.
    void leaveReceiptOpen() {
        ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
        ASSERT_TRUE(printer.SellItem("1", "Хляб", dec("2"), dec("1.5"), "2"));
        ASSERT_TRUE(printer.SellItem("2", "Мляко", dec("1"), dec("0.80"), "1"));
    }

    FP3530Sim sim;
    vmSerialPort port;
    RecordingDialogs dialogs;
    vmFP3530 printer;
};

// The driver on a line whose other end the test plays by hand, to send answers no good printer sends.
class FP3530ByHand : public ::testing::Test {
protected:
    FP3530ByHand() {
        openPrinterPort(port, pty.slavePath());
        printer.SetSerialPort(&port);
        printer.SetWorking(true);
    }
    // Runs `command` (which checks its own result) while the test takes its frame and answers `answer`.
    std::string answerWith(std::string_view answer, const std::function<void()>& command) {
        std::future<void> done = std::async(std::launch::async, command);
        std::string frame = pty.receiveAtLeast(2, 2s);
        if (frame.size() >= 2) {
            const std::size_t size = static_cast<unsigned char>(frame[1]) - fp3530::RequestLengthBase + 10u;
            if (frame.size() < size) frame += pty.receiveAtLeast(size - frame.size(), 2s);
        }
        pty.send(answer);
        done.get();
        return frame;
    }

    PtyPeer pty;
    vmSerialPort port;
    vmFP3530 printer;
};

// An answer frame with a correct check sum.
std::string answerFrame(std::uint8_t sequence, std::uint8_t command, std::string_view data,
                        std::string_view status = std::string(6, '\0')) {
    std::string covered{static_cast<char>(data.size() + fp3530::AnswerLengthBase),
                        static_cast<char>(sequence), static_cast<char>(command)};
    covered += std::string(data) + '\x04' + std::string(status) + '\x05';
    return '\x01' + covered + fp3530::checkSumField(covered) + '\x03';
}

} // namespace

TEST(FP3530FramesTest, RequestAndAnswerFrames) {
    // SubTotal as the first command: length 0x26, sequence 0x21, check sum 0x00E0.
    EXPECT_EQ(fp3530::requestFrame(0x21, 0x33, "10"), "\x01\x26\x21\x33"
                                                      "10\x05\x30\x30\x3E\x30\x03");
    EXPECT_EQ(fp3530::checkSumField("\xFF\xFF\xFF"), "\x30\x32\x3F\x3D");           // 0x02FD: every nibble
    EXPECT_EQ(fp3530::checkSumField(std::string(300, '\xFF')), "\x32\x3A\x3D\x34"); // 0x12AD4 kept to 16 bits

    const std::string noData("\x01\x2B\x21\x3E\x04\0\0\0\0\0\0\x05\x30\x30\x39\x33\x03", 17);
    const auto empty = fp3530::parseAnswer(noData);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sequence, 0x21);
    EXPECT_EQ(empty->command, 0x3E);
    EXPECT_EQ(empty->data, "");

    const std::string withData("\x01\x2F\x21\x33"
                               "1250\x04\0\x02\0\0\0\0\x05\x30\x31\x35\x36\x03",
                               21);
    const auto subtotal = fp3530::parseAnswer(withData);
    ASSERT_TRUE(subtotal);
    EXPECT_EQ(subtotal->data, "1250");
    EXPECT_EQ(subtotal->status, (fp3530::Status{0, 2, 0, 0, 0, 0}));

    std::string badSum = withData;
    badSum[17] = '\x37';
    std::string badStatus = withData;
    badStatus[9] = '\x01'; // the status bytes are covered by the check sum too
    for (const std::string& broken : {badSum, badStatus, withData.substr(0, 20), withData + '\x03'})
        EXPECT_FALSE(fp3530::parseAnswer(broken)) << broken.size();
}

TEST(FP3530FramesTest, StatusConditionsInTheirOrder) {
    EXPECT_EQ(fp3530::firstStatusCondition({}), nullptr);
    // Byte 1 bit 0 is tested last although it is the lowest bit of its byte.
    const fp3530::Status overflowAndPaper{0, 0x01, 0x01, 0, 0, 0};
    EXPECT_STREQ(fp3530::firstStatusCondition(overflowAndPaper)->message, "Няма хартия!");
    const fp3530::Status overflowAndRam{0, 0x11, 0, 0, 0, 0};
    EXPECT_STREQ(fp3530::firstStatusCondition(overflowAndRam)->message, "Разрушена RAM! RESET!");
    EXPECT_EQ(fp3530::firstStatusCondition(fp3530::Status{0, 0x01, 0, 0, 0, 0})->code, 0x20000014);
}

TEST_F(FP3530ByHand, WorkedFramesGoOutByteForByte) {
    // The first command after start-up carries sequence 0x21; the answer's first field is in hundredths.
    const std::string subTotal = answerWith(answerFrame(0x21, 0x33, "1250,0,1250,0,0"),
                                            [&] { EXPECT_EQ(printer.SubTotal(), dec("12.50")); });
    EXPECT_EQ(subTotal, "\x01\x26\x21\x33"
                        "10\x05\x30\x30\x3E\x30\x03");

    // Quantity 2 × 1.50: name, LF, the two numbers, TAB, Б in the printer's code page, the amount.
    const std::string sale = answerWith(answerFrame(0x22, 0x31, ""), [&] {
        EXPECT_TRUE(printer.SellItem("7", "Хляб", dec("2"), dec("1.5"), "2"));
    });
    EXPECT_EQ(sale, "\x01\x46\x22\x31\x95\xAB\xBF\xA1\x0A       2.000   *   1.50\x09\x81"
                    "3.00\x05\x30\x38\x31\x31\x03");

    const std::string cardPayment =
        answerWith(answerFrame(0x23, 0x35, "P,0"), [&] { EXPECT_TRUE(printer.Total(dec("12.5"), "P")); });
    EXPECT_EQ(cardPayment, "\x01\x2F\x23\x35 \x0A \x09P+12.50\x05\x30\x32\x35\x30\x03");

    const std::string cashPayment =
        answerWith(answerFrame(0x24, 0x35, "P,0"), [&] { EXPECT_TRUE(printer.Total({}, "")); });
    EXPECT_EQ(cashPayment, "\x01\x26\x24\x35\x0A\x09\x05\x30\x30\x39\x37\x03");

    // Commands refused before anything is sent.
    EXPECT_FALSE(printer.PrintFiscalFreeText(std::string(29, 'x')));
    EXPECT_FALSE(printer.PrintFiscalFreeText("Благодарим за посещението Ви!")); // 29 characters, 55 bytes
    EXPECT_FALSE(printer.PaperFeed(100, 1));
    EXPECT_FALSE(printer.PaperFeed(1, 4));
    EXPECT_FALSE(printer.PaperFeed(-1, 0));
    EXPECT_EQ(pty.receive(50ms), "");

    // 28 characters go out; a sequence number is spent only by what is sent.
    const std::string text = answerWith(answerFrame(0x25, 0x36, ""), [&] {
        EXPECT_TRUE(printer.PrintFiscalFreeText("Благодарим за посещението!!!"));
    });
    EXPECT_EQ(text.substr(0, 4), "\x01\x40\x25\x36");
}

TEST_F(FP3530ByHand, CommandsAndTheirData) {
    const struct {
        const char* name;
        std::function<bool()> call;
        std::uint8_t command;
        std::string data; // as it goes out, in the printer's code page
    } cases[] = {
        {"till, not the text", [&] { return printer.OpenFiscalBon("7", "5713", "not sent", 2); }, 0x30,
         "7,5713,2"},
        // 1.5 × 0.01 = 0.015 is 0.02, half away from zero (binary floating point gives 0.01).
        {"amount rounded exactly", [&] { return printer.SellItem("1", "A", dec("1.5"), dec("0.01"), "4"); },
         0x31,
         "A\n       1.500   *   0.01\t\x83"
         "0.02"},
        {"dates",
         [&] {
             return printer.ReportFMDetailByDate({2026, 12, 3}, {2027, 1, 15});
         },
         0x5E, "031226,150127"},
        {"operator name", [&] { return printer.SetOperatorName(3, "Мария"); }, 0x66,
         "3,5713,\x8C\xA0\xB0\xA8\xBF"},
        {"feed", [&] { return printer.PaperFeed(5, 1); }, 0x2C, "5,1"},
        {"data cut to 93 bytes", [&] { return printer.PrintNonFiscalText(std::string(100, 'z')); }, 0x2A,
         std::string(93, 'z')},
    };
    std::uint8_t sequence = 0x21;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string frame =
            answerWith(answerFrame(sequence, c.command, ""), [&] { EXPECT_TRUE(c.call()); });
        EXPECT_EQ(frame, fp3530::requestFrame(sequence++, c.command, c.data));
    }
}

TEST_F(FP3530ByHand, AnswersThatAreNotValid) {
    // No data (length 0x2B): an empty text.
    answerWith(std::string("\x01\x2B\x21\x3E\x04\0\0\0\0\0\0\x05\x30\x30\x39\x33\x03", 17),
               [&] { EXPECT_EQ(printer.GetDateTime(), ""); });

    // A wrong check sum is no answer: the command fails with its own text, without a resend.
    std::string wrongSum = answerFrame(0x22, 0x33, "1250");
    wrongSum[wrongSum.size() - 2] ^= 0x01;
    answerWith(wrongSum, [&] { EXPECT_EQ(raised([&] { printer.SubTotal(); }), "Error in SubTotal"); });
    EXPECT_EQ(printer.ErrorCode(), 0);
    EXPECT_EQ(pty.receive(50ms), "");

    // Anything else than a preamble: the rest is drained and the command fails.
    answerWith("XYZ", [&] {
        EXPECT_EQ(raised([&] { printer.VerifyPrinterStatus(); }), "OpenFiscalBon. Bad preamable.");
    });
    EXPECT_EQ(printer.ErrorCode(), fp3530::BadStartByte);

    // An answer cut short after the status: the exchange names the missing part.
    const std::string whole = answerFrame(0x24, 0x4A, "");
    answerWith(whole.substr(0, 11), [&] {
        EXPECT_EQ(raised([&] { printer.VerifyPrinterStatus(); }),
                  "OpenFiscalBon. Reading postamable failed.");
    });

    // Texts come back from the printer's code page as UTF-8; the operator's name is after the last comma.
    answerWith(answerFrame(0x25, 0x70, "1,5713,\x88\xA2\xA0\xAD"),
               [&] { EXPECT_EQ(printer.GetOperatorName(1), "Иван"); });
}

TEST(FP3530SimTest, SimulatorRefusesABadCheckSum) {
    FP3530Sim sim;
    vmSerialPort line;
    line.SetPortName(sim.path());
    line.SetReadTimeout(500);
    line.Open();
    ASSERT_TRUE(line.Enabled());
    // Sends a frame and reads what comes back: one byte, and the rest of an answer frame to 0x71.
    const auto roundTrip = [&](const std::string& frame) {
        line.Write(frame.data(), static_cast<int>(frame.size()));
        std::string answer(18, '\0');
        int got = std::max(0, line.Read(answer.data(), 1, true));
        if (answer[0] == '\x01') got += std::max(0, line.Read(answer.data() + 1, 17, true));
        answer.resize(static_cast<std::size_t>(got));
        return answer;
    };
    std::string frame = fp3530::requestFrame(0x30, 0x71, "");
    frame[frame.size() - 2] ^= 0x01;
    EXPECT_EQ(roundTrip(frame), "\x15");
    EXPECT_EQ(roundTrip(fp3530::requestFrame(0x30, 0x71, "")), answerFrame(0x30, 0x71, "0"));
    EXPECT_EQ(sim.commands(), std::vector<std::uint8_t>{0x71});
}

TEST_F(FP3530OnSim, NakTwiceThenAnswerButNotThreeTimes) {
    sim.faults().naks = 2;
    EXPECT_EQ(printer.GetLastDocNum(), 0);
    const Texts frames = sim.frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], frames[1]); // resent unchanged, same sequence number
    EXPECT_EQ(frames[1], frames[2]);
    EXPECT_EQ(printer.ErrorCode(), 0);

    sim.faults().naks = 3;
    EXPECT_EQ(raised([&] { printer.OpenFiscalBon("1", "5713", "", 1); }), "OpenFiscalBon. NAK Recieved.");
    EXPECT_EQ(printer.ErrorCode(), fp3530::NakReceived);
    EXPECT_EQ(sim.frames().size(), 6u);
    EXPECT_FALSE(sim.openReceipt());

    // The next command starts clean.
    EXPECT_TRUE(printer.VerifyPrinterStatus());
    EXPECT_EQ(printer.ErrorCode(), 0);

    // A time-out after a NAK is the second failure: no resend for it.
    sim.faults().naks = 1;
    sim.faults().lostAnswers = 1;
    EXPECT_EQ(raised([&] { printer.VerifyPrinterStatus(); }), "OpenFiscalBon. Timeout.");
    EXPECT_EQ(printer.ErrorCode(), fp3530::AnswerTimedOut);
    EXPECT_EQ(sim.frames().size(), 9u);
}

TEST_F(FP3530OnSim, BusyPrinterIsWaitedFor) {
    // Ten SYN bytes 30 ms apart: the answer comes long after one read time-out (100 ms) would end.
    sim.setBusyBytes(10);
    EXPECT_TRUE(printer.VerifyPrinterStatus());
    EXPECT_EQ(sim.frames().size(), 1u);
}

TEST_F(FP3530OnSim, SilentPrinterFailsAfterOneResend) {
    sim.faults().silent = true;
    mustFinish([&] {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(raised([&] { printer.VerifyPrinterStatus(); }), "OpenFiscalBon. Timeout.");
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::cout << "silent printer: the command failed after " << took.count() << " ms (two attempts)\n";
    });
    EXPECT_EQ(printer.ErrorCode(), fp3530::AnswerTimedOut);
    EXPECT_EQ(printer.QueryReceiptState(), std::nullopt);
}

TEST_F(FP3530OnSim, EachStatusConditionShowsItsMessage) {
    for (const fp3530::StatusCondition& condition : fp3530::StatusConditions) {
        SCOPED_TRACE(condition.message);
        dialogs.messages.clear();
        sim.setStatusBit(condition.byte, condition.bit, true);
        EXPECT_TRUE(printer.VerifyPrinterStatus()); // shown, not failed
        EXPECT_EQ(dialogs.messages, Texts{condition.message});
        EXPECT_TRUE(printer.Status()[static_cast<std::size_t>(condition.byte)] & (1u << condition.bit));
        sim.setStatusBit(condition.byte, condition.bit, false);
    }
    // The simulator's own conditions. A status command shows them; a receipt step the printer refused
    // fails with the printer's words instead of a message box.
    dialogs.messages.clear();
    sim.faults().paperOut = true;
    EXPECT_TRUE(printer.VerifyPrinterStatus());
    EXPECT_EQ(raised([&] { printer.OpenFiscalBon("1", "5713", "", 1); }), "Error openinig OpenFiscalBon");
    sim.faults().paperOut = false;
    sim.faults().memoryFull = true;
    EXPECT_TRUE(printer.VerifyPrinterStatus());
    EXPECT_EQ(dialogs.messages, (Texts{"Няма хартия!", "Фискалната памет е пълна!"}));
    EXPECT_FALSE(sim.openReceipt());
}

// A refusal in the status of an open, sale, payment or close answer is the failure of that step, told
// by DeviceRefused with the printer's words and shown in no message box; the printer's receipt is left as
// it was. A condition that reports something past (printing restarted) fails nothing.
TEST_F(FP3530OnSim, ARefusedReceiptStepFails) {
    using Refusal = velmora::devices::sim::SimFaults::Refusal;
    const struct {
        const char* name;
        Refusal refusal;
        const char* failure;
        const char* condition;
        std::size_t sales; // on the open receipt afterwards
    } cases[] = {
        {"open not allowed",
         {0x30, 1, 1, 0, -1},
         "Error openinig OpenFiscalBon",
         "Комадата не е позволена в текущия фискален режим!",
         0},
        {"second sale line, no paper", {0x31, 2, 0, 1, 1}, "Error in SellItem", "Няма хартия!", 1},
        {"payment overflows", {0x35, 1, 0, 0, -1}, "Error in Total", "Аритметично препълване!", 2},
        {"close not allowed",
         {0x38, 1, 1, 0, -1},
         "Error in CloseFiscalBon",
         "Комадата не е позволена в текущия фискален режим!",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FP3530Sim caseSim;
        vmSerialPort casePort;
        openPrinterPort(casePort, caseSim.path());
        printer.SetSerialPort(&casePort);
        dialogs = {};
        caseSim.faults().refuse(c.refusal);
        std::string failure, condition;
        try {
            ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
            ASSERT_TRUE(printer.SellItem("1", "Хляб", dec("1"), dec("1.50"), "2"));
            ASSERT_TRUE(printer.SellItem("2", "Супа", dec("2"), dec("4.50"), "2"));
            ASSERT_TRUE(printer.Total(dec("10.50"), "P"));
            ASSERT_TRUE(printer.CloseFiscalBon());
        } catch (const DeviceRefused& e) {
            failure = e.what();
            condition = e.condition();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(condition, c.condition);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(caseSim.receipts().empty());
        const auto open = caseSim.openReceipt();
        EXPECT_EQ(open ? open->sales.size() : 0u, c.sales);
        printer.SetSerialPort(nullptr);
    }
    printer.SetSerialPort(&port);
    sim.setStatusBit(1, 3, true); // printing restarted
    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_EQ(dialogs.messages, Texts{"Печатането е прекратено или рестартирано!"});
}

// Without paper the printer refuses whatever would print; outside a fiscal receipt the driver only shows it.
TEST_F(FP3530OnSim, WithoutPaperNothingPrints) {
    ASSERT_TRUE(printer.OpenNonFiscalBon());
    sim.faults().paperOut = true;
    EXPECT_TRUE(printer.PrintNonFiscalText("Маса 5"));
    EXPECT_EQ(sim.openReceipt()->texts.size(), 0u);
    EXPECT_EQ(dialogs.messages, Texts{"Няма хартия!"});
    EXPECT_EQ(raised([&] { printer.OpenFiscalBon("1", "5713", "", 1); }), "Error openinig OpenFiscalBon");
    EXPECT_TRUE(sim.openReceipt()); // the service receipt, nothing added
}

// A printer that answers only "busy" fails the command once the limit is past, as a silent one does; an
// abort asked from another thread ends the wait at once, whatever the limit.
TEST_F(FP3530OnSim, APrinterBusyForEverFailsAtTheLimitOrOnAnAbort) {
    sim.faults().busy = true;
    printer.SetBusyTimeout(500ms);
    mustFinish(
        [&] { EXPECT_EQ(raised([&] { printer.VerifyPrinterStatus(); }), "OpenFiscalBon. Busy too long."); });
    EXPECT_EQ(printer.ErrorCode(), fp3530::AnswerTimedOut);

    printer.SetBusyTimeout(std::chrono::hours(1));
    mustFinish([&] {
        std::future<std::string> waiting =
            std::async(std::launch::async, [&] { return raised([&] { printer.VerifyPrinterStatus(); }); });
        std::this_thread::sleep_for(300ms);
        printer.RequestAbort(true);
        EXPECT_EQ(waiting.get(), "OpenFiscalBon. Aborted.");
    });
    EXPECT_EQ(raised([&] { printer.GetLastDocNum(); }), "OpenFiscalBon. Aborted."); // until cleared
    printer.RequestAbort(false);
    sim.faults().busy = false;
    EXPECT_TRUE(printer.VerifyPrinterStatus()); // the printer answers again
}

TEST_F(FP3530OnSim, UnpluggedPrinterFailsCleanly) {
    ASSERT_TRUE(printer.VerifyPrinterStatus());
    sim.hangUp();
    mustFinish([&] {
        // The line refuses the frame at once: no waiting for an answer that cannot come.
        EXPECT_EQ(raised([&] { printer.OpenFiscalBon("1", "5713", "", 1); }),
                  "OpenFiscalBon. Writing command failed.");
        EXPECT_EQ(printer.QueryReceiptState(), std::nullopt);
        EXPECT_EQ(raised([&] { printer.CloseOpenedBon(); }), "OpenFiscalBon. Writing command failed.");
    });
}

TEST_F(FP3530OnSim, NotWorkingSendsNothing) {
    printer.SetWorking(false);
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { printer.InitFiscalPrinter(); }, [&] { printer.OpenFiscalBon("1", "5713", "", 1); },
             [&] { printer.GetLastDocNum(); }, [&] { printer.CloseOpenedBon(); }})
        EXPECT_EQ(raised(call), "FP component not working");
    EXPECT_EQ(printer.QueryReceiptState(), std::nullopt);
    EXPECT_TRUE(sim.frames().empty());
}

TEST_F(FP3530OnSim, WholeReceipt) {
    printer.SetSalesHeader({"Добре дошли!"});
    printer.SetSalesFooter({"Благодарим Ви!", std::string(29, '-')}); // the second is too long to print
    printer.SetLineFeedTotal(3);
    ASSERT_TRUE(printer.InitFiscalPrinter());
    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    expectReceiptState(printer, true, 0);
    ASSERT_TRUE(printer.SellItem("1", "Хляб", dec("1"), dec("1.20"), "2"));
    // 2.5 × 1.99 = 4.975 is 4.98, half away from zero (binary floating point would print 4.97).
    ASSERT_TRUE(printer.SellItem("2", "Ябълки", dec("2.5"), dec("1.99"), "2"));
    ASSERT_TRUE(printer.SellItemEx("3", "Кафе", "с мляко", dec("2.40"), "1"));
    EXPECT_EQ(printer.SubTotal(), dec("8.58"));
    ASSERT_TRUE(printer.Total(dec("10"), "P"));
    ASSERT_TRUE(printer.CloseFiscalBon());
    expectReceiptState(printer, false, 1);
    EXPECT_TRUE(dialogs.messages.empty());

    const std::vector<FP3530SimReceipt> receipts = sim.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    const FP3530SimReceipt& receipt = receipts[0];
    EXPECT_TRUE(receipt.closed);
    EXPECT_EQ(receipt.number, 1);
    ASSERT_EQ(receipt.sales.size(), 3u);
    const struct {
        const char* name;
        Decimal quantity, price, amount;
        int group;
    } sold[] = {{"Хляб", dec("1"), dec("1.20"), dec("1.20"), 2},
                {"Ябълки", dec("2.5"), dec("1.99"), dec("4.98"), 2},
                {"Кафе", dec("1"), dec("2.40"), dec("2.40"), 1}};
    for (std::size_t i = 0; i < receipt.sales.size(); ++i) {
        SCOPED_TRACE(sold[i].name);
        EXPECT_EQ(receipt.sales[i].name, sold[i].name);
        EXPECT_EQ(receipt.sales[i].quantity, sold[i].quantity);
        EXPECT_EQ(receipt.sales[i].price, sold[i].price);
        EXPECT_EQ(receipt.sales[i].amount, sold[i].amount);
        EXPECT_EQ(receipt.sales[i].taxGroup, sold[i].group);
    }
    EXPECT_EQ(receipt.sales[2].secondLine, "с мляко");
    EXPECT_EQ(receipt.total(), dec("8.58"));
    ASSERT_EQ(receipt.payments.size(), 1u);
    EXPECT_EQ(receipt.payments[0].kind, 'P');
    EXPECT_EQ(receipt.payments[0].amount, dec("10"));
    EXPECT_EQ(receipt.texts, (Texts{"Добре дошли!", "Благодарим Ви!"}));
    EXPECT_EQ(sim.linesFed(), 1 + 3); // before the footer, and LineFeedTotal after closing
    EXPECT_EQ(receipt.render(), "            БОН № 1\n"
                                "Добре дошли!\n"
                                "Хляб                      1.20 Б\n"
                                "Ябълки\n"
                                "   2.500 x 1.99           4.98 Б\n"
                                "Кафе\n"
                                "с мляко                   2.40 А\n"
                                "\n"
                                "Благодарим Ви!\n"
                                "ОБЩО                        8.58\n"
                                "В БРОЙ                     10.00\n"
                                "РЕСТО                       1.42\n"
                                "        ФИСКАЛЕН БОН № 1\n");
    std::cout << receipt.render();
}

TEST_F(FP3530OnSim, LostCloseAnswerIsNotClosedTwice) {
    leaveReceiptOpen();
    ASSERT_TRUE(printer.Total(dec("3.80"), "P"));
    const long before = sim.documentCounter();
    sim.faults().lostAnswers = 1;
    printer.SetDoubleBon(true);
    EXPECT_TRUE(printer.CloseFiscalBon()); // the resend after the time-out gets the stored answer
    EXPECT_EQ(sim.duplicatesPrinted(), 1);
    const Texts frames = sim.frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[frames.size() - 2], frames[frames.size() - 3]); // the close, then the duplicate
    EXPECT_EQ(sim.documentCounter(), before + 1);
    ASSERT_EQ(sim.receipts().size(), 1u);
    EXPECT_TRUE(sim.receipts()[0].closed);
    const std::vector<std::uint8_t> commands = sim.commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x38), 1);
}

TEST_F(FP3530OnSim, CloseOpenedBonResolvesWhatIsLeftOpen) {
    const std::string annulQuestion = "ВНИМАНИЕ! Има отворен фискален бон с натрупани суми:\n"
                                      "             ОБЩО:3.80, ДГ А:0.80, ДГ Б:3.00, ДГ В:0.00, ДГ Г:0.00\n"
                                      "             Брой продадени артикули :2.\n"
                                      "Да АНУЛИРАМ ли продажбата ?";
    const std::string payQuestion = "ВНИМАНИЕ! Има отворен фискален бон с натрупани суми:             \t\t\n"
                                    "ОБЩО:3.80, ДГ А:0.80, ДГ Б:3.00, ДГ В:0.00, ДГ Г:0.00\n"
                                    "Брой продадени артикули :                 2.\n"
                                    "Продажбата не може да бъде анулирана!\n"
                                    "Да извърша ли плащането?";
    const struct {
        const char* name;
        bool withSums;
        bool canVoid;
        bool answer;
        Texts messages;
        Texts questions;
        bool closed;
        Decimal total; // of the closed receipt
    } cases[] = {
        {"no sums: closed",
         false,
         true,
         false,
         {"ВНИМАНИЕ! Има отворен фискален бон без натрупани суми.\nФискалния бон ще бъде затворен."},
         {},
         true,
         dec("0")},
        {"can void, Yes: annulled by groups", true, true, true, {}, {annulQuestion}, true, dec("0")},
        {"can void, No: left open", true, true, false, {}, {annulQuestion}, false, {}},
        {"cannot void, Yes: paid", true, false, true, {}, {payQuestion}, true, dec("3.80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FP3530Sim caseSim;
        vmSerialPort casePort;
        openPrinterPort(casePort, caseSim.path());
        printer.SetSerialPort(&casePort);
        caseSim.setCanVoid(c.canVoid);
        if (c.withSums)
            leaveReceiptOpen();
        else
            ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
        dialogs = {};
        dialogs.answer = c.answer;

        EXPECT_TRUE(printer.CloseOpenedBon());
        EXPECT_EQ(dialogs.messages, c.messages);
        EXPECT_EQ(dialogs.questions, c.questions);
        for (const std::string& caption : dialogs.captions)
            EXPECT_EQ(caption, "Потвърждение");
        const std::vector<FP3530SimReceipt> receipts = caseSim.receipts();
        EXPECT_EQ(receipts.size(), c.closed ? 1u : 0u);
        EXPECT_EQ(caseSim.openReceipt().has_value(), !c.closed);
        if (receipts.empty()) continue;
        EXPECT_EQ(receipts[0].total(), c.total);
        EXPECT_EQ(receipts[0].paid(), c.total);
        if (c.withSums && c.canVoid) {
            ASSERT_EQ(receipts[0].sales.size(), 4u);
            EXPECT_EQ(receipts[0].sales[2].name, "АНУЛИРАНЕ ДГ А");
            EXPECT_EQ(receipts[0].sales[2].amount, dec("-0.80"));
            EXPECT_EQ(receipts[0].sales[3].name, "АНУЛИРАНЕ ДГ Б");
            EXPECT_EQ(receipts[0].sales[3].amount, dec("-3.00"));
            EXPECT_EQ(receipts[0].sales[3].taxGroup, 2);
        }
        printer.SetSerialPort(nullptr);
    }
}

TEST_F(FP3530OnSim, PrinterProblemsStopCloseOpenedBon) {
    leaveReceiptOpen();
    sim.faults().paperOut = true;
    EXPECT_TRUE(printer.CloseOpenedBon());
    EXPECT_EQ(dialogs.messages, (Texts{"Няма хартия!", "Грешка! Принтера е OFFLINE или няма хартия."}));
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(sim.openReceipt()); // nothing done while the printer cannot print

    sim.faults().paperOut = false;
    sim.setStatusBit(4, 5, true);
    dialogs.messages.clear();
    EXPECT_TRUE(printer.CloseOpenedBon());
    EXPECT_EQ(dialogs.messages, Texts{"Грешка във фискалната памет!"});
}

TEST_F(FP3530OnSim, CashInOutAndServiceReceipt) {
    EXPECT_TRUE(printer.InMoney(dec("10")));
    EXPECT_EQ(raised([&] { printer.OutMoney(dec("20")); }), "Error in OutMoney.Bon Opened or Wrong sum!");
    EXPECT_EQ(
        dialogs.messages,
        Texts{
            "Не може да бъде въведана желата сума!\n Има отворен бон или сумата е по-голяма от наличната!"});
    EXPECT_TRUE(printer.OutMoney(dec("2.5")));
    EXPECT_EQ(sim.cashInDrawer(), dec("7.50"));
    EXPECT_EQ(sim.frames().back().substr(4, 5), "-2.50");

    ASSERT_TRUE(printer.OpenNonFiscalBon());
    EXPECT_EQ(raised([&] { printer.InMoney(dec("1")); }), "Error in InMoney.Bon Opened!");
    ASSERT_TRUE(printer.PrintNonFiscalText("Маса 5: 2 x супа"));
    ASSERT_TRUE(printer.CloseNonFiscalBon());
    const std::vector<FP3530SimReceipt> receipts = sim.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_FALSE(receipts[0].fiscal);
    EXPECT_EQ(receipts[0].texts, Texts{"Маса 5: 2 x супа"});
    EXPECT_EQ(printer.GetLastDocNum(), 1); // the service receipt moved the counter
}
