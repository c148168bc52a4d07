/*
 * Tests the fiscal printer driver and the framing helpers it shares with the server: CRC and frame
 * bytes, the register character set, the text of each step's message, and then the driver itself.
 * The driver runs against a pseudo-terminal peer the test plays byte by byte, and against a
 * simulated register that keeps receipts, cash moves and fault switches. The driver must wait for
 * the register to say it is ready before each step, acknowledge or reject register frames by their
 * CRC, and send the idle stream with addresses while it waits. It must also fail without hanging
 * when it is not working, when the register is silent, or when the line is unplugged.
 */
#include "devices/DatecsFrame.h"
#include "devices/sim/Datecs500Sim.h"
#include "devices/sim/PtyPeer.h"
#include "devices/vmFPDatecs500.h"
#include "tests/devices/Eventually.h"
#include "tests/devices/Values.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

using namespace velmora::devices;
using velmora::devices::sim::Datecs500Sim;
using velmora::devices::sim::PtyPeer;
using velmora::devices::test::eventually;
using velmora::devices::test::mustFinish;
using namespace std::chrono_literals;
namespace dt = velmora::devices::datecs;

using velmora::devices::test::bytes;
using velmora::devices::test::dec;

namespace {

// The payment frame without an amount, as the register's documentation gives it byte for byte.
const std::string PaymentFrame =
    bytes({0xFF, 0xFF, 0x0A, 0x45, 0x3B, 0x30, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x0D, 0x69, 0xA9, 0xFF, 0xFF});

// What the register sends: the frame of that payment message, without the driver's 0xFF bytes.
const std::string RegisterPaymentFrame = PaymentFrame.substr(2, 12);

// Everything but the idle stream (0xFF) and its address sequences (0x11 0x11 "01").
std::string withoutIdle(std::string stream) {
    // Removes each address sequence of register 01, since its 0x11 bytes are not 0xFF. The literal
    // is split so "\x11" does not absorb the digits as further hex.
    for (std::size_t at; (at = stream.find("\x11\x11"
                                           "01")) != std::string::npos;)
        stream.erase(at, 4);
    std::erase(stream, '\xFF');
    return stream;
}

// The driver on a port whose other end the test plays byte by byte.
class Datecs500OnLine : public ::testing::Test {
protected:
    void SetUp() override {
        port.SetPortName(peer.slavePath());
        port.Open();
        ASSERT_TRUE(port.Enabled());
        printer.SetSerialPort(&port);
        // Without working on, every step fails at once and writes nothing, as the not-working test
        // shows.
        printer.SetWorking(true);
        // Half a second instead of the default ten keeps tests that expect no readiness short.
        printer.SetReadyTimeout(500ms);
    }
    // What the driver sent within `wait`, idle stream removed.
    std::string sentBesidesIdle(std::chrono::milliseconds wait = 300ms) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end)
            got += peer.receive(20ms);
        return withoutIdle(got);
    }

    PtyPeer peer;
    vmSerialPort port;
    vmFPDatecs500 printer;
};

// The driver on a port whose other end is the simulated register.
struct DriverOnSim {
    // A plain struct, so a test can build one per case, as the retry test does, as well as use it
    // through the fixture.
    DriverOnSim() {
        port.SetPortName(sim.path());
        port.Open();
        printer.SetSerialPort(&port);
        printer.SetWorking(true);
        printer.SetReadyTimeout(1s);
    }

    Datecs500Sim sim;
    vmSerialPort port;
    vmFPDatecs500 printer;
};

// Inherits the driver setup, so a TEST_F body reaches sim, port and printer directly.
class Datecs500OnSim : public ::testing::Test, public DriverOnSim {};

} // namespace

TEST(DatecsFrameTest, WorkedPaymentFrameAndItsCrc) {
    EXPECT_EQ(dt::messageCrc("E;0;;;;;"), 0x69A9);
    EXPECT_EQ(dt::driverFrame(vmFPDatecs500::paymentMessage(Decimal())), PaymentFrame);
    // A receiver feeding the message, 0x0D and the two CRC bytes ends at 0; any changed byte does not.
    const std::string framed = PaymentFrame.substr(3, 11);
    // spoilt runs one past the end. That last pass changes no byte and is the only pass expected
    // to end at 0.
    for (std::size_t spoilt = 0; spoilt <= framed.size(); ++spoilt) {
        std::string bytesIn = framed;
        if (spoilt < framed.size()) bytesIn[spoilt] = static_cast<char>(bytesIn[spoilt] ^ 0x01);
        std::uint16_t crc = 0;
        for (const char c : bytesIn)
            crc = dt::crcStep(crc, static_cast<std::uint8_t>(c));
        EXPECT_EQ(crc == 0, spoilt == framed.size()) << "byte " << spoilt << " changed";
    }
}

