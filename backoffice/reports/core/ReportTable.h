#pragma once

// The rows a report read, shown in a grid as they are: the grid needs no second run of the report to show
// them, and sorts them in place by the value of a column (numbers as numbers, days as days).
#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

#include "backoffice/reports/core/TurnoverReports.h"

namespace velmora::backoffice::reports {

class ReportTable : public QAbstractTableModel {
    Q_OBJECT
public:
    // One cell: what the grid shows and what it sorts by.
    struct Cell {
        QString text;
        QVariant key;
        bool number = false; // right-aligned
    };

    explicit ReportTable(QStringList titles, QObject* parent = nullptr);

    void setRows(std::vector<std::vector<Cell>> rows);
    void clear() { setRows({}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QStringList m_titles;
    std::vector<std::vector<Cell>> m_rows;
};

// The day table: "Дата" in the program's date format, "Сума" with 2 decimals.
std::vector<std::vector<ReportTable::Cell>> dayRows(const std::vector<DayTurnover>& days,
                                                    const QString& dateFormat);
// The operators' table: "No", "Наименование", "Брой", "Сума" with 2 decimals.
std::vector<std::vector<ReportTable::Cell>> operatorRows(const std::vector<OperatorTurnover>& operators);

} // namespace velmora::backoffice::reports
