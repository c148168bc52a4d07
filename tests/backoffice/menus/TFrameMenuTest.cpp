/*
 * Drives the menu frame and its line editor the way a user would: buttons found by object name, F3
 * and F6 on the grid view, and the editor's own fields. The editor is modal, so whenEditorOpens
 * must be called before the click or key that opens it; its timer work then runs inside the
 * dialog's event loop. The frame reports through a ScriptedPrompter that records messages and
 * questions instead of showing them. The frame is also given a stock chooser that always answers
 * item 61. Database checks read through the frame's own transaction.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "backoffice/menus/ui/TFrameMenu.h"
#include "components/DataGrid.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/EditorDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::retype;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDatabase;

namespace {

// Passed as the user, as in the core tests.
constexpr int Manager = 4;

// Works in the line editor as soon as it is up; an editor left open is cancelled so the test never hangs.
void whenEditorOpens(std::function<void(TDlgEditMenu&)> work, bool* leftOpen = nullptr) {
    // A zero timeout queues the work for the next pass of the event loop, which is the loop the
    // modal editor runs once it is shown. The ASSERT only leaves this lambda. After work, leftOpen
    // records whether the editor is still visible, and a visible editor is rejected so its exec
    // returns.
    QTimer::singleShot(0, [=] {
        auto* editor = qobject_cast<TDlgEditMenu*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        work(*editor);
        if (leftOpen)
            *leftOpen = editor->isVisible();
        if (editor->isVisible())
            editor->reject();
    });
}

class TFrameMenuTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo};
    db::Database db = file.connect();
    db::Transaction tr{db};
    ScriptedPrompter prompter;
    // The last argument is the stock chooser the editor's choose button calls; it always answers
    // item 61.
    TFrameMenu frame{tr, prompter, 4, Manager, [] { return std::optional<int>(61); }};

    QAbstractItemModel& rows() { return *frame.grid().model(); }
    // The row showing a code; -1 when none does.
    int rowOf(const QString& code) {
        // The model may load rows in batches, so every remaining row is fetched before column 0 is
        // searched for the code.
        while (rows().canFetchMore({}))
            rows().fetchMore({});
        for (int r = 0; r < rows().rowCount(); ++r)
            if (rows().index(r, 0).data().toString() == code)
                return r;
        return -1;
    }
    // Reads the foreground colour of the name column, which is red for lines that link no item.
    QColor textColour(int row) { return rows().index(row, 1).data(Qt::ForegroundRole).value<QColor>(); }
    // Buttons are looked up by object name, such as "new", "delete", "newMenu" and "copyMenu".
    void click(const char* name) { frame.findChild<QPushButton*>(name)->click(); }
    int menuLines(int menu) {
        return db::query1(tr, "select count(*) as N from TBL_MENU_ITEMS where FLD_MENU_ID = ?", menu).get<int>("N");
    }
};

TEST_F(TFrameMenuTest, AManagerAddsLinksFiltersAndDeletesLinesOfTheChosenMenu) {
    frame.show();
    // The first menu in name order, sorted by code; every line of the demo sells an item.
    ASSERT_EQ(frame.menuId(), 1);
    // The grid holds as many rows as the menu has in the database, so the first load is complete.
    EXPECT_EQ(rows().rowCount(), menuLines(1));
    EXPECT_EQ(rows().index(0, 0).data().toString(), "0001");
    EXPECT_EQ(rows().index(0, 2).data().toString(), "6.90");
    EXPECT_NE(textColour(0), QColor(Qt::red));

    // A line without a stock item: the next code, listed in red.
    whenEditorOpens([](TDlgEditMenu& editor) {
        // Only the name is typed. The code is left empty and is completed on save.
        retype(editor.nameEdit(), "Куверт");
        velmora::test::clickSave(editor);
    });
    click("new");
    const int cover = rowOf("0095");
    ASSERT_GE(cover, 0) << "the highest demo code is 0094";
    EXPECT_EQ(textColour(cover), QColor(Qt::red));

    // A taken code is told and the editor stays open; a linked item brings its name, stand and price.
    bool leftOpen = false;
    whenEditorOpens(
        [this](TDlgEditMenu& editor) {
            // The taken code 0001 is typed first. Choosing links item 61, which fills in its name
            // and price and locks the stand box. The first save is refused through the prompter
            // with the editor still open. The second save, with 0099, stores the line and closes
            // the editor, so leftOpen ends false.
            retype(editor.pluEdit(), "0001");
            retype(editor.nameEdit(), "Шопска XL");
            editor.findChild<QPushButton*>("choose")->click();
            EXPECT_EQ(editor.stockNameEdit()->text(), "Шопска салата");
            EXPECT_EQ(editor.priceEdit()->text(), "6.90");
            EXPECT_FALSE(editor.standBox()->isEnabled());
            velmora::test::clickSave(editor);
            EXPECT_EQ(prompter.messages.back(), "Съществуващ код");
            retype(editor.pluEdit(), "0099");
            velmora::test::clickSave(editor);
        },
        &leftOpen);
    click("new");
    EXPECT_FALSE(leftOpen);
    const int xl = rowOf("0099");
    ASSERT_GE(xl, 0);
    EXPECT_EQ(rows().index(xl, 1).data().toString(), "Шопска XL");
    EXPECT_NE(textColour(xl), QColor(Qt::red));

    // F3 edits the current line: the disabled flag is a check box.
    frame.grid().view().setCurrentIndex(rows().index(xl, 0));
    whenEditorOpens([](TDlgEditMenu& editor) {
        EXPECT_EQ(editor.pluEdit()->text(), "0099");
        editor.disabledBox()->setChecked(true);
        velmora::test::clickSave(editor);
    });
    QTest::keyClick(&frame.grid().view(), Qt::Key_F3);
    EXPECT_EQ(db::query1(tr, "select FLD_DISABLE from TBL_MENU_ITEMS where FLD_MENU_ID = 1 and FLD_PLU = '0099'")
                  .get<int>("FLD_DISABLE"),
              1);

    // Filters narrow the list; F6 clears them.
    struct Filter {
        QString plu, name;
        bool anywhere;
        int rows;
    } filters[] = {{"001", "", false, 3}, {"", "Кюфтета", false, 2}, {"", "салата", true, 4}, {"0099", "", false, 1}};
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.plu.toStdString() + f.name.toStdString());
        QTest::keyClick(&frame.grid().view(), Qt::Key_F6);
        frame.pluFilter()->setText(f.plu);
        frame.nameFilter()->setText(f.name);
        frame.anywhereBox()->setChecked(f.anywhere);
        EXPECT_EQ(rows().rowCount(), f.rows);
    }
    QTest::keyClick(&frame.grid().view(), Qt::Key_F6);
    EXPECT_TRUE(frame.pluFilter()->text().isEmpty());
    EXPECT_EQ(rows().rowCount(), menuLines(1));

    // "Изтриване" takes the current line without asking.
    frame.grid().view().setCurrentIndex(rows().index(rowOf("0095"), 0));
    click("delete");
    EXPECT_EQ(rowOf("0095"), -1);
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(TFrameMenuTest, ALineChangedOrDeletedByAnotherSessionIsToldAndNotOverwritten) {
    db::Database other = file.connect();
    db::Transaction otherTr{other};
    frame.show();
    frame.grid().view().setCurrentIndex(rows().index(rowOf("0002"), 0));
    bool leftOpen = true;
    whenEditorOpens(
        [&](TDlgEditMenu& editor) {
            retype(editor.nameEdit(), "Овчарска (моя)");
            db::exec(otherTr, "update TBL_MENU_ITEMS set FLD_NAME = 'Овчарска (друга)' where FLD_MENU_ID = 1 and FLD_ID = 2");
            otherTr.commit();
            velmora::test::clickSave(editor);
        },
        &leftOpen);
    QTest::keyClick(&frame.grid().view(), Qt::Key_F3);
    // After the conflict the editor closes, a single message naming the change is shown, and the
    // list shows the other session's name.
    EXPECT_FALSE(leftOpen);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("променен"), std::string::npos) << prompter.messages[0];
    EXPECT_EQ(rows().index(rowOf("0002"), 1).data().toString(), "Овчарска (друга)");

    frame.grid().view().setCurrentIndex(rows().index(rowOf("0003"), 0));
    db::exec(otherTr, "delete from TBL_MENU_ITEMS where FLD_MENU_ID = 1 and FLD_ID = 3");
    otherTr.commit();
    QTest::keyClick(&frame.grid().view(), Qt::Key_F3);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_NE(prompter.messages[1].find("изтрит"), std::string::npos) << prompter.messages[1];
    EXPECT_EQ(rowOf("0003"), -1);
}

TEST_F(TFrameMenuTest, NewMenusAndCopiesAreChosenAtOnce) {
    // The answers are taken one per question in order: a name for the new menu, a cancel for the
    // first copy, and a name for the second copy.
    std::deque<std::optional<std::string>> names{"Обедно меню", std::nullopt, "Абв копие"};
    frame.setNameQuestion([&](const QString&, const QString&) {
        auto name = names.front();
        names.pop_front();
        return name;
    });
    const int menusBefore = frame.menuBox()->count();
    click("newMenu");
    EXPECT_EQ(frame.menuBox()->count(), menusBefore + 1);
    // A new menu is chosen at once and lists no lines.
    EXPECT_TRUE(frame.menuBox()->currentText().endsWith("Обедно меню"));
    EXPECT_EQ(rows().rowCount(), 0);
    // Cancelled: nothing added.
    click("copyMenu");
    EXPECT_EQ(frame.menuBox()->count(), menusBefore + 1);

    // Combo items carry the menu id as data, so findData(1) selects menu 1.
    frame.menuBox()->setCurrentIndex(frame.menuBox()->findData(1));
    EXPECT_EQ(rows().rowCount(), menuLines(1));
    click("copyMenu");
    // Items read "id - name", and the copy's id is the frame's menuId once the copy is chosen.
    // Because "Абв" sorts first by name, the copy sits at index 0.
    EXPECT_EQ(frame.menuBox()->currentText(), QString("%1 - Абв копие").arg(*frame.menuId()));
    EXPECT_EQ(frame.menuBox()->currentIndex(), 0); // first in name order
    EXPECT_EQ(rows().rowCount(), menuLines(1));
}

TEST(TFrameMenuWithoutMenusTest, NewAsksToChooseAMenuAndTheListStaysEmpty) {
    // A schema-only database has no menus, so the frame starts with no menu chosen and an empty
    // stock chooser.
    TestDatabase file{TestDatabase::Content::Schema};
    db::Database db = file.connect();
    db::Transaction tr{db};
    ScriptedPrompter prompter;
    TFrameMenu frame{tr, prompter, 4, Manager, {}};
    frame.findChild<QPushButton*>("new")->click();
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Изберете меню."});
    EXPECT_EQ(frame.grid().model()->rowCount(), 0);
    EXPECT_FALSE(frame.menuId());
}

} // namespace

// A short code is shown completed as soon as it is left, and stored as shown.
TEST_F(TFrameMenuTest, TheEditorShowsTheCodeAShortOneBecomes) {
    // Each typed code becomes the shown code when the code field is left. Codes 30 and 7 get the
    // digits 001 appended. Code 00 becomes 0006 in the demo's first menu. The taken code 0042
    // stays as typed.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"30", "3001"}, {"7", "7001"}, {"00", "0006"}, {"0042", "0042"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The editor is built directly for a new line of menu 1 with no parent, and save is called
        // without the frame.
        TDlgEditMenu editor(tr, prompter, 1, std::nullopt, 4, Manager, nullptr);
        retype(editor.pluEdit(), c.typed);
        // editingFinished is emitted by hand because the field never has focus to lose in this
        // test.
        emit editor.pluEdit()->editingFinished();
        EXPECT_EQ(editor.pluEdit()->text().toStdString(), c.shown);
        // A save of a taken code would be refused with a message, which the final check expects
        // not to see.
        if (std::string(c.typed) == "0042") continue; // taken: told by "Запис"
        retype(editor.nameEdit(), QString("Ред ") + c.typed);
        editor.save();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(db::query1(tr, "select FLD_NAME from TBL_MENU_ITEMS where FLD_MENU_ID = 1 and FLD_PLU = ?",
                             std::string(c.shown))
                      .get<std::string>("FLD_NAME"),
                  std::string("Ред ") + c.typed);
    }
    EXPECT_TRUE(prompter.messages.empty());
}