TEST(DatecsFrameTest, RegisterCharacterSet) {
    const struct {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"abc xyz", "ABC XYZ"}, // Latin lower case goes up
        {"{|}~", "[\\]^"},      // and so do these
        {"\x7F", "\x5F"},
        {"`", " "}, // 0x60 is a blank
        {"А Я", bytes({0x60, ' ', 0x7D})},
        {"абвгдежзийклмнопрстуфхцчшщъыьэюя",
         bytes({0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A,
                0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75,
                0x76, 0x77, 0x78, 0x79, 0x7A, 0x7E, 0x7B, 0x7F, 0x7C, 0x7D})},
        {"ЪЫЬЭЮЯ", bytes({0x7A, 0x7E, 0x7B, 0x7F, 0x7C, 0x7D})},
        {"12.50;E", "12.50;E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dt::toRegisterText(c.utf8), c.expected) << c.utf8;
    // The round trip returns upper case, so letters survive but their case does not.
    EXPECT_EQ(dt::fromRegisterText(dt::toRegisterText("Шопска салата")), "ШОПСКА САЛАТА");
}

TEST(DatecsFrameTest, MessagesOfTheSteps) {
    // The name is shortened, the price is written with two decimals, the quantity with three, and
    // the tax group "2" lands in the eighth field.
    EXPECT_EQ(vmFPDatecs500::saleMessage("1001", "Кебапчета на скара", dec("1"), dec("2.5"), "2"),
              "L;1001;Кебапчета на с;2.50;1.000;1;1;2;0;0;");
    EXPECT_EQ(vmFPDatecs500::paymentMessage(dec("12.3")), "E;0;12.30;;;;");
    // A negative amount leaves the amount field empty, giving the same message as the zero Decimal
    // in the CRC test.
    EXPECT_EQ(vmFPDatecs500::paymentMessage(dec("-1")), "E;0;;;;;");
    // Only fields ended by ';' count, so the trailing "x" is dropped; asking for a field past the
    // end gives an empty string.
    EXPECT_EQ(dt::messageFields("1;02;A;x"), (std::vector<std::string>{"1", "02", "A"}));
    EXPECT_EQ(dt::field(dt::messageFields("1;02;"), 3), "");
}

TEST_F(Datecs500OnLine, FramesFromTheRegisterAreAcknowledgedOrRejectedByTheirCrc) {
    printer.SetWorking(true);
    ASSERT_TRUE(peer.send(RegisterPaymentFrame));
    // A frame with a good CRC is acknowledged with two 0x06 bytes.
    EXPECT_EQ(sentBesidesIdle(), "\x06\x06");

    std::string spoilt = RegisterPaymentFrame;
    spoilt.back() = static_cast<char>(spoilt.back() ^ 0x01);
    ASSERT_TRUE(peer.send(spoilt));
    // A spoilt frame gets a single 0x15 and no acknowledgement.
    EXPECT_EQ(sentBesidesIdle(), "\x15");
}

TEST_F(Datecs500OnLine, OnlyAReadyRegisterLetsTheNextStepGo) {
    const struct {
        const char* message;
        bool ready;
    } cases[] = {{"1;1;5;", true}, {"1;1;6;", true}, {"1;1;A;", true}, {"1;1;7;", false}, {"1;1;", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(peer.send(dt::registerFrame(c.message)));
        bool sold = false;
        mustFinish([&] { sold = printer.SellItem("1", "Хляб", dec("1"), dec("0.80"), "2"); });
        EXPECT_EQ(sold, c.ready) << c.message;
        const std::string sent = sentBesidesIdle();
        // A frame start 0x0A in the output shows the sale's frame was sent, which must happen only
        // after readiness.
        EXPECT_EQ(sent.find('\x0A') != std::string::npos, c.ready)
            << c.message << ": the line goes out only when ready";
    }
    // A ready message whose CRC is wrong is not taken.
    std::string spoilt = dt::registerFrame("1;1;5;");
    spoilt.back() = static_cast<char>(spoilt.back() ^ 0x01);
    ASSERT_TRUE(peer.send(spoilt));
    bool sold = true;
    mustFinish([&] { sold = printer.SellItem("1", "Хляб", dec("1"), dec("0.80"), "2"); });
    EXPECT_FALSE(sold);
}

TEST_F(Datecs500OnLine, ANotReadyRegisterFailsTheStepAfterTenSeconds) {
    // A fresh driver's ReadyTimeout is the default, which puts back the 10 s that SetUp shortened.
    printer.SetReadyTimeout(vmFPDatecs500().ReadyTimeout());
    EXPECT_EQ(printer.ReadyTimeout(), 10000ms);
    ASSERT_TRUE(peer.send(dt::registerFrame("1;1;7;")));
    const auto start = std::chrono::steady_clock::now();
    auto sold = std::async(std::launch::async, [&] { return printer.Total(dec("5"), ""); });
    ASSERT_EQ(sold.wait_for(20s), std::future_status::ready) << "the wait has its limit";
    EXPECT_FALSE(sold.get());
    // A small margin below 10 s allows for timer granularity, while still proving that the full
    // wait took place.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 9900ms);
}

TEST_F(Datecs500OnLine, IdleStreamFromTheOpenRequestToTheClose) {
    // The receipt request goes out and no readiness follows, so the idle stream keeps running
    // afterwards.
    EXPECT_FALSE(printer.OpenFiscalBon("1", "", "", 1)) << "nobody says ready";
    std::string stream;
    ASSERT_TRUE(eventually(
        [&] {
            stream += peer.receive(20ms);
            return std::count(stream.begin(), stream.end(), '\x11') >= 6;
        },
        5s))
        << "idle bytes keep coming";
    // Cutting at the last 0x11 pair drops an address whose digits may not have arrived yet.
    stream.erase(stream.rfind("\x11\x11")); // up to the last whole address
    EXPECT_EQ(stream.substr(0, 8), dt::ReceiptRequest);
    // The address sequence before every 17th idle byte.
    const std::size_t first = stream.find("\x11\x11"
                                          "01");
    const std::size_t second = stream.find("\x11\x11"
                                           "01",
                                           first + 4);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(stream.substr(first + 4, second - first - 4), std::string(17, '\xFF'));
    // Past the request, nothing but idle bytes and addresses went out.
    EXPECT_EQ(withoutIdle(stream.substr(8)), "") << "nothing else while waiting";

    printer.CloseFiscalBon(); // polling off
    ASSERT_TRUE(eventually([&] { return peer.receive(20ms).find(dt::ReceiptRequest) != std::string::npos; }));
    // Drains what was still in flight after the request, so only later output is checked.
    peer.receive(100ms);
    EXPECT_EQ(peer.receive(300ms), "") << "the stream stops at the close";
}

TEST_F(Datecs500OnLine, NotWorkingOrUnpluggedFailsWithoutWritingOrHanging) {
    printer.SetWorking(false);
    EXPECT_FALSE(printer.InitFiscalPrinter());
    EXPECT_FALSE(printer.OpenFiscalBon("1", "", "", 1));
    EXPECT_FALSE(printer.SellItem("1", "x", dec("1"), dec("1"), "1"));
    EXPECT_FALSE(printer.Total(dec("1"), ""));
    EXPECT_FALSE(printer.CloseFiscalBon());
    EXPECT_FALSE(printer.InMoney(dec("1")));
    EXPECT_FALSE(printer.OutMoney(dec("1")));
    EXPECT_FALSE(printer.PrintNonFiscalText("x"));
    EXPECT_EQ(peer.receive(300ms), "") << "nothing written";

    printer.SetWorking(true);
    // After the hang-up, each step must return false within mustFinish's limit rather than block.
    peer.hangUp();
    mustFinish([&] {
        EXPECT_FALSE(printer.OpenFiscalBon("1", "", "", 1));
        EXPECT_FALSE(printer.Total(dec("1"), ""));
    });
}

TEST_F(Datecs500OnSim, AWholeReceiptIntoTheRegister) {
    mustFinish([&] {
        ASSERT_TRUE(printer.OpenFiscalBon("1", "", "", 1));
        ASSERT_TRUE(printer.SellItem("0001", "Шопска салата", dec("2"), dec("6.90"), "2"));
        ASSERT_TRUE(printer.SellItem("0012", "Пилешка супа", dec("0.5"), dec("4.50"), "2"));
        ASSERT_TRUE(printer.Total(dec("20"), ""));
        ASSERT_TRUE(printer.CloseFiscalBon());
    });
    // The simulator records the receipt on its own, so the test waits until it shows closed.
    ASSERT_TRUE(eventually([&] { return !sim.receipts().empty() && sim.receipts().back().closed; }));
    const Datecs500Sim::Receipt receipt = sim.receipts().back();
    ASSERT_EQ(receipt.lines.size(), 2u);
    EXPECT_EQ(receipt.lines[0].name, "ШОПСКА САЛАТА");
    EXPECT_EQ(receipt.lines[0].quantity, dec("2"));
    EXPECT_EQ(receipt.lines[0].price, dec("6.90"));
    EXPECT_EQ(receipt.lines[1].amount, dec("2.25"));
    // 2 × 6.90 = 13.80 plus 0.5 × 4.50 = 2.25 gives 16.05, which the payment of 20 covers.
    EXPECT_EQ(receipt.total(), dec("16.05"));
    ASSERT_EQ(receipt.payments.size(), 1u);
    EXPECT_EQ(receipt.payments[0], dec("20"));
    EXPECT_EQ(sim.rejectedFrames(), 0);
    EXPECT_GT(sim.idleBytes(), 0);
    const std::string text = Datecs500Sim::render(receipt);
    EXPECT_NE(text.find("ШОПСКА САЛАТА"), std::string::npos) << text;
    EXPECT_NE(text.find("16.05"), std::string::npos) << text;
}

TEST_F(Datecs500OnSim, CashMovesAndFreeText) {
    mustFinish([&] {
        ASSERT_TRUE(printer.OpenNonFiscalBon());
        ASSERT_TRUE(printer.InMoney(dec("100")));
        ASSERT_TRUE(printer.OutMoney(dec("12.5")));
        ASSERT_TRUE(printer.PrintNonFiscalText("Смяна 2"));
        ASSERT_TRUE(printer.SellItemNF("5", "Кафе", dec("1"), dec("1.2")));
        ASSERT_TRUE(printer.PrintNonFiscalText("край"));
        ASSERT_TRUE(printer.CloseNonFiscalBon());
    });
    // Money taken out is recorded as a negative move with two decimals, 12.5 becoming -12.50.
    EXPECT_EQ(sim.cashMoves(), (std::vector<Decimal>{dec("100"), dec("-12.50")}));
    ASSERT_TRUE(eventually([&] { return !sim.receipts().empty() && sim.receipts().back().closed; }));
    // Text is stored in upper case, and the non-fiscal sale appears as a text line carrying 1.2
    // with six decimals.
    EXPECT_EQ(sim.receipts().back().texts, (std::vector<std::string>{"СМЯНА 2", "КАФЕ 1.200000", "КРАЙ"}));
    EXPECT_EQ(printer.SubTotal(), Decimal());
}

TEST_F(Datecs500OnSim, ARegisterThatFallsSilentMidReceiptFailsTheNextWait) {
    mustFinish([&] {
        ASSERT_TRUE(printer.OpenFiscalBon("1", "", "", 1));
        ASSERT_TRUE(printer.SellItem("0001", "Хляб", dec("1"), dec("0.80"), "2"));
        // The test waits until the simulator has taken the first sale, so only the second sale
        // meets the silence.
        ASSERT_TRUE(eventually([&] { return sim.messages().size() == 1; }));
        sim.faults().silent = true;
        // The readiness announced after the first line lets the second go out; nobody takes it.
        EXPECT_TRUE(printer.SellItem("0002", "Сол", dec("1"), dec("0.50"), "2"));
        // The payment waits for readiness that never comes and fails after the one-second ready
        // timeout.
        EXPECT_FALSE(printer.Total(dec("0"), ""));
    });
    // Back again: the next receipt's open request annuls the unpaid one and opens a fresh receipt.
    sim.faults().silent = false;
    mustFinish([&] {
        ASSERT_TRUE(printer.OpenFiscalBon("1", "", "", 1));
        ASSERT_TRUE(printer.SellItem("0003", "Оцет", dec("1"), dec("1.10"), "2"));
        ASSERT_TRUE(printer.Total(dec("0"), ""));
        ASSERT_TRUE(printer.CloseFiscalBon());
    });
    ASSERT_TRUE(eventually([&] { return sim.receipts().size() == 2 && sim.receipts()[1].closed; }));
    const auto receipts = sim.receipts();
    // The first receipt is annulled with the one line it got before the silence.
    EXPECT_TRUE(receipts[0].annulled);
    EXPECT_EQ(receipts[0].lines.size(), 1u);
    EXPECT_FALSE(receipts[1].annulled);
    ASSERT_EQ(receipts[1].lines.size(), 1u);
    EXPECT_EQ(receipts[1].lines[0].name, "ОЦЕТ");
}

// A register that takes its time to print answers each message late. Tickets printed back to back reach
// it whole and in their own receipts, and nothing goes out while an answer is due: the answer to one
// ticket's payment is not the next ticket's readiness, and the line's output, cleared when the register's
// answer starts, holds nothing but idle bytes then.
TEST_F(Datecs500OnSim, TicketsBackToBackReachASlowRegisterWhole) {
    // Each message is answered 60 ms late, so a driver that did not wait would send into the
    // pending answer.
    sim.setPrintingTime(60ms);
    const std::string rule(17, '-');
    const std::vector<std::vector<std::string>> tickets = {
        {rule, "КУХНЯ", rule, "ПИЛЕШКА СУПА"}, {rule, "БАР", rule, "ЕСПРЕСО"}, {"  СЛУЖЕБЕН БОН", rule}};
    for (const auto& texts : tickets)
        mustFinish([&] {
            ASSERT_TRUE(printer.OpenNonFiscalBon());
            for (const std::string& text : texts)
                ASSERT_TRUE(printer.PrintNonFiscalText(text)) << text;
            ASSERT_TRUE(printer.Total(Decimal(), ""));
            ASSERT_TRUE(printer.CloseNonFiscalBon());
        });
    ASSERT_TRUE(
        eventually([&] { return sim.receipts().size() >= tickets.size() && sim.receipts().back().closed; }));
    const auto receipts = sim.receipts();
    ASSERT_EQ(receipts.size(), tickets.size());
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(receipts[i].texts, tickets[i]);
        EXPECT_EQ(receipts[i].payments.size(), 1u);
        EXPECT_FALSE(receipts[i].annulled);
    }
    EXPECT_EQ(sim.rejectedFrames(), 0);
    // spokenWhilePrinting counts frames or requests sent while an answer was still due.
    EXPECT_EQ(sim.spokenWhilePrinting(), 0) << "a frame or request went out before the answer that was due";
}

TEST(Datecs500RegisterTest, ARejectedOrUnfinishedStepIsNotRetried) {
    const struct {
        const char* fault;
        std::size_t linesKept;
    } cases[] = {{"nak 1", 0}, {"lose 1", 1}};
    // Each fault gets its own driver and simulator, so the cases cannot affect each other.
    for (const auto& c : cases) {
        DriverOnSim d;
        mustFinish([&] {
            ASSERT_TRUE(d.printer.OpenFiscalBon("1", "", "", 1));
            ASSERT_TRUE(d.sim.faults().apply(c.fault));
            EXPECT_TRUE(d.printer.SellItem("0001", "Хляб", dec("1"), dec("0.80"), "2"));
            // Under either fault the sale itself returns true, and it is the payment that fails,
            // for lack of readiness.
            EXPECT_FALSE(d.printer.Total(dec("0"), "")) << c.fault << ": no readiness follows";
        });
        EXPECT_EQ(d.sim.receipts().back().lines.size(), c.linesKept) << c.fault;
        // Exactly one message reaches the simulator under either fault; the kept line counts, 0
        // and 1, differ.
        EXPECT_EQ(d.sim.messages().size(), 1u) << c.fault << ": sent once";
    }
}
