/*
 * Fills drop-down lists from choice rows, each item carrying its row id as data, and selects or
 * reads items by that id or by exact text.
 */
#include "backoffice/base/ui/ComboFill.h"

#include <QComboBox>

namespace velmora::backoffice {

void fillCombo(QComboBox& box, const std::vector<ChoiceRow>& rows, bool none) {
    box.clear();
    if (none) box.addItem("...", 0);
    for (const ChoiceRow& row : rows)
        box.addItem(QString::fromStdString(row.text), row.id);
    // Without the "..." item the box starts with nothing selected, so selectedId reads 0 until the
    // user picks an item.
    box.setCurrentIndex(none ? 0 : -1);
}

void selectById(QComboBox& box, int id) {
    box.setCurrentIndex(box.findData(id));
}

void selectByText(QComboBox& box, const QString& text) {
    box.setCurrentIndex(box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

int selectedId(const QComboBox& box) {
    return box.currentIndex() < 0 ? 0 : box.currentData().toInt();
}

void selectGroupAndSubgroup(db::Transaction& tr, QComboBox& groups, QComboBox& subgroups, int groupId,
                            int subgroupId) {
    selectById(groups, groupId);
    fillCombo(subgroups, choiceRows(tr, ChoiceList::Subgroups, groupId));
    selectById(subgroups, subgroupId);
}

} // namespace velmora::backoffice
