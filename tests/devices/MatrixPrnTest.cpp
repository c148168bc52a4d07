/*
 * Checks the TMatrixPrn dot-matrix driver in two layers. Offline tests look only at the bytes a
 * printer object has buffered: mode codes, code-page conversion of lines, centring, the default
 * name, and the framing of the Cyrillic glyph download. The CUPS fixture then spools those buffers
 * to raw queues on a scheduler the test starts itself. It checks byte-exact delivery and job
 * order, and that every refusal (missing, stopped or rejecting queue, empty job, scheduler down or
 * frozen, oversized document) leaves nothing behind that could print later.
 */
#include "devices/CyrillicCharset.h"
#include "devices/TMatrixPrn.h"
#include "tests/support/CupsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <set>
#include <string>

using namespace velmora::devices;
using velmora::test::CupsServer;
using namespace std::chrono_literals;

namespace {

// Builds the string from raw byte values, so test data holds no escape sequences that could run
// into the next character.
std::string bytes(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
}

// Every byte value once: a raw job must pass them all unchanged.
std::string everyByte() {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    return all;
}

} // namespace

TEST(MatrixPrnTest, ModeCodesAreSentOnlyWhenTheModeChanges) {
    // Each case runs on a fresh printer, so a mode starts off and the expected bytes show only the
    // codes a change emits. A repeated or already-off setting adds nothing.
    const struct {
        const char* what;
        std::function<void(TMatrixPrn&)> calls;
        std::string bytes;
    } cases[] = {
        {"double width on twice, then off",
         [](TMatrixPrn& p) {
             p.SetDoubleWidth(true);
             p.SetDoubleWidth(true);
             p.SetDoubleWidth(false);
         },
         bytes({0x0E, 0x14})},
        {"bold on, then off",
         [](TMatrixPrn& p) {
             p.SetBold(true);
             p.SetBold(false);
         },
         bytes({0x1B, 0x45, 0x1B, 0x46})},
        {"condensed on twice, then off",
         [](TMatrixPrn& p) {
             p.SetCondensed(true);
             p.SetCondensed(true);
             p.SetCondensed(false);
         },
         bytes({0x0F, 0x12})},
        {"every mode off at construction",
         [](TMatrixPrn& p) {
             p.SetCondensed(false);
             p.SetBold(false);
             p.SetDoubleWidth(false);
         },
         ""},
        {"modes are apart",
         [](TMatrixPrn& p) {
             p.SetCondensed(true);
             p.SetBold(true);
             p.SetDoubleWidth(true);
         },
         bytes({0x0F, 0x1B, 0x45, 0x0E})},
    };
    for (const auto& c : cases) {
        TMatrixPrn printer;
        c.calls(printer);
        EXPECT_EQ(printer.Bytes(), c.bytes) << c.what;
    }
    // The mode getters follow the setters and are independent: turning bold on leaves the other
    // two modes reported off.
    TMatrixPrn printer;
    printer.SetBold(true);
    EXPECT_TRUE(printer.Bold());
    EXPECT_FALSE(printer.Condensed());
    EXPECT_FALSE(printer.DoubleWidth());
}

TEST(MatrixPrnTest, LinesGoOutInThePrinterCodePageWithCrLf) {
    const std::string longest(TMatrixPrn::MaxLineLength * 2, '\0');
    // Each case checks both the return value, false when the line was cut, and the buffered bytes.
    // The failure message is the text's byte length, because the Cyrillic text itself may not
    // print readably.
    const struct {
        std::string text;
        bool whole;
        std::string bytes;
    } cases[] = {
        {"Маса", true, bytes({0x8C, 0xA0, 0xB1, 0xA0, 0x0D, 0x0A})},
        {"No:000012 Кол.", true, "No:000012 \x8A\xAE\xAB.\r\n"},
        {"", true, "\r\n"},
        // Lengths count characters, not bytes.
        {std::string(TMatrixPrn::MaxLineLength, 'x'), true,
         std::string(TMatrixPrn::MaxLineLength, 'x') + "\r\n"},
        {[] {
             // MaxLineLength + 1 two-byte UTF-8 characters. The line is cut to MaxLineLength
             // one-byte characters, and PrintLine returns false.
             std::string text;
             for (std::size_t i = 0; i <= TMatrixPrn::MaxLineLength; ++i)
                 text += "Ж";
             return text;
         }(),
         false, std::string(TMatrixPrn::MaxLineLength, '\x86') + "\r\n"},
    };
    for (const auto& c : cases) {
        TMatrixPrn printer;
        EXPECT_EQ(printer.PrintLine(c.text), c.whole) << c.text.size();
        EXPECT_EQ(printer.Bytes(), c.bytes) << c.text.size();
    }
}

