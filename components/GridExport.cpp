/*
 * Turns a model's rows into a GridTable and writes that table in five formats. gridTable reads
 * every row of a model, fetching any not read yet, and records for each cell its displayed text
 * and whether the model right-aligns it. That flag then decides right alignment in text, HTML and
 * RTF, and a number cell in XLSX. toText, toCsv, toHtml and toRtf build the whole file in memory,
 * and exportTable encodes it and hands it to writeFile, while XLSX goes through libxlsxwriter
 * straight to the path. Every write failure reaches the caller as std::runtime_error.
 */
#include "components/GridExport.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

#include <xlsxwriter.h>

#include "common/Decimal.h"

namespace velmora::components {

namespace {

QString padded(const QString& text, int width, bool right) {
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

// A field is quoted when it holds a comma, a double quote, CR or LF, or starts or ends with a
// blank, and quotes inside it are doubled: ` a` becomes `" a"` and `say "hi"` becomes `"say
// ""hi"""`; any other text goes out as it is.
QString csvField(const QString& text) {
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = text.startsWith(' ') || text.endsWith(' ');
    for (QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString escaped = text;
    escaped.replace('"', "\"\"");
    return '"' + escaped + '"';
}

QString rtfText(const QString& text) {
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c == '\\' || c == '{' || c == '}')
            out += '\\' + QString(c);
        else if (u < 0x80)
            out += c;
        else // RTF's \u takes a signed 16-bit number, then a fallback character for old readers
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
    return out;
}

// QSaveFile writes to a temporary file and only commit() replaces the target, so a failed or short
// write leaves any earlier file at the path as it was.
void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

// Row 0 holds the titles in bold, and table row r goes to sheet row r + 1. A cell flagged numeric
// that parses as a Decimal with fewer than ten decimals becomes a number whose format shows
// exactly its decimals. Any other non-empty cell is written as a string, and empty cells are left
// blank.
void writeXlsx(const GridTable& table, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw std::runtime_error("Cannot write " + path.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < table.titles.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.titles[c].toUtf8().constData(), bold);
    // One format per scale, created on first use and reused for the rest of the workbook: scale 0
    // gives "0" and scale 2 gives "0.00".
    std::vector<lxw_format*> numberFormats(10, nullptr); // by decimals shown
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (int c = 0; c < table.rows[r].size(); ++c) {
            const QString& text = table.rows[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            const auto number = common::Decimal::parse(text.toStdString());
            if (table.numeric[r][static_cast<std::size_t>(c)] && number &&
                number->scale() < static_cast<int>(numberFormats.size())) {
                lxw_format*& format = numberFormats[static_cast<std::size_t>(number->scale())];
                if (!format) {
                    format = workbook_add_format(book);
                    const std::string pattern =
                        number->scale() == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(number->scale()), '0');
                    format_set_num_format(format, pattern.c_str());
                }
                worksheet_write_number(sheet, row, col, number->toDouble(), format);
            } else if (!text.isEmpty()) {
                worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
            }
        }
    }
    // The file is written when the workbook closes, so only this result reports a failed write.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("Cannot write " + path.toStdString());
}

} // namespace

// All rows are fetched before rowCount is read, so the table covers the whole result and not only
// what a view has loaded. An empty `chosen` takes every model column in order.
GridTable gridTable(QAbstractItemModel& model, const std::vector<int>& chosen) {
    while (model.canFetchMore({}))
        model.fetchMore({});
    GridTable table;
    std::vector<int> columns = chosen;
    if (columns.empty())
        for (int c = 0; c < model.columnCount(); ++c)
            columns.push_back(c);
    for (int c : columns)
        table.titles << model.headerData(c, Qt::Horizontal).toString();
    const int rows = model.rowCount();
    table.rows.reserve(static_cast<std::size_t>(rows));
    table.numeric.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        std::vector<bool> numeric;
        for (int c : columns) {
            const QModelIndex index = model.index(r, c);
            cells << model.data(index).toString();
            // A cell counts as numeric when the model asks for right alignment; QueryModel does
            // this for integer, decimal and double values.
            numeric.push_back((model.data(index, Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0);
        }
        table.rows.push_back(std::move(cells));
        table.numeric.push_back(std::move(numeric));
    }
    return table;
}

QString extensionOf(ExportFormat format) {
    switch (format) {
    case ExportFormat::Text: return "txt";
    case ExportFormat::Csv: return "csv";
    case ExportFormat::Html: return "htm";
    case ExportFormat::Rtf: return "rtf";
    case ExportFormat::Xlsx: return "xlsx";
    }
    return {};
}

QString exportFileName(const QString& chosen, ExportFormat format) {
    const QString extension = '.' + extensionOf(format);
    return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

// Each column is as wide as its longest title or cell. Numeric cells are right-justified and the
// rest left-justified: a column titled "Sum" holding "12.50" and "3.1" is 5 wide and shows "12.50"
// and "  3.1".
QString toText(const GridTable& table) {
    std::vector<int> widths;
    for (const QString& t : table.titles)
        widths.push_back(static_cast<int>(t.size()));
    for (const QStringList& row : table.rows)
        for (int c = 0; c < row.size(); ++c)
            widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], static_cast<int>(row[c].size()));
    auto line = [&](const QStringList& cells, const std::vector<bool>* numeric) {
        QStringList parts;
        for (int c = 0; c < cells.size(); ++c)
            parts << padded(cells[c], widths[static_cast<std::size_t>(c)], numeric && (*numeric)[static_cast<std::size_t>(c)]);
        QString text = parts.join(' ');
        // Trailing blanks, such as the padding of a left-justified last column, are cut from every
        // line.
        while (text.endsWith(' '))
            text.chop(1);
        return text + '\n';
    };
    QString out = line(table.titles, nullptr);
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        out += line(table.rows[r], &table.numeric[r]);
    return out;
}

QString toCsv(const GridTable& table) {
    auto line = [](const QStringList& cells) {
        QStringList fields;
        for (const QString& cell : cells)
            fields << csvField(cell);
        return fields.join(',') + "\r\n";
    };
    QString out = line(table.titles);
    for (const QStringList& row : table.rows)
        out += line(row);
    return out;
}

// Titles and cells are HTML-escaped, and numeric cells get align=right. exportTable passes no
// subtitle, so exported files carry only the title.
QString toHtml(const GridTable& table, const QString& title, const QString& subtitle) {
    QString out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped() +
                  "</title></head>\n<body>\n<h3 align=\"center\">" + title.toHtmlEscaped() + "</h3>\n";
    if (!subtitle.isEmpty())
        out += "<p align=\"center\">" + subtitle.toHtmlEscaped() + "</p>\n";
    out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">\n<tr>";
    for (const QString& t : table.titles)
        out += "<th>" + t.toHtmlEscaped() + "</th>";
    out += "</tr>\n";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += "<tr>";
        for (int c = 0; c < table.rows[r].size(); ++c)
            out += (table.numeric[r][static_cast<std::size_t>(c)] ? "<td align=\"right\">" : "<td>") +
                   table.rows[r][c].toHtmlEscaped() + "</td>";
        out += "</tr>\n";
    }
    return out + "</table>\n</body></html>\n";
}

