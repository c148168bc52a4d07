#pragma once

// The page of the stock groups and subgroups as a tree.
#include <QWidget>

#include <optional>

#include "backoffice/base/core/GroupTree.h"
#include "backoffice/base/core/Prompter.h"

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora::backoffice {

// "Групи": the stock groups and their subgroups as a tree. A right click offers what fits where it lands:
// on empty space "Нова група"; on a group "Нова подгрупа" and "Преименуване"; on a subgroup
// "Преименуване" and "Изтриване". A change rebuilds only the level it touched, so the rest of the tree
// stays open as it was.
class TPageSystemGroup : public QWidget {
    Q_OBJECT
public:
    TPageSystemGroup(db::Transaction& tr, Prompter& prompter, QWidget* parent = nullptr);

    // Reads the whole tree again.
    void refresh();
    // The menu of a right click on the item (nullptr: empty space); the caller shows it and deletes it.
    QMenu* menuFor(QTreeWidgetItem* item);
    QTreeWidget& tree() const { return *m_tree; }

private:
    // Opens the group editor; `id` empty adds a node under `parent`. Returns the node saved.
    std::optional<int> runEditor(std::optional<int> id, int parent);
    void addGroup();
    void addSubgroup(QTreeWidgetItem* group);
    void rename(QTreeWidgetItem* item);
    void deleteSubgroup(QTreeWidgetItem* subgroup);
    // Reads the subgroups of a group again and selects `current` among them when given.
    void rebuildChildren(QTreeWidgetItem* group, std::optional<int> current = std::nullopt);
    void select(std::optional<int> id);

    GroupTree m_groups;
    Prompter& m_prompter;
    QTreeWidget* m_tree;
};

} // namespace velmora::backoffice