// The prefix is (width - length) / 2 in characters, rounded down. For example, 12 characters in 30
// gives (30 - 12) / 2 = 9 spaces. Text that fills or overflows the width gets no prefix, and empty
// text gives 30 / 2 = 15 spaces.
TEST(MatrixPrnTest, CentreGivesTheTextAPrefixOfHalfTheFreeWidth) {
    const struct {
        const char* text;
        int width;
        std::string centred;
    } cases[] = {
        {"СЛУЖЕБЕН БОН", 30, std::string(9, ' ') + "СЛУЖЕБЕН БОН"},
        {"БОН", 30, std::string(13, ' ') + "БОН"}, // 27 free: rounded down
        {"123456789012345678901234567890", 30, "123456789012345678901234567890"},
        {"1234567890123456789012345678901", 30, "1234567890123456789012345678901"},
        {"", 30, std::string(15, ' ')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMatrixPrn::Centre(c.text, c.width), c.centred) << c.text;
}

TEST(MatrixPrnTest, PrinterNameIsGenUnlessGiven) {
    EXPECT_EQ(TMatrixPrn().PrinterName(), "GEN");
    EXPECT_EQ(TMatrixPrn("KITCHEN").PrinterName(), "KITCHEN");
}

TEST(MatrixPrnTest, CyrillicDownloadIsFramedAndIncludesTheTwoKnownDefinitions) {
    TMatrixPrn printer;
    printer.LoadCyrillic();
    const std::string& sent = printer.Bytes();
    const std::size_t size = CyrillicCharDefinitionSize;
    // The buffer holds one leading byte, then CyrillicCharCount definitions, then a 3-byte and a
    // 1-byte trailer. An exact size lets every offset below be computed.
    ASSERT_EQ(sent.size(), 1 + CyrillicCharCount * size + 3 + 1);
    EXPECT_EQ(sent.front(), '\x12'); // condensed off
    EXPECT_EQ(sent.substr(sent.size() - 4), bytes({0x1B, 0x49, 0x04, 0x0F}));
    EXPECT_TRUE(printer.Condensed()) << "the download leaves the printer condensed";

    // The definitions must match cyrillicCharDefinitions() exactly, and the first and last are
    // also pinned byte for byte so a change to the shared table cannot pass unnoticed.
    const std::string definitions = sent.substr(1, CyrillicCharCount * size);
    EXPECT_EQ(definitions, cyrillicCharDefinitions());
    EXPECT_EQ(definitions.substr(0, size), bytes({0x1B, 0x3D, 0x0F, 0x00, 0x14, 0x80, 0x00, 0x00, 0x00, 0x1E,
                                                  0x28, 0x48, 0x88, 0x88, 0x88, 0x48, 0x28, 0x1E, 0x00}));
    EXPECT_EQ(definitions.substr(definitions.size() - size),
              bytes({0x1B, 0x3D, 0x0F, 0x00, 0x14, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x04,
                     0x04, 0x04, 0x04, 0x04}));

    std::vector<int> codes;
    std::set<std::string> shapes;
    // Each definition is a fixed 5-byte header, a character code at offset 5, a zero at offset 6
    // and a 12-byte shape from offset 7. Every shape must be non-blank and unlike the others.
    for (int i = 0; i < CyrillicCharCount; ++i) {
        const std::string definition = definitions.substr(i * size, size);
        EXPECT_EQ(definition.substr(0, 5), bytes({0x1B, 0x3D, 0x0F, 0x00, 0x14})) << i;
        codes.push_back(static_cast<unsigned char>(definition[5]));
        EXPECT_EQ(definition[6], '\0') << "attribute of " << i;
        // Only a box character's line may reach the cell's edges, on the pin of the horizontal lines.
        EXPECT_EQ(definition[7], '\0') << i;
        EXPECT_TRUE(definition[8] == '\0' || definition[8] == '\x04') << i;
        EXPECT_TRUE(definition[18] == '\0' || definition[18] == '\x04') << i;
        const std::string shape = definition.substr(7);
        EXPECT_NE(shape, std::string(12, '\0')) << "blank glyph " << i;
        EXPECT_TRUE(shapes.insert(shape).second) << "glyph " << i << " repeats an earlier one";
    }
    // The codes must come in this order: the 64 codes 0x80 to 0xBF, then five more.
    std::vector<int> expectedCodes;
    for (int code = 0x80; code <= 0xBF; ++code)
        expectedCodes.push_back(code);
    for (int code : {0xD3, 0xD4, 0xDA, 0xCF, 0xC3})
        expectedCodes.push_back(code);
    EXPECT_EQ(codes, expectedCodes);
}

namespace {

// The raw ticket printer against a CUPS scheduler of the test's own with the raw queue "GEN".
class MatrixPrnOnCups : public ::testing::Test {
protected:
    // If the scheduler can't be run here, the test is skipped before anything is constructed. That
    // is why server is an optional and is emplaced only after the check.
    void SetUp() override {
        if (auto why = CupsServer::unavailable()) GTEST_SKIP() << *why;
        server.emplace(settings());
        server->addRawQueue("GEN");
    }
    // The scheduler configuration, empty by default. A subclass overrides it to change the
    // server's limits.
    virtual std::string settings() const { return {}; }

    // A refused job left nothing that may still print, and a job after it prints alone: if the refused
    // one had reached the queue, it would come out first.
    void expectNothingLeftOf(const SpoolResult& refused, const std::string& queue) {
        // A refused job must carry no job id and leave no active job on the queue.
        EXPECT_FALSE(refused.accepted);
        EXPECT_EQ(refused.jobId, 0);
        EXPECT_EQ(server->activeJobs(queue), 0);
        const std::string next = "the next job\r\n";
        const SpoolResult result = spoolRaw(queue, "next", next);
        ASSERT_TRUE(result.accepted) << result.reason;
        // Only the next job's exact bytes may appear. Any leftover bytes would come out ahead of
        // them and make the output differ.
        EXPECT_EQ(server->waitForOutput(queue, next.size(), 10s), next);
    }

    std::optional<CupsServer> server;
};

} // namespace

TEST_F(MatrixPrnOnCups, JobsArriveOnTheQueueByteForByteAndInOrder) {
    TMatrixPrn ticket;
    ticket.LoadCyrillic();
    ticket.SetDoubleWidth(true);
    ticket.PrintLine(TMatrixPrn::Centre("СЛУЖЕБЕН БОН", 30));
    ticket.SetDoubleWidth(false);
    // everyByte() goes through WriteRaw unconverted, so the spool path must not alter or drop any
    // byte value, zero included.
    ticket.WriteRaw(everyByte());
    ticket.PrintLine("Оператор: Иван               Маса: 5 Клиент: 1");

    TMatrixPrn report;
    for (int i = 0; i < 800; ++i)
        report.WriteRaw(everyByte()); // 200 KiB, far more than one socket buffer

    // Two printers spool one after the other: the second job id must be higher, and the queue
    // output must be the first buffer followed by the second.
    const SpoolResult first = ticket.Print("Маса 5");
    ASSERT_TRUE(first.accepted) << first.reason;
    const SpoolResult second = report.Print("Отчет");
    ASSERT_TRUE(second.accepted) << second.reason;
    EXPECT_GT(first.jobId, 0);
    EXPECT_GT(second.jobId, first.jobId);
    const std::string expected = ticket.Bytes() + report.Bytes();
    const std::string printed = server->waitForOutput("GEN", expected.size(), 20s);
    EXPECT_EQ(printed.size(), expected.size());
    // This compares with EXPECT_TRUE rather than EXPECT_EQ so that a mismatch does not dump 200
    // KiB of binary into the log.
    EXPECT_TRUE(printed == expected) << "the printed bytes differ from the job's";
}

TEST_F(MatrixPrnOnCups, AQueueThatCannotPrintRefusesBeforeAJobExists) {
    const struct {
        const char* queue;
        std::function<void(CupsServer&)> makeUnfit, makeFit;
        const char* reason;
    } cases[] = {
        {"MISSING", [](CupsServer&) {}, [](CupsServer& s) { s.addRawQueue("MISSING"); },
         "опашката за печат MISSING не съществува"},
        {"STOPPED",
         [](CupsServer& s) {
             s.addRawQueue("STOPPED");
             s.stopQueue("STOPPED");
         },
         [](CupsServer& s) { s.startQueue("STOPPED"); }, "опашката за печат STOPPED е спряна"},
        {"REJECTING",
         [](CupsServer& s) {
             s.addRawQueue("REJECTING");
             s.rejectJobs("REJECTING");
         },
         [](CupsServer& s) { s.acceptJobs("REJECTING"); }, "опашката за печат REJECTING не приема задачи"},
    };
    // The cases share one server. makeFit restores each queue so that expectNothingLeftOf can
    // spool to it afterwards. MISSING's makeFit creates the queue.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        c.makeUnfit(*server);
        TMatrixPrn printer(c.queue);
        printer.PrintLine("Шопска салата");
        const SpoolResult refused = printer.Print("Маса 1");
        EXPECT_EQ(refused.reason, c.reason);
        c.makeFit(*server);
        expectNothingLeftOf(refused, c.queue);
    }
}

