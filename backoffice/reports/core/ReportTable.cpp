/*
 * A table model over rows already read. Each cell holds its shown text, a sort key and a
 * right-align flag. The titles fix the column count: a row shorter than the titles shows empty
 * cells, and cells past the titles are never shown. setRows and sort reset the whole model.
 * dayRows and operatorRows build such rows from the turnover results.
 */
#include "backoffice/reports/core/ReportTable.h"

#include <QDate>

#include <algorithm>

namespace velmora::backoffice::reports {

ReportTable::ReportTable(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)) {}

void ReportTable::setRows(std::vector<std::vector<Cell>> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ReportTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReportTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant ReportTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    // A short row answers nothing for the cells it lacks.
    if (static_cast<std::size_t>(index.column()) >= row.size()) return {};
    const Cell& cell = row[static_cast<std::size_t>(index.column())];
    if (role == Qt::DisplayRole) return cell.text;
    // Number cells are right-aligned; the rest keep the view's default.
    if (role == Qt::TextAlignmentRole && cell.number) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ReportTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical) return section + 1;
    return section >= 0 && section < m_titles.size() ? m_titles[section] : QVariant();
}

// Sorts by each cell's key with QVariant::compare, so numbers compare as numbers and QDate keys as
// dates, not by their shown text. stable_sort keeps rows with equal keys in their previous order.
// Every row must have a cell at the sorted column.
void ReportTable::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    const auto c = static_cast<std::size_t>(column);
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        const auto ordering = QVariant::compare(a[c].key, b[c].key);
        return order == Qt::AscendingOrder ? ordering == QPartialOrdering::Less
                                           : ordering == QPartialOrdering::Greater;
    });
    endResetModel();
}

std::vector<std::vector<ReportTable::Cell>> dayRows(const std::vector<DayTurnover>& days,
                                                    const QString& dateFormat) {
    std::vector<std::vector<ReportTable::Cell>> rows;
    rows.reserve(days.size());
    for (const DayTurnover& d : days) {
        const QDate day(d.day.year, d.day.month, d.day.day);
        // The key is the QDate itself, so date sorting ignores the display format. The sum sorts
        // by its double value.
        rows.push_back({{day.toString(dateFormat), day, false},
                        {QString::fromStdString(d.sum.toString(2)), d.sum.toDouble(), true}});
    }
    return rows;
}

std::vector<std::vector<ReportTable::Cell>> operatorRows(const std::vector<OperatorTurnover>& operators) {
    std::vector<std::vector<ReportTable::Cell>> rows;
    rows.reserve(operators.size());
    for (const OperatorTurnover& o : operators) {
        const QString name = QString::fromStdString(o.name);
        // The id and the count carry numeric keys, so 10 sorts after 9.
        rows.push_back({{QString::number(o.id), o.id, true},
                        {name, name, false},
                        {QString::number(o.count), static_cast<qlonglong>(o.count), true},
                        {QString::fromStdString(o.sum.toString(2)), o.sum.toDouble(), true}});
    }
    return rows;
}

} // namespace velmora::backoffice::reports
