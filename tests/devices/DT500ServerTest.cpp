/*
 * Tests the DT500 server on a serial line shared with registers, feeding it register frames
 * through a pseudo-terminal peer or a simulated register network and checking both what it writes
 * back and which handler events it raises. A fixture wires one register, "1001" at address 1, to a
 * small menu of handlers that record what they saw in a shared Seen log. Its ask helper sends one
 * frame, gathers 300 ms of replies, acknowledges any answer frame and waits for the server's hold
 * bytes. Replies are compared only after idle bytes and address sequences are stripped, so what
 * remains is acknowledgements, refusals and answer frames. Free-standing tests cover polling
 * order, a mixed network with a silent and a bad-CRC register, and recovery after noise on the
 * line.
 */
#include "common/Text.h"
#include "devices/DatecsFrame.h"
#include "devices/sim/EcrNetworkSim.h"
#include "devices/sim/PtyPeer.h"
#include "devices/vmDT500Server.h"
#include "tests/devices/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using namespace velmora::devices;
using velmora::devices::sim::EcrNetworkSim;
using velmora::devices::sim::PtyPeer;
using velmora::devices::test::eventually;
using namespace std::chrono_literals;
namespace dt = velmora::devices::datecs;

namespace {

// The stream without idle bytes and without the addresses (0x11 0x11 and two digits) among them.
std::string withoutPolling(const std::string& stream) {
    std::string rest;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // compare clips at the end of the stream, so a lone 0x11 as the last byte does not count
        // as an address and is kept.
        if (stream.compare(i, 2, "\x11\x11") == 0) {
            // Three here plus the loop's increment drop all four bytes: for "\x11\x11" "07" at
            // index 0, reading resumes at index 4.
            i += 3;
            continue;
        }
        // Every byte but 0xFF is kept in order, so an acknowledgement followed by a frame stays
        // comparable.
        if (stream[i] != '\xFF') rest += stream[i];
    }
    return rest;
}

std::string answerOf(const std::string& utf8) {
    // The expected answer is built by the library and stripped the same way as the received
    // stream, so the two compare byte for byte.
    return withoutPolling(dt::answerFrame(utf8));
}

// Stripped once like every received stream, so tests can append it directly after an
// acknowledgement.
const std::string Refusal = withoutPolling(std::string(dt::Refusal));

