#pragma once

#include <QString>

#include <vector>

#include "backoffice/base/core/ChoiceLists.h"

class QComboBox;

namespace velmora::backoffice {

// Fills a drop-down list with the rows, each item carrying its row's id; with `none`, a first item "..."
// carrying id 0 comes before them and is selected.
void fillCombo(QComboBox& box, const std::vector<ChoiceRow>& rows, bool none = false);
// Selects the item carrying the id; nothing selected when none does.
void selectById(QComboBox& box, int id);
// Selects the first item showing exactly the text; nothing selected when none does.
void selectByText(QComboBox& box, const QString& text);
// The id of the selected item; 0 when nothing is selected.
int selectedId(const QComboBox& box);
// Selects the group and refills the subgroup list with that group's subgroups, selecting the subgroup
// (none for -1).
void selectGroupAndSubgroup(db::Transaction& tr, QComboBox& groups, QComboBox& subgroups, int groupId,
                            int subgroupId);

} // namespace velmora::backoffice
