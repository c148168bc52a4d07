#include "common/Text.h"
#include "devices/sim/ElkaSim.h"
#include "devices/sim/PtyPeer.h"
#include "devices/vmElkaXX3.h"
#include "tests/devices/Eventually.h"
#include "tests/devices/Values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <random>
#include <string>
#include <vector>

using namespace velmora::devices;
using velmora::devices::sim::ElkaSim;
using velmora::devices::sim::PtyPeer;
using velmora::devices::test::mustFinish;
using namespace std::chrono_literals;
using velmora::devices::test::dec;
using velmora::devices::test::bytes;

namespace {

// Whether the register says a receipt is open; nothing when it does not answer. It never tells a number.
std::optional<bool> receiptOpen(vmElkaXX3& elka) {
    const std::optional<ReceiptState> state = elka.QueryReceiptState();
    if (!state) return std::nullopt;
    EXPECT_EQ(state->lastDocument, -1);
    return state->receiptOpen;
}

// Opens `port` on the line and attaches the driver; the port waits for a byte as long as the register's
// port in the device holder does.
void connect(vmElkaXX3& driver, vmSerialPort& port, const std::string& linePath) {
    port.SetReadTimeout(100);
    port.SetPortName(linePath);
    port.Open();
    ASSERT_TRUE(port.Enabled());
    driver.SetSerialPort(&port);
    driver.SetWorking(true);
}

// The driver on a port whose other end is the simulated register.
class ElkaXX3OnPty : public ::testing::Test {
protected:
    ElkaXX3OnPty() { connect(elka, port, sim.path()); }
    long statusPolls() const {
        const std::vector<ElkaSim::Request> requests = sim.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const ElkaSim::Request& r) { return r.command == elka::Status; });
    }

    ElkaSim sim;
    vmSerialPort port;
    vmElkaXX3 elka;
};

// The driver on a port whose other end the test plays by hand, byte by byte.
class ElkaXX3OnHandPlayedLine : public ::testing::Test {
protected:
    ElkaXX3OnHandPlayedLine() { connect(elka, port, line.slavePath()); }
    // Runs a status request on its own thread, answers it with `answer` and returns the request the
    // register got and whether the driver took the answer.
    std::pair<std::string, bool> statusAnswered(const std::string& answer) {
        auto result = std::async(std::launch::async, [this] { return elka.GetStatus(); });
        const std::string request = line.receiveAtLeast(6, 1s);
        line.send(answer);
        return {request, result.get()};
    }

    PtyPeer line;
    vmSerialPort port;
    vmElkaXX3 elka;
};

} // namespace

TEST(ElkaXX3Test, FramesByteForByte) {
    EXPECT_EQ(elka::frame(0, elka::Status, ""), bytes({0xAA, 0x55, 0x00, 0x2C, 0x00, 0xD4}));
    EXPECT_EQ(elka::frame(5, elka::OpenReceipt, ""), bytes({0xAA, 0x55, 0x05, 0x50, 0x00, 0xAB}));
    // Quantity 1.5: 0x1C, "1", 0x1E, "500", 0x1A, after the count of key codes.
    EXPECT_EQ(elka::frame(3, elka::KeyCodes, elka::keyCodesData(elka::quantityKeys(dec("1.5")))),
              bytes({0xAA, 0x55, 0x03, 0x2D, 0x08, 0x07, 0x1C, '1', 0x1E, '5', '0', '0', 0x1A, 0xA7}));
    // Article 1 at 2.50 (price bytes 00 00 00 FA), its name padded to 12 in the printer code page.
    const std::string article = bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xFA, 0x00, 0x10, 0x00, 0x01, 0x00,
                                       0x01, 0x00, 0x00, 0x00, 0x00, 0x9F, 0xA1, 0xBA, 0xAB, 0xAA, 0xA0}) +
                                std::string(6, ' ') + std::string(8, '\0');
    EXPECT_EQ(elka::frame(0, elka::ProgramArticle, elka::articleData(elka::articleNameField("Ябълка"), 250)),
              bytes({0xAA, 0x55, 0x00, 0x46, 0x24}) + article + bytes({0xDA}));

    EXPECT_THROW(elka::frame(0, elka::KeyCodes, std::string(256, 'x')), std::length_error);
}