// What the handlers of the registers saw.
struct Seen {
    // add and all take the same lock, so a handler adding an event and the test reading the list
    // never touch the vector at once.
    std::mutex mutex;
    std::vector<std::string> events;
    void add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    // Returns a copy made under the lock, which the caller can inspect while further events
    // arrive.
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The menu of the tests: code 42 and barcode 3800123456789.
void answerFromMenu(TCashItem& item, Seen& seen) {
    // The handler receives the code padded to six digits, so the register's "42" and "0042" both
    // match "000042". For any other code it returns with ok untouched, and the tests expect the
    // server to refuse that query.
    item.OnPLUQuery = [&seen](vmDT500Server&, const std::string& plu, const std::string& qty, PLUINFO& info,
                              bool& ok) {
        // The query is logged before the match, so a refused query still leaves exactly one event.
        seen.add("plu " + plu + " " + qty);
        if (plu != "000042") return;
        // Set in mixed case; the expected answers hold "ТАРАТОР" in upper case after the register
        // text conversion.
        info.setName("Таратор");
        info.price = 3.9;
        // These three numbers appear as the fifth to seventh fields of the answer, "1;2;3" in the
        // expected replies.
        info.numbers[0] = 1;
        info.numbers[1] = 2;
        info.numbers[2] = 3;
        ok = true;
    };
    item.OnBarcodeQuery = [&seen](vmDT500Server&, const std::string& barcode, const std::string& qty,
                                  PLUINFO& info, bool& ok) {
        seen.add("barcode " + barcode + " " + qty);
        if (barcode != "3800123456789") return;
        // The expected barcode answer starts with this code, and its price 3.90 comes from
        // barcodePrice rather than price.
        info.setCode("0011");
        info.setName("Таратор");
        info.barcodePrice = 3.9;
        ok = true;
    };
    // Records the cash id, the two-digit cash number and the report's fields in one line, in the
    // order the report test compares.
    item.OnEndBon = [&seen](vmDT500Server&, const BONINFO& info) {
        seen.add(std::string("end ") + info.cashId + " " + info.cashNumber + " " + info.field4 + " " +
                 info.field5 + " " + info.field9 + " " + info.field11 + " " + info.field12 + " " +
                 info.field13);
    };
    item.OnOperation = [&seen](vmDT500Server&, const std::string& total, const std::string& percent) {
        seen.add("operation " + total + " " + percent);
    };
}

// The server on a port whose other end the test plays as one register "1001" at address 1.
class DT500ServerOnLine : public ::testing::Test {
protected:
    void SetUp() override {
        // Add returns the new item by reference; the handlers set on it are the ones the server
        // calls for this register.
        TCashItem& item = server.CashRegs.Add();
        item.CashID = "1001";
        item.CashNumber = 1;
        answerFromMenu(item, seen);
        // A frame with a wrong CRC raises OnBadFrame, which logs "bad frame" so tests can count
        // those frames.
        server.OnBadFrame = [this](int) { seen.add("bad frame"); };
        // The port opens the peer's slave side, and the test reads and writes the other end
        // through peer.
        port.SetPortName(peer.slavePath());
        port.Open();
        // ASSERT stops the test here if the port failed to open, before the server ever gets it.
        ASSERT_TRUE(port.Enabled());
        // The port is handed over last, after every handler is in place.
        server.SetSerialPort(&port);
    }
    // Sends the register's message and returns what the server sent back within 300 ms, polling removed.
    std::string ask(const std::string& message, bool spoilCrc = false) {
        // The message is converted to the register's character set and framed the way a register
        // sends it.
        std::string frame = dt::registerFrame(dt::toRegisterText(message));
        // Flipping the lowest bit of the last byte, a CRC byte, yields a frame the server must
        // reject.
        if (spoilCrc) frame.back() = static_cast<char>(frame.back() ^ 0x01);
        EXPECT_TRUE(peer.send(frame));
        std::string got;
        // Reads for the whole 300 ms rather than stopping at the first match, so a reply made of
        // several parts, such as a refusal followed by an answer frame, is gathered whole.
        const auto end = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < end)
            got += peer.receive(20ms);
        // The register takes the answer, as a register does, and the server holds the line.
        if (got.find('\x0A') != std::string::npos) {
            peer.send("\x06");
            std::string hold;
            // hold accumulates across reads and is stripped on each check, so idle bytes
            // interleaved with the 0x13 bytes do not matter, but exactly three must remain.
            EXPECT_TRUE(
                eventually([&] { return withoutPolling(hold += peer.receive(20ms)) == "\x13\x13\x13"; }));
        }
        // Only the bytes from the 300 ms window are returned; the acknowledgement exchange above
        // is not part of the result.
        return withoutPolling(got);
    }

    // Declared first, so it is destroyed after the server whose handlers hold a reference to it.
    Seen seen;
    PtyPeer peer;
    vmSerialPort port;
    vmDT500Server server;
};

} // namespace

// A missing quantity reaches the handler as "1.000", while a given one such as "2.500" passes
// unchanged.
TEST_F(DT500ServerOnLine, ArticleQueriesAnsweredOrRefused) {
    const struct {
        const char* message;
        std::string reply;
        const char* event;
    } cases[] = {
        {"1001;01;1;42;;;", "\x06" + answerOf("0;ТАРАТОР;3.90;1000.0000;1;2;3;0;0;"), "plu 000042 1.000"},
        {"1001;01;1;0042;;2.500;", "\x06" + answerOf("0;ТАРАТОР;3.90;1000.0000;1;2;3;0;0;"),
         "plu 000042 2.500"},
        {"1001;01;1;43;;;", "\x06" + Refusal, "plu 000043 1.000"}, // the handler leaves bOk false
        {"1001;01;7;3800123456789;;;", "\x06" + answerOf("0011;ТАРАТОР;3.90;1000.0000;0;0;0;1;0;"),
         "barcode 3800123456789 1.000"},
        {"1001;01;7;123;;;", "\x06" + Refusal, "barcode 123 1.000"},
    };
    for (const auto& c : cases) {
        // The leading 0x06 acknowledges the query's own frame; the answer frame or refusal follows
        // it.
        EXPECT_EQ(ask(c.message), c.reply) << c.message;
        // ASSERT before back(), so an empty log ends the case instead of reading from an empty
        // vector.
        ASSERT_FALSE(seen.all().empty()) << c.message;
        EXPECT_EQ(seen.all().back(), c.event);
    }
    // One event per case proves no query raised a second event.
    EXPECT_EQ(seen.all().size(), std::size(cases)) << "one event per query";
}

