/*
 * Drives the system-group tree page through its right-click menu against a fresh test database.
 * The fixture builds the page on one transaction and a scripted prompter. menuAt reads the
 * captions a menu would offer, and choose triggers one entry while a handler fills in and saves
 * any editor that entry opens. Groups are found by their shown text, which the tree shows in
 * capitals. The single test walks through creating groups and subgroups, renaming and deleting,
 * and after each tree change it checks the expanded state and the current item.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <memory>

#include "backoffice/masterdata/ui/TPageSystemGroup.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/EditorDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using namespace velmora::test;

namespace {

class TPageSystemGroupTest : public ::testing::Test {
protected:
    // The captions of the right-click menu on the item (nullptr: empty space).
    QStringList menuAt(QTreeWidgetItem* item) {
        // page.menuFor hands back a menu that this helper owns, and the unique_ptr deletes it once
        // the captions are read.
        const std::unique_ptr<QMenu> menu(page.menuFor(item));
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        return captions;
    }
    // Chooses a menu entry; an editor it opens gets the name typed and saved.
    void choose(QTreeWidgetItem* item, const QString& entry, const QString& typedName = {},
                QString* editorCaption = nullptr) {
        // The handler is registered before the entry is triggered, so it is already in place when
        // the entry opens an editor.
        whenEditorOpens([=](MasterEditor& editor) {
            if (editorCaption)
                *editorCaption = editor.windowTitle();
            retype(editor.control("FLD_NAME"), typedName);
            clickSave(editor);
        });
        const std::unique_ptr<QMenu> menu(page.menuFor(item));
        for (QAction* action : menu->actions())
            if (action->text() == entry)
                return action->trigger();
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }
    QTreeWidgetItem* group(const QString& name) {
        // findItems without Qt::MatchRecursive looks only at top-level items, so this finds groups
        // but not subgroups, which the test reaches through child().
        const auto found = page.tree().findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    static QStringList childrenOf(QTreeWidgetItem* item) {
        QStringList names;
        // A null item yields an empty list, so a missing group shows up as a failed comparison
        // instead of a crash.
        for (int i = 0; item && i < item->childCount(); ++i)
            names << item->child(i)->text(0);
        return names;
    }

    // Members are built in declaration order: the database file, a connection to it, one
    // transaction over it, the prompter, and then the page that uses both the transaction and the
    // prompter.
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    ScriptedPrompter prompter;
    TPageSystemGroup page{tr, prompter};
};

} // namespace

TEST_F(TPageSystemGroupTest, TheRightClickMenuBuildsTheTreeAndANewSubgroupLeavesTheRestOpen) {
    page.show();
    EXPECT_EQ(menuAt(nullptr), QStringList{"Нова група"});
    QString caption;
    choose(nullptr, "Нова група", "напитки", &caption);
    EXPECT_EQ(caption, "Нова група");
    choose(nullptr, "Нова група", "храна");
    // The names were typed in lower case and come back in capitals, so the tree is searched for
    // the capitalised form.
    ASSERT_NE(group("НАПИТКИ"), nullptr);
    ASSERT_NE(group("ХРАНА"), nullptr);
    EXPECT_EQ(menuAt(group("НАПИТКИ")), (QStringList{"Нова подгрупа", "Преименуване"}));

    choose(group("ХРАНА"), "Нова подгрупа", "салати", &caption);
    EXPECT_EQ(caption, "Нова подгрупа");
    choose(group("НАПИТКИ"), "Нова подгрупа", "бира");
    // Opened by hand before the next add, to check that adding a subgroup under another group does
    // not collapse this one.
    group("ХРАНА")->setExpanded(true);
    choose(group("НАПИТКИ"), "Нова подгрупа", "вино");
    // The new subgroup is in sight and chosen; the other group stays open as it was.
    EXPECT_EQ(childrenOf(group("НАПИТКИ")), (QStringList{"БИРА", "ВИНО"}));
    EXPECT_TRUE(group("НАПИТКИ")->isExpanded());
    EXPECT_TRUE(group("ХРАНА")->isExpanded());
    EXPECT_EQ(page.tree().currentItem()->text(0), "ВИНО");

    QTreeWidgetItem* wine = group("НАПИТКИ")->child(1);
    EXPECT_EQ(menuAt(wine), (QStringList{"Преименуване", "Изтриване"}));
    choose(wine, "Преименуване", "ракия");
    EXPECT_EQ(childrenOf(group("НАПИТКИ")), (QStringList{"БИРА", "РАКИЯ"}));
    choose(group("ХРАНА"), "Преименуване", "основни");
    EXPECT_NE(group("ОСНОВНИ"), nullptr);
    EXPECT_TRUE(group("ОСНОВНИ")->isExpanded()); // a whole-tree rebuild keeps open groups open
    EXPECT_TRUE(group("НАПИТКИ")->isExpanded());

    // A subgroup a stock item uses stays, with the reason; an unused one goes after a yes.
    const int beer = group("НАПИТКИ")->child(0)->data(0, Qt::UserRole).toInt();
    db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_NAME, FLD_SUBGROUP) values (1, 'Пиво', ?)", beer);
    // Commits the stock row while keeping the transaction open for the page's further work.
    tr.commitRetaining();
    // There is one answer per delete, in order: the first delete gets yes and is still refused for
    // the stock use, the second gets no, and the third gets yes.
    prompter.answers = {true, false, true};
    choose(group("НАПИТКИ")->child(0), "Изтриване");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "Записът се използва от стоки и не може да бъде изтрит.");
    choose(group("НАПИТКИ")->child(1), "Изтриване"); // answered no
    EXPECT_EQ(childrenOf(group("НАПИТКИ")), (QStringList{"БИРА", "РАКИЯ"}));
    choose(group("НАПИТКИ")->child(1), "Изтриване");
    EXPECT_EQ(childrenOf(group("НАПИТКИ")), QStringList{"БИРА"});
    EXPECT_EQ(prompter.questions.back(), "Да се изтрие ли „РАКИЯ“?");
    // Left are НАПИТКИ, ОСНОВНИ, БИРА and САЛАТИ, two groups and two subgroups, so four rows in
    // the one table.
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_GROUP").get<std::int32_t>("N"), 4);
}
