/*
 * Shows user rights as a table with one row per right and one column per flag, each cell holding
 * "1" or "0" and toggled by a double-click. setRights writes a UserRights into the cells and
 * rights() reads them back, so the cell text is the only state between the two.
 */
#include "backoffice/base/ui/RightsGrid.h"

#include <QHeaderView>

namespace velmora::backoffice {

namespace {

// One caption per row, in the order of the right indices that UserRights::has and set take.
const char* const RightCaptions[UserRights::RightCount] = {
    "Разписки", "Нова фирма", "Стоки",  "Доставки", "Продажби", "Бонове",       "Ревизии",  "Брак",
    "Заявки",   "Ордери",     "Отчети", "Плащания", "Справки",  "Номенклатура", "Системни", "Архивиране"};
const char* const ColumnCaptions[UserRights::ColumnCount] = {"В", "П", "Д", "Р", "Пт"};

} // namespace

RightsGrid::RightsGrid(QWidget* parent)
    : QTableWidget(UserRights::RightCount, UserRights::ColumnCount, parent) {
    setObjectName("rights");
    QStringList rows, columns;
    for (const char* caption : RightCaptions)
        rows << QString::fromUtf8(caption);
    for (const char* caption : ColumnCaptions)
        columns << QString::fromUtf8(caption);
    setVerticalHeaderLabels(rows);
    setHorizontalHeaderLabels(columns);
    // Cells cannot be edited as text, so the double-click toggle is the only way to change one,
    // and the text stays "1" or "0".
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int right = 0; right < rowCount(); ++right)
        for (int column = 0; column < columnCount(); ++column) {
            auto* cell = new QTableWidgetItem("0");
            cell->setTextAlignment(Qt::AlignCenter);
            setItem(right, column, cell);
        }
    connect(this, &QTableWidget::cellDoubleClicked, this, &RightsGrid::toggle);
}

void RightsGrid::setRights(const UserRights& rights) {
    for (int right = 0; right < rowCount(); ++right)
        for (int column = 0; column < columnCount(); ++column)
            item(right, column)->setText(rights.has(right, column) ? "1" : "0");
}

UserRights RightsGrid::rights() const {
    UserRights rights;
    for (int right = 0; right < rowCount(); ++right)
        for (int column = 0; column < columnCount(); ++column)
            rights.set(right, column, item(right, column)->text() == "1");
    return rights;
}

void RightsGrid::toggle(int right, int column) {
    QTableWidgetItem* cell = item(right, column);
    // The null check covers a double-click that reports no item.
    if (cell) cell->setText(cell->text() == "1" ? "0" : "1");
}

} // namespace velmora::backoffice