TEST_F(DT500ServerOnLine, ReportsRaiseTheirEventsWithoutAnswer) {
    // Code 3 carries the end of a receipt. Its empty fourth field reaches the handler as "0", and
    // fields 9, 11, 12 and 13 arrive unchanged.
    EXPECT_EQ(ask("1001;01;3;;2;;;;000123;;16.05;20.00;3.95;;;;;;;;"), "\x06");
    // Code 2 carries an operation; its fifth and sixth fields become the total and the percent.
    EXPECT_EQ(ask("1001;01;2;;150.00;10;"), "\x06");
    EXPECT_EQ(seen.all(),
              (std::vector<std::string>{"end 1001 01 0 2 000123 16.05 20.00 3.95", "operation 150.00 10"}));
    // Codes "A" and "C" are refused without an event; "C" gets an empty answer frame after the refusal.
    EXPECT_EQ(ask("1001;01;A;;1;2;"), "\x06" + Refusal);
    EXPECT_EQ(ask("1001;01;C;"), "\x06" + Refusal + answerOf(""));
    // Still two events: neither refused code added one.
    EXPECT_EQ(seen.all().size(), 2u);
}

TEST_F(DT500ServerOnLine, StrangersAndBadFramesAreNeverActedOn) {
    // For all four message kinds, a cash id the server does not know is acknowledged and refused,
    // and no handler runs.
    for (const char* message :
         {"9999;01;1;42;;;", "9999;01;7;3800123456789;;;", "9999;01;3;;2;;;;1;;1;1;0;", "9999;01;2;;1;1;"})
        EXPECT_EQ(ask(message), "\x06" + Refusal) << message;
    // With a wrong CRC, the rejection and a refusal replace the acknowledgement, and OnBadFrame
    // fires once per frame.
    for (const char* message : {"1001;01;1;42;;;", "1001;01;3;;2;;;;1;;1;1;0;"})
        EXPECT_EQ(ask(message, true), withoutPolling(std::string(dt::Rejection)) + Refusal) << message;
    // Only the two bad frames are logged, so the strangers reached no handler.
    EXPECT_EQ(seen.all(), (std::vector<std::string>{"bad frame", "bad frame"}));
    // The line still works after them.
    EXPECT_EQ(ask("1001;01;1;42;;;"), "\x06" + answerOf("0;ТАРАТОР;3.90;1000.0000;1;2;3;0;0;"));
}

TEST(DT500ServerTest, PollsTheRegistersInTurnEvery17IdleBytes) {
    PtyPeer peer;
    vmSerialPort port;
    vmDT500Server server;
    // Registers are added in the order 7, 2, 15; the expected stream keeps that order rather than
    // sorting it.
    for (const int number : {7, 2, 15}) {
        TCashItem& item = server.CashRegs.Add();
        item.CashID = std::to_string(number);
        item.CashNumber = number;
    }
    port.SetPortName(peer.slavePath());
    port.Open();
    server.SetSerialPort(&port);
    // Polling begins here, and the stream opens with one refusal before the first address.
    server.StartCommunication();
    std::string stream;
    ASSERT_TRUE(eventually(
        [&] {
            stream += peer.receive(20ms);
            // Sixteen 0x11 bytes make eight addresses, more than the six of the two rounds
            // compared below.
            return std::count(stream.begin(), stream.end(), '\x11') >= 16;
        },
        10s));
    // The first eight bytes are that opening refusal.
    EXPECT_EQ(stream.substr(0, 8), dt::Refusal);
    std::string expected;
    for (int round = 0; round < 2; ++round)
        for (const char* number : {"07", "02", "15"})
            expected += std::string("\x11\x11") + number + std::string(17, '\xFF');
    EXPECT_EQ(stream.substr(8, expected.size()), expected);
}

