#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "backoffice/masterdata/core/NomenclaturePages.h"
#include "backoffice/masterdata/ui/MasterPage.h"
#include "components/DataGrid.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/DialogDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::clickSave;
using velmora::test::retype;
using velmora::test::ScriptedPrompter;
using velmora::test::whenOpens;
using velmora::test::TestDatabase;

namespace {

class MasterPageTest : public ::testing::Test {
protected:
    std::string standName(int id) {
        return db::query1(tr, "select FLD_NAME from TBL_STANDS where FLD_ID = ?", id).get<std::string>("FLD_NAME");
    }
    void chooseRow(int row) { page.grid().view().setCurrentIndex(page.grid().model()->index(row, 0)); }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    ScriptedPrompter prompter;
    MasterPage page{tr, standsPage(), prompter};
};

} // namespace

TEST_F(MasterPageTest, TheStandsPageAddsEditsAndDeletesAStandFromItsButtons) {
    page.show();
    bool opened = false;
    whenOpens<MasterEditor>([](MasterEditor&) {}, &opened);
    page.button("edit")->click(); // an empty list: nothing to edit
    QApplication::processEvents(); // the look for an editor runs now, and finds none
    EXPECT_FALSE(opened);

    whenOpens<MasterEditor>([](MasterEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), "Щанд");
        retype(editor.control("FLD_NAME"), "Бар");
        qobject_cast<QComboBox*>(editor.control("FLD_PORT_TYPE"))->setCurrentIndex(1);
        retype(editor.control("FLD_PORT"), "COM2");
        clickSave(editor);
        EXPECT_FALSE(editor.isVisible());
    }, &opened);
    page.button("new")->click();
    ASSERT_TRUE(opened);
    ASSERT_EQ(page.grid().model()->rowCount(), 1);
    EXPECT_EQ(page.grid().model()->index(0, 0).data().toString(), "Бар");
    const auto stored = db::query1(tr, "select FLD_ID, FLD_PORT_TYPE, FLD_PORT from TBL_STANDS");
    const int id = stored.get<std::int32_t>("FLD_ID");
    EXPECT_EQ(stored.get<std::int32_t>("FLD_PORT_TYPE"), 1);
    EXPECT_EQ(stored.get<std::string>("FLD_PORT"), "COM2");

    // Edited from a double-click on the row; the editor shows what is stored.
    chooseRow(0);
    whenOpens<MasterEditor>([](MasterEditor& editor) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control("FLD_NAME"))->text(), "Бар");
        EXPECT_EQ(qobject_cast<QComboBox*>(editor.control("FLD_PORT_TYPE"))->currentIndex(), 1);
        retype(editor.control("FLD_NAME"), "Кухня");
        clickSave(editor);
    });
    emit page.grid().view().doubleClicked(page.grid().model()->index(0, 0));
    EXPECT_EQ(standName(id), "Кухня");
    EXPECT_EQ(page.grid().model()->index(0, 0).data().toString(), "Кухня");
    EXPECT_TRUE(prompter.messages.empty());

    // Deleted after a yes; a no keeps it.
    chooseRow(0);
    prompter.answers = {false, true};
    page.button("delete")->click();
    EXPECT_EQ(page.grid().model()->rowCount(), 1);
    chooseRow(0);
    page.button("delete")->click();
    EXPECT_EQ(page.grid().model()->rowCount(), 0);
    EXPECT_EQ(prompter.questions, (std::vector<std::string>{"Да се изтрие ли „Кухня“?", "Да се изтрие ли „Кухня“?"}));
}

TEST_F(MasterPageTest, AnEditSavedAfterAnotherSessionChangedTheRowIsRefusedAndBothSeeTheOtherValue) {
    const int id = MasterTable(tr, standsPage()).insert({{"FLD_NAME", "Бар"}, {"FLD_PORT_TYPE", 0}, {"FLD_PORT", "LPT1"}});
    page.refresh();
    chooseRow(0);
    whenOpens<MasterEditor>([&](MasterEditor& editor) {
        // Meanwhile another back office renames the stand and commits.
        db::Database other = file.connect();
        db::Transaction otherTr{other};
        db::exec(otherTr, "update TBL_STANDS set FLD_NAME = 'Бар 2' where FLD_ID = ?", id);
        otherTr.commit();
        retype(editor.control("FLD_NAME"), "Кухня");
        clickSave(editor);
        EXPECT_FALSE(editor.isVisible());
    });
    page.button("edit")->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("променен"), std::string::npos) << prompter.messages[0];
    EXPECT_EQ(standName(id), "Бар 2");
    EXPECT_EQ(page.grid().model()->index(0, 0).data().toString(), "Бар 2");

    // A number the editor cannot read keeps it open with the reason; nothing is written.
    MasterPage discounts(tr, discountsPage(), prompter);
    whenOpens<MasterEditor>([](MasterEditor& editor) {
        retype(editor.control("FLD_SUMA"), "10x");
        clickSave(editor);
        EXPECT_TRUE(editor.isVisible());
    });
    discounts.button("new")->click();
    EXPECT_EQ(prompter.messages.back(), "„Сума“: въведете число.");
    EXPECT_EQ(discounts.grid().model()->rowCount(), 0);
}
