/*
 * Shows a two-level tree from GroupTree. Children of node 0 are the groups, and their children are
 * the subgroups. Each item keeps its node id in Qt::UserRole. A right click builds a menu through
 * menuFor, and each action runs the editor or a removal and then rebuilds only the level it
 * touched. refresh rebuilds the whole tree but keeps the expanded groups expanded.
 */
#include "backoffice/masterdata/ui/TPageSystemGroup.h"

#include <QMenu>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/MasterPage.h"

namespace velmora::backoffice {

namespace {

constexpr int IdRole = Qt::UserRole;

// An item without stored data reads as 0.
int idOf(const QTreeWidgetItem* item) {
    return item->data(0, IdRole).toInt();
}

QTreeWidgetItem* itemFor(const GroupNode& node) {
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(node.name)});
    item->setData(0, IdRole, node.id);
    return item;
}

} // namespace

TPageSystemGroup::TPageSystemGroup(db::Transaction& tr, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_groups(tr), m_prompter(prompter), m_tree(new QTreeWidget) {
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
            guard(m_prompter, [this](const QPoint& at) {
                // menuFor returns a menu the caller owns. It is deleted as soon as exec returns,
                // after any action has run.
                QMenu* menu = menuFor(m_tree->itemAt(at));
                menu->exec(m_tree->viewport()->mapToGlobal(at));
                delete menu;
            }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    refresh();
}

void TPageSystemGroup::refresh() {
    try {
        // The ids are gathered before clear, because clear deletes the items that carry them.
        QSet<int> open; // the groups open now stay open
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            if (m_tree->topLevelItem(i)->isExpanded()) open.insert(idOf(m_tree->topLevelItem(i)));
        m_tree->clear();
        for (const GroupNode& group : m_groups.children(0)) {
            QTreeWidgetItem* item = itemFor(group);
            m_tree->addTopLevelItem(item);
            // Subgroups are read for every group, so the tree is always exactly two levels deep.
            for (const GroupNode& subgroup : m_groups.children(group.id))
                item->addChild(itemFor(subgroup));
            item->setExpanded(open.contains(group.id));
        }
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
}

QMenu* TPageSystemGroup::menuFor(QTreeWidgetItem* item) {
    auto* menu = new QMenu(this);
    // Each action catches and shows its own exception, inside guard as well.
    const auto offer = [&](const QString& caption, auto run) {
        connect(menu->addAction(caption), &QAction::triggered, this, guard(m_prompter, [this, run] {
                    try {
                        run();
                    } catch (const std::exception& e) {
                        m_prompter.message(e.what());
                    }
                }));
    };
    // The offers follow where the click landed: empty space, a top-level group, or a subgroup.
    if (!item) {
        offer(tr("Нова група"), [this] { addGroup(); });
    } else if (!item->parent()) {
        offer(tr("Нова подгрупа"), [this, item] { addSubgroup(item); });
        offer(tr("Преименуване"), [this, item] { rename(item); });
    } else {
        offer(tr("Преименуване"), [this, item] { rename(item); });
        offer(tr("Изтриване"), [this, item] { deleteSubgroup(item); });
    }
    return menu;
}

std::optional<int> TPageSystemGroup::runEditor(std::optional<int> id, int parent) {
    MasterEditor editor(m_groups.rows(), m_prompter, id, this, GroupTree::placedUnder(parent));
    editor.setWindowTitle(parent == 0 ? tr("Нова група") : tr("Нова подгрупа"));
    // Returns the id the editor reports only when it closed with accept. A cancel or a refused
    // write gives nullopt.
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.id();
}

void TPageSystemGroup::addGroup() {
    const auto added = runEditor(std::nullopt, 0);
    if (!added) return;
    // A new group is top-level, so the whole tree is read again before selecting it.
    refresh();
    select(added);
}

void TPageSystemGroup::addSubgroup(QTreeWidgetItem* group) {
    // Only this group's children are read again, and the new subgroup is selected among them.
    if (const auto added = runEditor(std::nullopt, idOf(group))) rebuildChildren(group, added);
}

void TPageSystemGroup::rename(QTreeWidgetItem* item) {
    QTreeWidgetItem* group = item->parent();
    // The id and the parent are read before the editor runs, because rebuildChildren deletes the
    // item itself.
    const int id = idOf(item);
    runEditor(id, group ? idOf(group) : 0);
    // Saved, or refused because another session changed the node: show it as stored either way.
    if (group) {
        rebuildChildren(group, id);
    } else {
        // A top-level rename changes an item of the top level, so the whole tree is read again.
        refresh();
        select(id);
    }
}

void TPageSystemGroup::deleteSubgroup(QTreeWidgetItem* subgroup) {
    if (!m_prompter.ask("Да се изтрие ли „" + subgroup->text(0).toStdString() + "“?", "Изтриване")) return;
    // The parent is taken before the rebuild deletes the subgroup item.
    QTreeWidgetItem* group = subgroup->parent();
    try {
        m_groups.removeSubgroup(idOf(subgroup));
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
    // Runs even when removal failed, so the level shows what is stored.
    rebuildChildren(group);
}

void TPageSystemGroup::rebuildChildren(QTreeWidgetItem* group, std::optional<int> current) {
    // takeChildren detaches the old items and qDeleteAll frees them. Pointers to them are invalid
    // afterwards.
    qDeleteAll(group->takeChildren());
    for (const GroupNode& subgroup : m_groups.children(idOf(group)))
        group->addChild(itemFor(subgroup));
    // Expanded so the rebuilt level and its selection are visible.
    group->setExpanded(true);
    select(current);
}

void TPageSystemGroup::select(std::optional<int> id) {
    if (!id) return;
    // Walks every item, groups and subgroups, and selects the first one with the id. An id not
    // found leaves the selection as it was.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (idOf(*it) == *id) {
            m_tree->setCurrentItem(*it);
            return;
        }
}

} // namespace velmora::backoffice