TEST(DT500ServerTest, AgainstTheSimulatedRegisters) {
    // Four queries from the shop: code 42, which the menu answers; code 99, which it refuses; a
    // known barcode; and an end of receipt.
    EcrNetworkSim::Register shop{"1001", 1, EcrNetworkSim::Behaviour::Answering, {}};
    shop.queries = {EcrNetworkSim::codeQuery(shop, 42), EcrNetworkSim::codeQuery(shop, 99, "2.000"),
                    EcrNetworkSim::barcodeQuery(shop, "3800123456789"),
                    EcrNetworkSim::endOfReceipt(shop, 17, 2, "3.90", "5.00", "1.10")};
    EcrNetworkSim::Register noisy{"1003", 3, EcrNetworkSim::Behaviour::BadCrc, {}};
    noisy.queries = {EcrNetworkSim::codeQuery(noisy, 42),
                     EcrNetworkSim::endOfReceipt(noisy, 1, 1, "1", "1", "0")};
    // The silent register 1002 sits between the two others, so polling must pass it and go on.
    EcrNetworkSim line(
        {shop, EcrNetworkSim::Register{"1002", 2, EcrNetworkSim::Behaviour::Silent, {}}, noisy});

    Seen seen;
    vmSerialPort port;
    vmDT500Server server;
    // The server knows all three registers, including the silent one, so it addresses 1002 too.
    for (const auto& r : {shop, EcrNetworkSim::Register{"1002", 2, {}, {}}, noisy}) {
        TCashItem& item = server.CashRegs.Add();
        item.CashID = r.cashId;
        item.CashNumber = r.number;
        answerFromMenu(item, seen);
        // For 1003, the end-of-receipt handler is swapped for a marker, so any event that came
        // from it would show.
        if (r.cashId == "1003")
            item.OnEndBon = [&seen](vmDT500Server&, const BONINFO&) { seen.add("end of 1003"); };
    }
    port.SetPortName(line.path());
    port.Open();
    server.SetSerialPort(&port);
    server.StartCommunication();
    ASSERT_TRUE(eventually(
        [&] {
            // Exchanges from 1003 count as rejections; every other exchange counts toward the
            // shop's four queries.
            int rejected = 0, shopDone = 0;
            for (const auto& e : line.exchanges())
                (e.cashId == "1003" ? rejected : shopDone) += 1;
            return rejected >= 2 && shopDone >= 4;
        },
        15s));
    // The port is taken from the server before it closes, so the server has stopped using it by
    // then.
    server.SetSerialPort(nullptr);
    port.Close();

    for (const auto& e : line.exchanges()) {
        SCOPED_TRACE(EcrNetworkSim::describe(e));
        if (e.cashId == "1003") {
            EXPECT_EQ(e.outcome, EcrNetworkSim::Outcome::Rejected);
        } else if (e.query.find(";1;42;") != std::string::npos) {
            EXPECT_EQ(e.outcome, EcrNetworkSim::Outcome::Answered);
            EXPECT_EQ(e.answer, "0;ТАРАТОР;3.90;1000.0000;1;2;3;0;0;");
        } else if (e.query.find(";1;99;") != std::string::npos) {
            EXPECT_EQ(e.outcome, EcrNetworkSim::Outcome::Refused);
        } else if (e.query.find(";7;") != std::string::npos) {
            EXPECT_EQ(e.answer, "0011;ТАРАТОР;3.90;1000.0000;0;0;0;1;0;");
        } else {
            EXPECT_EQ(e.outcome, EcrNetworkSim::Outcome::Taken);
        }
    }
    for (const std::string& event : seen.all())
        EXPECT_NE(event, "end of 1003") << "nothing from the register with bad frames";
    // addressed lists the register numbers the server polled; 2 must appear even though that
    // register never speaks.
    const std::vector<int> addressed = line.addressed();
    EXPECT_NE(std::find(addressed.begin(), addressed.end(), 2), addressed.end())
        << "the silent one is polled too";
}