QString toRtf(const GridTable& table) {
    constexpr int CellWidth = 2000; // twips
    QString cellBounds;
    // The column bounds are cumulative right edges taken from the title count, so three columns
    // give \cellx2000\cellx4000\cellx6000, and every row reuses them.
    for (int c = 1; c <= table.titles.size(); ++c)
        cellBounds += QStringLiteral("\\cellx%1").arg(c * CellWidth);
    auto row = [&](const QStringList& cells, const std::vector<bool>* numeric, bool bold) {
        QString out = "\\trowd\\trgaph60" + cellBounds + '\n';
        for (int c = 0; c < cells.size(); ++c) {
            const bool right = numeric && (*numeric)[static_cast<std::size_t>(c)];
            out += QString("\\pard\\intbl") + (right ? "\\qr" : "\\ql") + (bold ? "\\b " : " ") + rtfText(cells[c]) +
                   (bold ? "\\b0" : "") + "\\cell\n";
        }
        return out + "\\row\n";
    };
    QString out = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs18\n";
    out += row(table.titles, nullptr, true);
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        out += row(table.rows[r], &table.numeric[r], false);
    return out + "}\n";
}

void exportTable(const GridTable& table, const QString& path, ExportFormat format, const QString& title) {
    switch (format) {
    case ExportFormat::Text: return writeFile(path, toText(table).toUtf8());
    case ExportFormat::Csv: return writeFile(path, "\xEF\xBB\xBF" + toCsv(table).toUtf8());
    case ExportFormat::Html: return writeFile(path, toHtml(table, title).toUtf8());
    case ExportFormat::Rtf: return writeFile(path, toRtf(table).toLatin1());
    case ExportFormat::Xlsx: return writeXlsx(table, path);
    }
}

} // namespace velmora::components