TEST(ElkaXX3Test, ExactNumbersOfTheSaleLine) {
    const struct {
        const char* quantity;
        std::string typed; // between 0x1C and 0x1A
    } quantities[] = {
        {"1.5", "1\x1E"
                "500"},
        {"2", "2\x1E"
              "000"},
        {"1.2345", "1\x1E"
                   "235"}, // half away from zero, not the binary 1.23449…
        {"0.0005", "0\x1E"
                   "001"},
        {"1000", "1000\x1E"
                 "000"},
    };
    for (const auto& q : quantities)
        EXPECT_EQ(elka::quantityKeys(dec(q.quantity)), "\x1C" + q.typed + "\x1A") << q.quantity;

    const struct {
        const char* price;
        std::optional<std::uint32_t> hundredths;
    } prices[] = {
        {"2.50", 250},        {"1.15", 115}, // "%.0f" of 1.15 × 100 in binary would give 114
        {"0.005", 1},         {"0.004", 0},  {"42949672.95", 4294967295u}, {"42949672.96", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& p : prices)
        EXPECT_EQ(elka::priceInHundredths(dec(p.price)), p.hundredths) << p.price;

    const struct {
        const char* quantity;
        std::uint32_t price;
        std::int64_t amount;
    } amounts[] = {
        {"1.5", 250, 375}, {"2", 125, 250},      {"0.333", 100, 33}, {"0.335", 100, 34},
        {"0.001", 49, 0},  {"1.2345", 100, 124}, // the register multiplies the 1.235 it was typed, not 1.2345
    };
    for (const auto& a : amounts)
        EXPECT_EQ(elka::lineAmountInHundredths(dec(a.quantity), a.price), a.amount) << a.quantity;

    EXPECT_EQ(elka::articleNameField("Салата от домати"), velmora::common::utf8ToPrinter("Салата от до"));
    EXPECT_EQ(elka::articleNameField(""), std::string(12, ' '));
}

TEST(ElkaXX3Test, AnswersTakenApart) {
    const std::string good = bytes({0xAA, 0x55, 0x42, 0x2C, 0x02, 0x01, 0x02, 0x8D});
    const std::optional<elka::Answer> answer = elka::parseAnswer(good);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sequence, 0x42);
    EXPECT_EQ(answer->command, 0x2C);
    EXPECT_EQ(answer->data, bytes({0x01, 0x02}));

    std::string badCheck = good;
    badCheck.back() = static_cast<char>(0x8E);
    std::string badStart = good;
    badStart[1] = 0x56;
    for (const std::string& broken : {badCheck, badStart, good.substr(0, 7), good + '\0', std::string()})
        EXPECT_FALSE(elka::parseAnswer(broken));
}