TEST_F(MatrixPrnOnCups, TheInstalledPrintersAreTheServersQueuesAndNoneWithoutAServer) {
    server->addRawQueue("BAR");
    server->addRawQueue("KITCHEN");
    // The names come back sorted and include the fixture's GEN queue.
    EXPECT_EQ(installedPrinters(), (std::vector<std::string>{"BAR", "GEN", "KITCHEN"}));
    server->removeQueue("BAR");
    EXPECT_EQ(installedPrinters(), (std::vector<std::string>{"GEN", "KITCHEN"}));
    // With the scheduler stopped, the list is empty rather than an error. The scheduler is started
    // again afterwards so the server ends the test running.
    server->stop();
    EXPECT_EQ(installedPrinters(), std::vector<std::string>{});
    server->start();
}

TEST_F(MatrixPrnOnCups, AnEmptyJobIsRefusedBeforeAJobExists) {
    // A printer that has buffered nothing is refused before any job is created on the server.
    const SpoolResult refused = TMatrixPrn().Print("Маса 1");
    EXPECT_EQ(refused.reason, "опашката за печат GEN: задачата е празна");
    expectNothingLeftOf(refused, "GEN");
}

TEST_F(MatrixPrnOnCups, AStoppedSchedulerIsNamedAndItsQueuePrintsNothingOfTheJobLater) {
    server->stop();
    TMatrixPrn printer;
    printer.PrintLine("Шопска салата");
    const SpoolResult refused = printer.Print("Маса 1");
    EXPECT_EQ(refused.reason,
              "опашката за печат GEN: няма връзка със сървъра за печат (" + server->address() + ")");
    server->start();
    expectNothingLeftOf(refused, "GEN");
}

