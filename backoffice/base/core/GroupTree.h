#pragma once

#include <string>
#include <vector>

#include "backoffice/base/core/MasterTable.h"

namespace velmora::backoffice {

// One node of the stock groups' tree: a group (parent 0) or one of its subgroups.
struct GroupNode {
    int id = 0;
    int parent = 0;
    std::string name;
    int type = 0; // 0 goods and recipes, 1 goods, 2 recipes
};

// What the group editor writes: the name (in capitals) and the type.
const MasterTableDef& groupsPage();

// The two-level tree of stock groups in TBL_GROUP: groups have FLD_PARENT 0, a subgroup its group's id.
// New nodes and renames go through the editor's MasterTable (written on the row as loaded); only a
// subgroup that nothing uses can be deleted.
class GroupTree {
public:
    explicit GroupTree(db::Transaction& tr) : m_tr(tr), m_rows(tr, groupsPage()) {}

    // The nodes under a parent (0: the groups), by name.
    std::vector<GroupNode> children(int parent) const;
    // The table the editor adds to and edits.
    MasterTable& rows() { return m_rows; }
    // The columns a new node under `parent` is inserted with besides the editor's.
    static MasterRecord placedUnder(int parent);
    // Deletes a subgroup. Refused: a group ("Root Node can not be deleted!"), a node with subgroups ("This
    // Node has Children!"), a subgroup that stock items use; SaveConflict when another session changed it.
    void removeSubgroup(int id);

private:
    db::Transaction& m_tr;
    MasterTable m_rows;
};

} // namespace velmora::backoffice
