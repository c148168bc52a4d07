/*
 * Prints rendered reports to raw queues on a CUPS server started for the test and compares the
 * bytes that arrive; the tests are skipped when no such server can run. With its flag set,
 * printReport sends the Cyrillic character definitions, wrapped in the control bytes built below,
 * before the document; without the flag, the document arrives alone. A queue that was not added is
 * refused with a reason naming it. printDocument loads a template by name from a folder, returns
 * nullopt once it prints, and otherwise returns a message quoting the missing file.
 */
#include "backoffice/printing/core/TextReport.h"

#include "devices/CyrillicCharset.h"
#include "tests/support/CupsServer.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace velmora::backoffice::printing;
using velmora::test::CupsServer;
using namespace std::chrono_literals;

TEST(TextReportSpoolTest, TheDocumentArrivesInThePrinterCodePageAfterTheCyrillicLettersWhenAsked) {
    // The skip carries the server's own reason, so the test log says why nothing ran.
    if (auto why = CupsServer::unavailable()) GTEST_SKIP() << *why;
    CupsServer cups;
    cups.addRawQueue("LX300");
    cups.addRawQueue("LQ570");

    ReportValues values;
    values.set("SUMA", "12.50");
    values.setLine(values.addLine(), "FLD_NAME", "Чай");
    const RenderedReport report = renderReport(
        TextTemplate::parse("Сума: [SUMA:>6]\n.LINES\n[FLD_NAME:4]|\n.END\n.FORMFEED\n", "t.prt"), values);
    // С у м а in the printer's code page (Windows-1251 less 0x40), CR LF after every line, the form feed.
    const std::string document = "\x91\xB3\xAC\xA0:  12.50\r\n"
                                 "\x97\xA0\xA9 |\r\n"
                                 "\f";

    const auto taught = printReport(report, {"LX300", true});
    ASSERT_TRUE(taught.accepted) << taught.reason;
    std::string letters = "\x12";
    letters.append(velmora::devices::cyrillicCharDefinitions());
    letters.append("\x1B\x49\x04");
    // waitForOutput collects up to the given number of bytes, or stops at 20 seconds, so the size
    // must be the exact byte count expected.
    EXPECT_EQ(cups.waitForOutput("LX300", letters.size() + document.size(), 20s), letters + document);

    const auto plain = printReport(report, {"LQ570", false});
    ASSERT_TRUE(plain.accepted) << plain.reason;
    EXPECT_EQ(cups.waitForOutput("LQ570", document.size(), 20s), document);

    // No queue of this name was added, so the print is refused and the reason names it.
    const auto nowhere = printReport(report, {"Generic / Text Only", true});
    EXPECT_FALSE(nowhere.accepted);
    EXPECT_NE(nowhere.reason.find("Generic / Text Only"), std::string::npos) << nowhere.reason;
}

TEST(TextReportSpoolTest, ADocumentPrintsFromTheReportFolderOrSaysWhyNot) {
    if (auto why = CupsServer::unavailable()) GTEST_SKIP() << *why;
    CupsServer cups;
    cups.addRawQueue("LX300");
    velmora::test::TempDir reports;
    std::ofstream(reports.file("scrap.prt")) << "Брак [NUM_DATA]\n";
    ReportValues values;
    values.set("NUM_DATA", numData(7, "01.12.2026"));

    // No payment.prt was written to the folder, so printing it yields a message that quotes the
    // name.
    const auto missing = printDocument(reports.path().string(), "payment.prt", values, {"LX300", false});
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("\"payment.prt\""), std::string::npos) << *missing;

    EXPECT_EQ(printDocument(reports.path().string(), "scrap.prt", values, {"LX300", false}), std::nullopt);
    // The template has no .FORMFEED, so the output ends after one CR LF line.
    const std::string expected = "\x81\xB0\xA0\xAA No 7 \xAE\xB2 01.12.2026 \r\n";
    EXPECT_EQ(cups.waitForOutput("LX300", expected.size(), 20s), expected);
}