TEST_F(MatrixPrnOnCups, ASchedulerThatDoesNotAnswerIsGivenUp) {
    // Frozen, it still takes connections (the kernel accepts them) but answers nothing.
    kill(server->pid(), SIGSTOP);
    TMatrixPrn printer;
    printer.PrintLine("Шопска салата");
    const auto start = std::chrono::steady_clock::now();
    const SpoolResult refused = printer.Print("Маса 1");
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    kill(server->pid(), SIGCONT);
    // The wait is only recorded as a test property. The test asserts no limit on it.
    RecordProperty("given_up_after_ms", static_cast<int>(waited.count()));
    EXPECT_EQ(refused.reason,
              "опашката за печат GEN: няма връзка със сървъра за печат (" + server->address() + ")");
    expectNothingLeftOf(refused, "GEN");
}

namespace {

// A scheduler that takes requests of at most 4 KiB: it creates a job, then refuses its larger document.
class MatrixPrnOnSmallCups : public MatrixPrnOnCups {
protected:
    // Requests over 4 KiB are refused, so a 1 MiB document fails after its job already exists.
    // Passing expectNothingLeftOf then shows that Print cancelled that job.
    std::string settings() const override { return "MaxRequestSize 4k"; }
};

} // namespace

TEST_F(MatrixPrnOnSmallCups, AJobWhoseDocumentIsRefusedIsCancelled) {
    TMatrixPrn printer;
    for (int i = 0; i < 4096; ++i) // 1 MiB: refused while it is being sent
        printer.WriteRaw(everyByte());
    const SpoolResult refused = printer.Print("Отчет");
    EXPECT_TRUE(refused.reason.starts_with("опашката за печат GEN: задачата не е приета")) << refused.reason;
    expectNothingLeftOf(refused, "GEN");
}