TEST_F(ElkaXX3OnHandPlayedLine, TheDriverTakesOnlyWholeAnswersWithTheirCheckByte) {
    const std::string good = bytes({0xAA, 0x55, 0x42, 0x2C, 0x02, 0x01, 0x02, 0x8D});
    std::string badCheck = good;
    badCheck[2] = 0x43; // the sequence byte changed on the line: the check byte no longer fits
    const struct {
        const char* what;
        std::string answer;
        bool taken;
        int nextSequence;
    } cases[] = {
        {"no answer", "", false, 0x00},
        {"good", good, true, 0x42},
        {"wrong check byte", badCheck, false, 0x42},
        {"wrong start", bytes({0xAA, 0x56}) + good.substr(2), false, 0x42},
        {"cut short", good.substr(0, 6), false, 0x42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mustFinish([&] { EXPECT_EQ(statusAnswered(c.answer).second, c.taken); });
        // The next request carries byte 2 of the last answer the driver took.
        mustFinish([&] {
            const std::string request = statusAnswered("").first;
            ASSERT_EQ(request.size(), 6u);
            EXPECT_EQ(static_cast<std::uint8_t>(request[2]), c.nextSequence);
            EXPECT_EQ(request, elka::frame(static_cast<std::uint8_t>(c.nextSequence), elka::Status, ""));
        });
    }
}

TEST_F(ElkaXX3OnPty, TheRegisterAnswersOnlyFramesWhoseCheckByteHolds) {
    elka.SetSerialPort(nullptr); // the test writes to the register itself
    // What the register sends back within the driver's pause after `sent`.
    const auto answerTo = [this](const std::string& sent) {
        port.PurgeInOut();
        EXPECT_EQ(port.Write(sent.data(), static_cast<int>(sent.size())), static_cast<int>(sent.size()));
        std::this_thread::sleep_for(200ms);
        std::string answer(16, '\0');
        answer.resize(static_cast<std::size_t>(std::max(0, port.Read(answer.data(), 16, true))));
        return answer;
    };
    const auto expectStatusAnswer = [](const std::string& answer) {
        const std::optional<elka::Answer> parsed = elka::parseAnswer(answer);
        ASSERT_TRUE(parsed) << "the register's own check byte";
        EXPECT_EQ(parsed->command, elka::Status);
        EXPECT_EQ(parsed->data.size(), 10u);
    };

    const std::string status = elka::frame(0, elka::Status, "");
    std::string damaged = status;
    damaged.back() = static_cast<char>(damaged.back() + 1);
    const struct {
        const char* what;
        std::string sent;
        bool answered;
    } cases[] = {
        {"wrong check byte", damaged, false},
        {"good", status, true},
        {"noise, then a good frame", bytes({0x00, 0xAA, 0x13, 0x55}) + status, true},
        {"a frame cut short", status.substr(0, 4), false},
        {"a good frame after the cut one was dropped", status, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = answerTo(c.sent);
        if (c.answered)
            expectStatusAnswer(answer);
        else
            EXPECT_EQ(answer, "");
    }
    EXPECT_EQ(statusPolls(), 3); // only the good frames were carried out

    // Random bytes, many of them frame starts with random lengths, do not upset the register.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 40);
    for (int round = 0; round < 200; ++round) {
        std::string noise = round % 2 ? bytes({0xAA, 0x55}) : std::string();
        for (int i = length(random); i > 0; --i)
            noise += static_cast<char>(byte(random));
        ASSERT_EQ(port.Write(noise.data(), static_cast<int>(noise.size())), static_cast<int>(noise.size()));
    }
    std::this_thread::sleep_for(150ms); // a frame the noise left begun is dropped
    expectStatusAnswer(answerTo(status));
}

TEST_F(ElkaXX3OnPty, WholeReceiptIntoTheRegistersRecord) {
    ASSERT_TRUE(elka.OpenFiscalBon("1", "5713", "", 1));
    ASSERT_TRUE(elka.SellItem("000001", "Ябълка", dec("1.5"), dec("2.50"), "2"));
    EXPECT_EQ(elka.runningTotal(), 375u);
    EXPECT_EQ(statusPolls(), 1 + 2); // the open, then one poll for the quantity and one for the total
    sim.setReadyAfterPolls(2);       // the register takes its time over the next quantity
    ASSERT_TRUE(elka.SellItem("000002", "Салата от домати", dec("2"), dec("1.15"), "2"));
    EXPECT_EQ(elka.runningTotal(), 605u);
    EXPECT_EQ(statusPolls(), 3 + 3 + 1);
    EXPECT_EQ(receiptOpen(elka), true);
    EXPECT_TRUE(elka.Total({}, ""));
    EXPECT_TRUE(elka.CloseFiscalBon());
    EXPECT_EQ(receiptOpen(elka), false);

    const std::vector<ElkaSim::Receipt> receipts = sim.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    const ElkaSim::Receipt& receipt = receipts[0];
    EXPECT_EQ(receipt.number, 1);
    EXPECT_TRUE(receipt.closed);
    ASSERT_EQ(receipt.lines.size(), 2u);
    EXPECT_EQ(receipt.lines[0].name, "Ябълка");
    EXPECT_EQ(receipt.lines[0].quantity, dec("1.5"));
    EXPECT_EQ(receipt.lines[0].price, dec("2.50"));
    EXPECT_EQ(receipt.lines[0].amount, dec("3.75"));
    EXPECT_EQ(receipt.lines[1].name, "Салата от до");
    EXPECT_EQ(receipt.lines[1].amount, dec("2.30"));
    EXPECT_EQ(receipt.total, dec("6.05"));
    EXPECT_EQ(receipt.paidInCash, dec("6.05"));
    EXPECT_EQ(sim.renders(), std::vector<std::string>{"              ELKA\n"
                                                      "        КАСОВ БОН № 0001\n"
                                                      "--------------------------------\n"
                                                      "Ябълка\n"
                                                      "  1.500 x 2.50              3.75\n"
                                                      "Салата от до\n"
                                                      "  2.000 x 1.15              2.30\n"
                                                      "--------------------------------\n"
                                                      "ОБЩО                        6.05\n"
                                                      "В БРОЙ                      6.05\n"
                                                      "--------------------------------\n"
                                                      "          ФИСКАЛЕН БОН\n"});

    // Every request carried the sequence byte of the answer before it.
    const std::vector<ElkaSim::Request> requests = sim.requests();
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].sequence, static_cast<std::uint8_t>(i)) << i;

    // The next receipt starts from a running total of 0 and gets the next number.
    ASSERT_TRUE(elka.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_EQ(elka.runningTotal(), 0u);
    EXPECT_EQ(sim.receipts().back().number, 2);
}

TEST_F(ElkaXX3OnPty, QuantitiesAsTheRegisterTakesThem) {
    ASSERT_TRUE(elka.OpenFiscalBon("1", "5713", "", 1));
    const std::size_t opened = sim.requests().size();
    EXPECT_TRUE(elka.SellItem("1", "Нищо", dec("0.0004"), dec("1.00"), "2")); // 0.000: nothing to sell
    EXPECT_FALSE(elka.SellItem("1", "Връщане", dec("-1"), dec("1.00"), "2")); // no key sells it back
    EXPECT_EQ(sim.requests().size(), opened);

    const long before = statusPolls();
    ASSERT_TRUE(elka.SellItem("1", "Сирене", dec("1.2345"), dec("1.00"), "2"));
    EXPECT_EQ(sim.receipts().back().lines.at(0).quantity, dec("1.235"));
    EXPECT_EQ(sim.receipts().back().total, dec("1.24"));
    EXPECT_EQ(elka.runningTotal(), 124u);
    EXPECT_EQ(statusPolls() - before, 2); // both totals agree, so the wait ends at once
}

TEST_F(ElkaXX3OnPty, ARegisterThatNeverTakesTheQuantityEndsTheWaitAtTheLimit) {
    ASSERT_TRUE(elka.OpenFiscalBon("1", "5713", "", 1));
    sim.setReadyAfterPolls(-1);
    const long before = statusPolls();
    // Not under mustFinish: the ten polls alone take three seconds. The count of polls is what shows the
    // wait is bounded: ten for the quantity leave none for the total.
    EXPECT_TRUE(elka.SellItem("1", "Кафе", dec("1"), dec("1.80"), "2")); // the sale's answer alone decides
    EXPECT_EQ(statusPolls() - before, 10);
    EXPECT_EQ(sim.receipts().back().lines.size(), 1u);
}

TEST_F(ElkaXX3OnPty, ARefusedSaleIsFalseAndAddsNothing) {
    const struct {
        const char* what;
        bool openFirst;
        void (*fault)(ElkaSim&);
    } cases[] = {
        {"paper out", true, [](ElkaSim& s) { s.faults().paperOut = true; }},
        {"fiscal memory full", true, [](ElkaSim& s) { s.faults().memoryFull = true; }},
        {"no open receipt", false, [](ElkaSim&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ElkaSim cashRegister;
        vmSerialPort line;
        vmElkaXX3 driver;
        connect(driver, line, cashRegister.path());
        if (c.openFirst) {
            ASSERT_TRUE(driver.OpenFiscalBon("1", "5713", "", 1));
        }
        c.fault(cashRegister);
        EXPECT_FALSE(driver.SellItem("1", "Кафе", dec("1"), dec("1.80"), "2"));
        EXPECT_EQ(driver.runningTotal(), 0u);
        const std::vector<ElkaSim::Receipt> receipts = cashRegister.receipts();
        EXPECT_TRUE(receipts.empty() || receipts.back().lines.empty());
    }
    // Without paper the register opens no receipt, and the status says so.
    sim.faults().paperOut = true;
    EXPECT_FALSE(elka.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_TRUE(sim.receipts().empty());
}

TEST_F(ElkaXX3OnPty, LostAnswersAndIgnoredFrames) {
    sim.faults().lostAnswers = 1; // the receipt opens; its answer is lost, the status tells
    EXPECT_TRUE(elka.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_EQ(sim.receipts().size(), 1u);

    // An article that may not have reached the register is not sold: the previous one would be.
    sim.faults().naks = 1;
    EXPECT_FALSE(elka.SellItem("1", "Кафе", dec("1"), dec("1.80"), "2"));
    sim.faults().lostAnswers = 1; // the article arrives, its answer does not
    EXPECT_FALSE(elka.SellItem("1", "Кафе", dec("1"), dec("1.80"), "2"));
    EXPECT_TRUE(sim.receipts().back().lines.empty());

    EXPECT_TRUE(elka.SellItem("1", "Кафе", dec("1"), dec("1.80"), "2"));
    EXPECT_EQ(sim.receipts().back().lines.size(), 1u);
}

TEST_F(ElkaXX3OnPty, ASilentOrUnpluggedRegisterFailsCleanly) {
    ASSERT_TRUE(elka.OpenFiscalBon("1", "5713", "", 1));
    ASSERT_TRUE(elka.SellItem("1", "Хляб", dec("1"), dec("1.20"), "2"));
    sim.faults().silent = true;
    mustFinish([&] {
        EXPECT_FALSE(elka.SellItem("2", "Мляко", dec("1"), dec("2.10"), "2"));
        EXPECT_FALSE(elka.Total({}, ""));
        EXPECT_EQ(receiptOpen(elka), std::nullopt);
    });
    EXPECT_EQ(elka.runningTotal(), 120u); // the line that failed added nothing
    sim.faults().silent = false;
    EXPECT_EQ(receiptOpen(elka), true);

    sim.hangUp();
    mustFinish([&] {
        EXPECT_FALSE(elka.SellItem("2", "Мляко", dec("1"), dec("2.10"), "2"));
        EXPECT_FALSE(elka.Total({}, ""));
        EXPECT_EQ(receiptOpen(elka), std::nullopt);
        EXPECT_FALSE(elka.OpenFiscalBon("1", "5713", "", 1));
    });

    vmElkaXX3 noPort;
    EXPECT_FALSE(noPort.OpenFiscalBon("1", "5713", "", 1));
    EXPECT_FALSE(noPort.SellItem("1", "x", dec("1"), dec("1"), "2"));
    EXPECT_TRUE(noPort.CloseFiscalBon()); // nothing to send
}

TEST_F(ElkaXX3OnPty, TheRestKeepsTheBaseAnswers) {
    EXPECT_FALSE(elka.InitFiscalPrinter());
    EXPECT_EQ(elka.SubTotal(), Decimal{});
    EXPECT_FALSE(elka.OpenNonFiscalBon());
    EXPECT_FALSE(elka.PrintNonFiscalText("x"));
    EXPECT_FALSE(elka.CloseNonFiscalBon());
    EXPECT_FALSE(elka.InMoney(dec("10")));
    EXPECT_FALSE(elka.OutMoney(dec("10")));
    EXPECT_FALSE(elka.WriteEscPos("x")); // the register takes no text lines
    EXPECT_TRUE(elka.CloseOpenedBon());
    EXPECT_EQ(elka.Kind(), DeviceKind::ElkaFiscal);
    EXPECT_TRUE(sim.requests().empty());
}
