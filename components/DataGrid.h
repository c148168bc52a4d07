#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

#include "components/GridExport.h"

class QAbstractItemModel;
class QPrinter;
class QTableView;

namespace velmora::components {

class GridFooter;

// The grid of every back-office list: the record number in the first column, rows alternating white
// (even record numbers) and light yellow (odd ones), a footer with the sums of chosen columns, a click on
// a column title sorts by it (again: the other way), print preview, PDF and export of every row.
// Over a QueryModel the rows are fetched as the view needs them, sorting and sums are the server's;
// over any other model the grid sorts and sums what the model holds.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    QTableView& view() const { return *m_view; }

    // The footer shows the sums of these columns (none: no footer).
    void setSumColumns(std::vector<int> columns);
    // The footer shows these texts under their columns instead of sums of its own: totals the caller
    // read and formats itself (none: no footer).
    void setFooterTexts(std::vector<QString> texts);
    // What the footer shows under a column ("" where it sums nothing).
    QString footerText(int column) const;
    // Sums again (after the rows changed).
    void refreshFooter();

    // The page header of printouts and the title of HTML exports.
    void setTitle(const QString& title) { m_title = title; }
    const QString& title() const { return m_title; }
    // Printouts of a list that shows things as of a day carry a second header line "към <today>".
    void setDated(bool dated) { m_dated = dated; }
    // A second header line of printouts under the title (a period, ...); "" for none.
    void setSubtitle(const QString& subtitle) { m_subtitle = subtitle; }
    // The header lines of printouts: the title, the subtitle when set and, for a dated list, the day.
    QStringList printHeader() const;
    // The program's date format (e.g. "dd.MM.yyyy"), for every printout from the moment it is set.
    static void setDateFormat(const QString& format);

    void print(QPrinter& printer);
    void printPreview();
    void saveAsPdf(const QString& path);
    // Every row, fetched first when the model has not read them all. Throws std::runtime_error.
    void exportTo(const QString& path, ExportFormat format);
    // The export dialog: the file name proposed is `baseName`; false when the user cancels.
    bool exportWithDialog(const QString& baseName);

    static QColor evenRecordColour() { return Qt::white; }
    static QColor oddRecordColour() { return {255, 255, 215}; }
    // A list's own pair of alternating colours instead of white and light yellow.
    void setRecordColours(const QColor& odd, const QColor& even);

private:
    QTableView* m_view;
    GridFooter* m_footer;
    QAbstractItemModel* m_model = nullptr;
    std::vector<int> m_sumColumns;
    std::vector<QString> m_footerTexts;
    std::vector<QString> m_givenFooter; // see setFooterTexts
    // What printouts and exports hold: the columns the view shows, every row.
    GridTable shownTable() const;

    QString m_title, m_subtitle;
    bool m_dated = false;
};

} // namespace velmora::components
