/*
 * Presents a borrowed Document's lines as a table, row i being line i, plus one trailing row while
 * the document is editable. data() formats each line's decimals for display. setData() parses a
 * typed package size, package count or price and hands all three values to Document::setLine,
 * through the commit guard when one is set, then announces the row and linesChanged.
 */
#include "backoffice/documents/ui/LinesModel.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "backoffice/base/core/UnitOfWork.h"

namespace velmora::backoffice::documents {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The odd rows of a delivery grid (the colour $00D7FFFF).
const QColor OddRowColour{255, 255, 215};

} // namespace

// A model reset makes attached views drop every row and read them again; a null document gives an
// empty grid.
void LinesModel::setDocument(Document* document) {
    beginResetModel();
    m_document = document;
    endResetModel();
}

// The document stays the same; the reset rereads its lines, and linesChanged lets the totals
// follow.
void LinesModel::reload() {
    beginResetModel();
    endResetModel();
    emit linesChanged();
}

std::optional<std::size_t> LinesModel::lineOf(int row) const {
    if (!m_document || row < 0 || static_cast<std::size_t>(row) >= m_document->lines().size())
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

int LinesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_document) return 0;
    return static_cast<int>(m_document->lines().size()) + (m_document->editable() ? 1 : 0);
}

int LinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_document) return {};
    const auto line = lineOf(index.row());
    if (role == Qt::BackgroundRole) {
        if (index.column() == Number) return QApplication::palette().color(QPalette::Button);
        // Rows 0, 2, 4 (shown as 1, 3, 5) get the odd colour; the others keep the view's default.
        if ((index.row() + 1) % 2 == 1) return OddRowColour;
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == Code || index.column() == Number) return int(Qt::AlignCenter);
        // Relies on the enum order: Packet, PacQuan, Price and Suma are right-aligned.
        if (index.column() >= Packet) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // The number shows on the trailing row too, while its other cells stay empty.
    if (index.column() == Number) return index.row() + 1;
    if (!line) return {};
    const DocumentLine& l = m_document->lines()[*line];
    switch (index.column()) {
    case Code:
        return text(l.plu);
    case Name:
        return text(l.name);
    case Packet:
        // Amounts show 3 decimals, the price 5.
        return text(l.packet.toString(3));
    case PacQuan:
        return text(l.pacQuan.toString(3));
    case Price:
        return text(l.price.toString(5));
    case Suma:
        return text(l.suma.toString(3));
    default:
        return {};
    }
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by Column, so this list must keep the enum's order and length.
    static const char* const captions[] = {"No",         "Код",        "Наименование", "Грамаж",
                                           "Количество", "Дост. цена", "Сума"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

Qt::ItemFlags LinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only package size, package count and price of real lines in an editable document; the
    // trailing row and Suma never are.
    if (m_document && m_document->editable() && lineOf(index.row()) &&
        (index.column() == Packet || index.column() == PacQuan || index.column() == Price))
        f |= Qt::ItemIsEditable;
    return f;
}

bool LinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // flags() has passed, so the row maps to a line here.
    const std::size_t i = *lineOf(index.row());
    bool changed = false;
    const auto apply = [&] {
        const DocumentLine& l = m_document->lines()[i];
        const auto typed = Decimal::parse(value.toString().toStdString());
        if (!typed) throw SaveRefused(value.toString().toStdString() + " не е число.");
        Decimal packet = l.packet, pacQuan = l.pacQuan, price = l.price;
        if (index.column() == Packet) packet = *typed;
        if (index.column() == PacQuan) pacQuan = *typed;
        if (index.column() == Price) price = *typed;
        m_document->setLine(i, packet, pacQuan, price);
        changed = true;
    };
    // A non-number throws SaveRefused inside apply. With a guard set, apply is handed to it;
    // without one, the exception leaves setData. If apply does not finish, changed stays false and
    // nothing is announced.
    if (m_guard)
        m_guard(apply);
    else
        apply();
    if (!changed) return false;
    // The whole row is announced, not just the edited cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit linesChanged();
    return true;
}

} // namespace velmora::backoffice::documents
