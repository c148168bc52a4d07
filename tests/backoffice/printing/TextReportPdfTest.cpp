/*
 * saveTextReportPdf writes a rendered report as a PDF file and returns false when the file cannot
 * be written. A two-line report gives one page and three hundred more lines give several, counted
 * by matching page objects in the raw file.
 */
#include "backoffice/printing/ui/TextReportPreview.h"

#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

using namespace velmora::backoffice::printing;

TEST(TextReportPdfTest, ThePrintoutIsWrittenAsAPdfWithAPageForEveryPageFull) {
    velmora::test::TempDir folder;
    RenderedReport report;
    report.title = "dostrazp.prt";
    report.lines = {"Демо ООД                                 No 42 от 13.12.2026",
                    "Кашкавал                2.000    30.00"};
    const std::string shortFile = folder.file("short.pdf");
    ASSERT_TRUE(saveTextReportPdf(QString::fromStdString(shortFile), report));
    const std::string shortPdf = velmora::test::readFile(shortFile);
    EXPECT_TRUE(shortPdf.starts_with("%PDF"));

    for (int i = 0; i < 300; ++i)
        report.lines.push_back("ред " + std::to_string(i));
    const std::string longFile = folder.file("long.pdf");
    ASSERT_TRUE(saveTextReportPdf(QString::fromStdString(longFile), report));
    const QString longPdf = QString::fromLatin1(velmora::test::readFile(longFile));
    // Matches /Type /Page followed by any character except s, so the /Pages node that groups the
    // pages is not counted.
    const QRegularExpression page(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(QString::fromLatin1(shortPdf).count(page), 1);
    EXPECT_GT(longPdf.count(page), 1);

    EXPECT_FALSE(saveTextReportPdf(QString::fromStdString(folder.file("no-such-folder/x.pdf")), report));
}
