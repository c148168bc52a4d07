/*
 * Tests table export. It builds a three-column grid from a Qt item model with awkward cells and
 * checks plain text and CSV against exact strings. It then writes every format into a temporary
 * folder and reads each file back: HTML and RTF by substring, and the workbook through a python3
 * subprocess that parses the zip's XML. The last two tests cover how the format's extension is
 * added to a chosen name, and check that a path in a missing folder throws std::runtime_error. The
 * workbook check needs python3 on PATH.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardItemModel>

#include "components/GridExport.h"
#include "tests/support/TestDatabase.h"

using namespace velmora::components;
using velmora::test::TempDir;

namespace {

// A table with what each format must escape: a comma, quotes, markup, RTF braces and backslash,
// Cyrillic, and a number column.
GridTable tricky() {
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Дан. номер", "Контрагент", "Сума"});
    const QStringList rows[] = {{"1234567890", "Иван, Петров", "12.50"},
                                {"987", "Say \"hi\" <b>&", "-3.000"},
                                {"", "{Brace} \\", "0"}};
    for (const QStringList& cells : rows) {
        QList<QStandardItem*> items;
        // appendRow hands these items to the model, which owns and deletes them.
        for (const QString& c : cells)
            items << new QStandardItem(c);
        // Only the last cell of each row is right-aligned, and the text and HTML checks depend on
        // it: "12.50" is padded on the left and becomes <td align="right">.
        items.back()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.appendRow(items);
    }
    return gridTable(model);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A failed open is reported here but still returns an empty array, so the caller's comparison
    // fails too.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The first sheet of a workbook as tab-separated lines, read by Python's zipfile and XML parser:
// strings as they are, numbers as "n:" and their float value.
QString readSheetWithPython(const QString& path) {
    // Cells with t="s" are resolved by index into the shared-string table, and every other cell is
    // parsed as a float, so "-3.000" prints as n:-3.0. Columns come from the letters of each cell
    // reference, so a missing cell leaves an empty field, and only A to C are kept.
    const char* script = R"PY(
import re, sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
shared = [''.join(t.text or '' for t in si.iter(m + 't'))
          for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(m + 'si')]
lines = []
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).find(m + 'sheetData').findall(m + 'row'):
    cells = {}
    for c in row.findall(m + 'c'):
        v = c.find(m + 'v')
        col = re.match('[A-Z]+', c.get('r')).group(0)
        cells[col] = shared[int(v.text)] if c.get('t') == 's' else 'n:' + repr(float(v.text))
    lines.append('\t'.join(cells.get(k, '') for k in 'ABC'))
sys.stdout.buffer.write('\n'.join(lines).encode('utf-8'))
)PY";
    QProcess python;
    python.start("python3", {"-c", script, path});
    EXPECT_TRUE(python.waitForFinished(30000));
    // If python3 cannot be started or the parse fails, this check fails and shows the script's
    // stderr.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace

TEST(GridExport, TextAndCsvAreExact) {
    const GridTable table = tricky();
    // The columns are 10, 13 and 6 characters wide, joined by one space. The right-aligned last
    // column pads on the left, so "0" gets five spaces in front. The header carries no alignment
    // and stays left.
    EXPECT_EQ(toText(table).toStdString(),
              "Дан. номер Контрагент    Сума\n"
              "1234567890 Иван, Петров   12.50\n"
              "987        Say \"hi\" <b>& -3.000\n"
              "           {Brace} \\          0\n");
    // Only fields holding a comma or a quote are quoted, with inner quotes doubled. Braces,
    // backslash and markup pass through unchanged, numbers keep their text, and every line ends in
    // CRLF.
    EXPECT_EQ(toCsv(table).toStdString(),
              "Дан. номер,Контрагент,Сума\r\n"
              "1234567890,\"Иван, Петров\",12.50\r\n"
              "987,\"Say \"\"hi\"\" <b>&\",-3.000\r\n"
              ",{Brace} \\,0\r\n");
}

TEST(GridExport, EveryFormatIsWrittenAndReadsBack) {
    const GridTable table = tricky();
    TempDir dir;
    // Each format's file name comes from one base through exportFileName, so the writes and the
    // reads below meet on the same extension.
    auto path = [&](ExportFormat f) { return exportFileName(QString::fromStdString(dir.file("contragenti")), f); };
    for (ExportFormat f : {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Xlsx})
        exportTable(table, path(f), f, "Контрагенти");

    EXPECT_EQ(readAll(path(ExportFormat::Text)), toText(table).toUtf8());
    // The CSV file starts with a UTF-8 byte-order mark in front of exactly what toCsv gives; the
    // text file has none.
    EXPECT_EQ(readAll(path(ExportFormat::Csv)), "\xEF\xBB\xBF" + toCsv(table).toUtf8());

    const QString html = QString::fromUtf8(readAll(path(ExportFormat::Html)));
    EXPECT_TRUE(html.contains("<title>Контрагенти</title>"));
    EXPECT_TRUE(html.contains("<td>Say &quot;hi&quot; &lt;b&gt;&amp;</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">12.50</td>"));

    const QByteArray rtf = readAll(path(ExportFormat::Rtf));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\{Brace\\} \\\\\\cell")); // escaped, and nothing else ends the cell
    EXPECT_TRUE(rtf.contains("\\u1048?\\u1074?\\u1072?\\u1085?")); // "Иван", one \u per letter
    // One \row for the header and one for each of the three data rows.
    EXPECT_EQ(rtf.count("\\row"), 4);

    // The first two columns come back as strings, digits included, and the last column as numbers.
    // The empty first cell of the third row reads as an empty field.
    EXPECT_EQ(readSheetWithPython(path(ExportFormat::Xlsx)).toStdString(),
              "Дан. номер\tКонтрагент\tСума\n"
              "1234567890\tИван, Петров\tn:12.5\n"
              "987\tSay \"hi\" <b>&\tn:-3.0\n"
              "\t{Brace} \\\tn:0.0");
}

// The format's own extension is appended unless the name already ends with it, compared without
// regard to case. A bare "csv" or another format's extension counts as part of the name, and Html
// uses ".htm".
TEST(GridExport, TheExtensionIsAppendedOnce) {
    const struct {
        const char* chosen;
        ExportFormat format;
        const char* written;
    } cases[] = {
        {"/tmp/sales", ExportFormat::Csv, "/tmp/sales.csv"},
        {"/tmp/sales.csv", ExportFormat::Csv, "/tmp/sales.csv"},
        {"/tmp/SALES.CSV", ExportFormat::Csv, "/tmp/SALES.CSV"},
        {"/tmp/sales.csv", ExportFormat::Text, "/tmp/sales.csv.txt"}, // another format's extension is a name
        {"/tmp/sales.xls", ExportFormat::Xlsx, "/tmp/sales.xls.xlsx"},
        {"/tmp/csv", ExportFormat::Csv, "/tmp/csv.csv"},
        {"/tmp/a", ExportFormat::Text, "/tmp/a.txt"},
        {"/tmp/a", ExportFormat::Html, "/tmp/a.htm"},
        {"/tmp/a", ExportFormat::Rtf, "/tmp/a.rtf"},
        {"/tmp/a", ExportFormat::Xlsx, "/tmp/a.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportFileName(c.chosen, c.format).toStdString(), c.written);
}

TEST(GridExport, AFileThatCannotBeWrittenIsReported) {
    const GridTable table = tricky();
    // The zipped workbook fails in the same way as a plain text format when its folder does not
    // exist.
    EXPECT_THROW(exportTable(table, "/nonexistent-folder/x.csv", ExportFormat::Csv, ""), std::runtime_error);
    EXPECT_THROW(exportTable(table, "/nonexistent-folder/x.xlsx", ExportFormat::Xlsx, ""), std::runtime_error);
}
