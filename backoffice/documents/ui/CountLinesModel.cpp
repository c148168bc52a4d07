/*
 * Shows a stock count's lines as a flat eight-column table and turns an edit of the counted column
 * into a call to the commit function given at construction. The model holds the count only through
 * a non-owning pointer and keeps no copy of any line, so setCount and reload reset the whole view
 * and every cell is read from the count again. A caller runs reload after anything changes the
 * lines or the count's editable state. A successful setData refreshes the row's quantity and value
 * cells and then emits countWritten so the footer sums can follow.
 */
#include "backoffice/documents/ui/CountLinesModel.h"

namespace velmora::backoffice::documents {

CountLinesModel::CountLinesModel(int quantityDecimals,
                                 std::function<bool(std::size_t, const Decimal&)> commit, QObject* parent)
    : QAbstractTableModel(parent), m_decimals(quantityDecimals), m_commit(std::move(commit)) {}

void CountLinesModel::setCount(const StockCount* count) {
    // A full reset, because a different count can change the number of rows and every cell; a null
    // count leaves zero rows.
    beginResetModel();
    m_count = count;
    endResetModel();
}

void CountLinesModel::reload() {
    // The model keeps nothing but the pointer, so an empty reset is enough to make the view read
    // every line from the count again.
    beginResetModel();
    endResetModel();
}

int CountLinesModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent asks for a child level and gets no rows, and with no count
    // there are none either.
    return parent.isValid() || !m_count ? 0 : static_cast<int>(m_count->lines().size());
}

int CountLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CountLinesModel::data(const QModelIndex& index, int role) const {
    // Rows past the count's lines give an empty value instead of indexing out of range, for
    // example when the view asks before a reset has caught up.
    if (!m_count || !index.isValid() || index.row() >= rowCount()) return {};
    const CountLine& l = m_count->lines()[static_cast<std::size_t>(index.row())];
    // Number and every column from Recorded onward align right, while Code and Name align left.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Recorded || index.column() == Number
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // The edit role returns the same text as the display role, so the editor opens with the
    // quantity already shown.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // Quantities use the decimal count given at construction, so with 3 a counted 2 shows as
    // 2.000.
    const auto quantity = [&](const Decimal& d) { return QString::fromStdString(d.toString(m_decimals)); };
    switch (index.column()) {
    case Number:
        // Row numbers start at 1 for the user, so row 0 shows 1.
        return index.row() + 1;
    case Code:
        return QString::fromStdString(l.plu);
    case Name:
        return QString::fromStdString(l.name);
    case Recorded:
        return quantity(l.recorded);
    case Counted:
        return quantity(l.counted);
    case Difference:
        return quantity(l.difference);
    case ValueDost:
        // Both values use three decimals whatever the quantity decimals are.
        return QString::fromStdString(l.valueDost().toString(3));
    case ValueSell:
        return QString::fromStdString(l.valueSell().toString(3));
    default:
        return {};
    }
}

QVariant CountLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Other roles, such as alignment or tooltips, keep the base class behaviour.
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // The vertical header stays empty because the row number has its own column.
    if (orientation == Qt::Vertical) return {};
    switch (section) {
    case Number:
        return tr("№");
    case Code:
        return tr("Код");
    case Name:
        return tr("Наименование");
    case Recorded:
        return tr("Количество\nНалично");
    case Counted:
        return tr("Количество\nПреброено");
    case Difference:
        return tr("Количество\nРaзлика");
    case ValueDost:
        return tr("Цени\nДоставна");
    case ValueSell:
        return tr("Цени\nПродажна");
    default:
        return {};
    }
}

Qt::ItemFlags CountLinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the Counted column is editable, and only while the count reports editable; setData
    // checks the same conditions again before it writes.
    if (m_count && m_count->editable() && index.column() == Counted) f |= Qt::ItemIsEditable;
    return f;
}

bool CountLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_count || index.column() != Counted || !m_count->editable()) return false;
    QString text = value.toString().trimmed();
    // A comma is accepted as the decimal separator, so "1,5" is parsed as "1.5".
    text.replace(',', '.');
    // An empty entry becomes a default-constructed Decimal instead of a parse failure. Text that
    // Decimal::parse rejects gives no value, and the edit is refused.
    const auto typed = text.isEmpty() ? std::optional(Decimal()) : Decimal::parse(text.toStdString());
    if (!typed) return false;
    const auto line = static_cast<std::size_t>(index.row());
    // The stored count is compared with the typed value rounded to three places. So typing 2.0001
    // over a stored 2 is no change: nothing is committed, and true lets the editor close.
    if (m_count->lines()[line].counted == typed->rounded(3)) return true; // Enter over a line, nothing typed
    // A false from the commit leaves the cell as it was; the commit has already shown its message.
    if (!m_commit(line, *typed)) return false;
    // Recorded through ValueSell is refreshed, not just the edited cell, because the difference
    // and both values follow from the new count.
    emit dataChanged(this->index(index.row(), Recorded), this->index(index.row(), ValueSell));
    emit countWritten();
    return true;
}

} // namespace velmora::backoffice::documents