// Noise on the line and frames cut short, one after another, with a register that speaks only when it is
// addressed: after each, the server drops what it had begun to read, polls again and answers the
// register's next query.
TEST(DT500ServerTest, PollingGoesOnAfterNoiseAndCutFrames) {
    const EcrNetworkSim::Register shop{
        "1001", 1, EcrNetworkSim::Behaviour::Answering, {EcrNetworkSim::codeQuery({"1001", 1, {}, {}}, 42)}};
    const std::string query = dt::toRegisterText("1001;01;1;42;;;");
    const std::string whole = dt::registerFrame(query);
    std::string spoilt = whole;
    spoilt.back() = static_cast<char>(spoilt.back() ^ 0x01);
    // A frame start followed by 300 bytes in which i % 90 keeps each byte between 0x20 and 0x79.
    std::string longNoise = "\x0A";
    for (int i = 0; i < 300; ++i)
        longNoise += static_cast<char>(0x20 + i % 90); // no 0x0D among them
    const struct {
        const char* name;
        std::string bytes;
        bool unfinished; // begins a frame that never ends
    } cases[] = {
        {"a lone frame start", "\x0A", true},
        {"a frame cut in its message", "\x0A" + query.substr(0, 8), true},
        {"a frame cut before its CRC", "\x0A" + query + "\x0D", true},
        {"a frame cut after one CRC byte", whole.substr(0, whole.size() - 1), true},
        {"noise holding a frame start", std::string("\x37\x0A\x91\xC4\x22", 5), true},
        {"frame starts over and over", "\x0A\x0A\x0A", true},
        {"a frame start and then idle bytes", "\x0A" + std::string(40, '\xFF'), true},
        {"a frame start and 300 bytes of noise", longNoise, true},
        {"a frame that starts again and is cut", "\x0A" + query.substr(0, 5) + "\x0A" + query.substr(0, 9),
         true},
        {"noise without a frame start", std::string("\x55\xAA\x00\x13\x11", 5), false},
        {"a lone frame end", "\x0D", false},
        {"an acknowledgement out of turn", "\x06", false},
        {"a rejection out of turn", "\x15", false},
        {"hold bytes", "\x13\x13\x13", false},
        {"a whole frame with a wrong CRC", spoilt, false},
        {"a burst of zero bytes", std::string(32, '\0'), false},
    };
    // Each case gets a fresh line, server and port, so leftovers from one case cannot mask the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EcrNetworkSim line({shop});
        // The register queries every 50 ms, so an answer after the noise comes soon.
        line.setQueryInterval(50ms);
        Seen seen;
        vmSerialPort port;
        vmDT500Server server;
        TCashItem& item = server.CashRegs.Add();
        item.CashID = shop.cashId;
        item.CashNumber = shop.number;
        answerFromMenu(item, seen);
        // Atomic because the callback and the test's check may run on different threads.
        std::atomic<int> dropped{0};
        server.OnFrameDropped = [&](int, vmDT500Server::FrameFault) { ++dropped; };
        port.SetPortName(line.path());
        port.Open();
        ASSERT_TRUE(port.Enabled());
        server.SetSerialPort(&port);
        server.StartCommunication();
        // Looks only from index from onward, so answers given before the noise do not count.
        const auto answeredSince = [&](std::size_t from) {
            const auto all = line.exchanges();
            for (std::size_t i = from; i < all.size(); ++i)
                if (all[i].outcome == EcrNetworkSim::Outcome::Answered) return true;
            return false;
        };
        ASSERT_TRUE(eventually([&] { return answeredSince(0); }, 10s)) << "the line works before the noise";

        // The bytes go in only after the line has answered, so a failure after this point lies
        // with the noise.
        ASSERT_TRUE(line.inject(c.bytes));
        const std::size_t exchangesBefore = line.exchanges().size();
        const int addressesBefore = line.addressCount();
        // Three more addresses plus a fresh answered query show that polling resumed and that the
        // server reads frames again.
        EXPECT_TRUE(eventually(
            [&] { return line.addressCount() >= addressesBefore + 3 && answeredSince(exchangesBefore); }, 5s))
            << "polling stopped: " << line.addressCount() - addressesBefore << " addresses since";
        server.SetSerialPort(nullptr);
        port.Close();
        // Only cases that begin a frame expect a drop; the other cases may pass without one.
        if (c.unfinished) {
            EXPECT_GE(dropped.load(), 1) << "the frame begun and never ended was dropped";
        }
    }
}

