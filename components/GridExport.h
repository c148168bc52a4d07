#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QAbstractItemModel;

namespace velmora::components {

// The formats of the grid export, in the order of the export dialog's filter list.
enum class ExportFormat { Text, Csv, Html, Rtf, Xlsx };

// What a grid shows, every row of it: the column titles and the cells as displayed.
struct GridTable {
    QStringList titles;
    std::vector<QStringList> rows;
    std::vector<std::vector<bool>> numeric; // per cell: a number, right-aligned and written as a number
};

// Reads every row of the model (fetching those not read yet); only `columns` when given, in their order.
GridTable gridTable(QAbstractItemModel& model, const std::vector<int>& columns = {});

// "txt", "csv", "htm", "rtf", "xlsx".
QString extensionOf(ExportFormat format);
// The name the export writes: the name the user chose followed by "." and the format's extension, unless
// it ends in that extension already (in any case).
QString exportFileName(const QString& chosen, ExportFormat format);

// The table as text: fixed-width columns separated by a blank, numbers right-aligned, "\n" line ends.
QString toText(const GridTable& table);
// RFC 4180: comma-separated, quoted where needed, CRLF line ends.
QString toCsv(const GridTable& table);
// `subtitle`: a second header line under the title ("" : none).
QString toHtml(const GridTable& table, const QString& title, const QString& subtitle = {});
QString toRtf(const GridTable& table);

// Writes the table to the file in the format (text files in UTF-8; CSV with a byte order mark, so that
// spreadsheets read its Cyrillic). Throws std::runtime_error when the file cannot be written.
void exportTable(const GridTable& table, const QString& path, ExportFormat format, const QString& title);

} // namespace velmora::components
