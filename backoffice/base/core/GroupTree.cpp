/*
 * Reads and edits the two-level tree of stock groups kept in TBL_GROUP. children lists one level
 * at a time, and placedUnder gives the position columns a new node needs besides what the editor
 * writes. removeSubgroup applies the tree's own rules and then passes the delete to the shared
 * MasterTable, which checks the references and that the row is unchanged.
 */
#include "backoffice/base/core/GroupTree.h"

#include "db/Statement.h"

namespace velmora::backoffice {

const MasterTableDef& groupsPage() {
    static const MasterTableDef def{
        .table = "TBL_GROUP",
        .title = "Групи",
        .editorCaption = "Групи",
        .fields = {{.name = "FLD_NAME", .caption = "Наименование", .maxLength = 64, .upperCase = true},
                   {.name = "FLD_TYPE",
                    .caption = "Тип",
                    .kind = MasterField::Kind::Choice,
                    .choices = {"Стоки / Рецепти", "Стоки", "Рецепти"}}},
        .references = {{"TBL_STOKI", "FLD_SUBGROUP", "стоки"}},
    };
    return def;
}

std::vector<GroupNode> GroupTree::children(int parent) const {
    // Ordering by FLD_ID after FLD_NAME keeps nodes with equal names in a fixed order from one
    // read to the next.
    db::Statement select(m_tr, "select FLD_ID, FLD_PARENT, FLD_NAME, FLD_TYPE from TBL_GROUP "
                               "where FLD_PARENT = ? order by FLD_NAME, FLD_ID");
    select.open(parent);
    std::vector<GroupNode> nodes;
    while (select.fetch())
        nodes.push_back({select.get<std::int32_t>("FLD_ID"), select.get<std::int32_t>("FLD_PARENT"),
                         select.get<std::string>("FLD_NAME"), select.get<std::int32_t>("FLD_TYPE")});
    return nodes;
}

MasterRecord GroupTree::placedUnder(int parent) {
    // FLD_LEVEL follows from the parent alone: placedUnder(0) gives a group at level 0, and
    // placedUnder(5) gives a subgroup of group 5 at level 1; FLD_COUNT starts at 0.
    return {{"FLD_PARENT", parent}, {"FLD_LEVEL", parent == 0 ? 0 : 1}, {"FLD_COUNT", 0}};
}

void GroupTree::removeSubgroup(int id) {
    // The row is loaded before the checks so that the delete can name every value as loaded; load
    // itself throws SaveConflict when the row is already gone.
    const MasterRecord loaded = m_rows.load(id);
    if (db::query1(m_tr, "select FLD_PARENT from TBL_GROUP where FLD_ID = ?", id)
            .get<std::int32_t>("FLD_PARENT") == 0)
        throw SaveRefused("Root Node can not be deleted!");
    if (db::query01(m_tr, "select first 1 1 as CHILD from TBL_GROUP where FLD_PARENT = ?", id))
        throw SaveRefused("This Node has Children!");
    // MasterTable::remove still refuses a subgroup that a TBL_STOKI row names in FLD_SUBGROUP, and
    // one that another session changed since the load.
    m_rows.remove(id, loaded);
}

} // namespace velmora::backoffice