// A frame longer than the message buffer is refused whole: its first 255 bytes are another query.
TEST_F(DT500ServerOnLine, AFrameLongerThanTheBufferIsRefused) {
    std::atomic<int> tooLong{0};
    // Only TooLong faults count; any other fault adds false, which is 0.
    server.OnFrameDropped = [&](int, vmDT500Server::FrameFault fault) {
        tooLong += fault == vmDT500Server::FrameFault::TooLong;
    };
    const std::string head = "1001;01;1;42;;;";
    // Padding to exactly MaxMessage bytes still gets the query answered, with the trailing X
    // characters ignored.
    EXPECT_EQ(ask(head + std::string(dt::MaxMessage - head.size(), 'X')),
              "\x06" + answerOf("0;ТАРАТОР;3.90;1000.0000;1;2;3;0;0;"))
        << "255 bytes still fit";
    // One byte more, and the frame is dropped and refused, though its leading bytes are the same
    // query.
    EXPECT_EQ(ask(head + std::string(dt::MaxMessage + 1 - head.size(), 'X')), "\x06" + Refusal);
    // Exactly one TooLong fault: the frame of MaxMessage bytes raised none.
    EXPECT_EQ(tooLong.load(), 1);
    EXPECT_EQ(seen.all(), (std::vector<std::string>{"plu 000042 1.000"})) << "no event for the long one";
}

// What a query carries is checked before its event: a code that is no six-digit code, an empty barcode,
// a quantity that is no number. Each is refused and said why; the handler never sees it.
TEST_F(DT500ServerOnLine, QueriesCarryingNoArticleOrNoQuantityAreRefused) {
    std::vector<std::string> why;
    std::mutex whyMutex;
    // Reasons arrive in the order of the queries, one per refused query.
    server.OnQueryRefused = [&](const TCashItem&, const std::string& reason) {
        std::lock_guard lock(whyMutex);
        why.push_back(reason);
    };
    // Quoted fields appear as the server saw them after the register text conversion raised Latin
    // letters to upper case, so "1e308" is reported as "1E308".
    const struct {
        const char* message;
        const char* reason;
    } cases[] = {
        {"1001;01;1;12345678901234567890123;;;",
         "code \"12345678901234567890123\" is not a code of up to six digits"},
        {"1001;01;1;1234567;;;", "code \"1234567\" is not a code of up to six digits"},
        {"1001;01;1;-42;;;", "code \"-42\" is not a code of up to six digits"},
        {"1001;01;1;;;;", "code \"\" is not a code of up to six digits"},
        {"1001;01;7;;;;", "empty barcode"},
        {"1001;01;1;42;;1e308;", "quantity \"1E308\" is not a number"},
        {"1001;01;1;42;;NaN;", "quantity \"NAN\" is not a number"},
        {"1001;01;7;3800123456789;;inf;", "quantity \"INF\" is not a number"},
        {"1001;01;1;42;;1234567890.5;", "quantity \"1234567890.5\" is not a number"},
        {"1001;01;1;42;;2.12345;", "quantity \"2.12345\" is not a number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.message), "\x06" + Refusal) << c.message;
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(c.reason);
    {
        std::lock_guard lock(whyMutex);
        EXPECT_EQ(why, expected);
    }
    EXPECT_TRUE(seen.all().empty()) << "no handler saw them";
    // Leading zeros and the largest quantity still pass.
    EXPECT_EQ(ask("1001;01;1;0000042;;999999999.9999;"),
              "\x06" + answerOf("0;ТАРАТОР;3.90;1000.0000;1;2;3;0;0;"));
    EXPECT_EQ(seen.all(), (std::vector<std::string>{"plu 000042 999999999.9999"}));
}
