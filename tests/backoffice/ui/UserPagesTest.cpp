/*
 * Exercises the back-office user pages against the demo database: the rights grid on its own, the
 * users and document-kinds editors run through a MasterPage, the counters page with its editor,
 * and the combo-filling helpers. Each editor is driven by a handler registered with
 * whenEditorOpens or whenDialogOpens before the button that opens it is clicked. Results are read
 * back with queries on the same transaction. Messages the page would show land in the scripted
 * prompter, so the tests check them there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "backoffice/base/core/Counters.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/base/ui/MasterPage.h"
#include "backoffice/base/ui/RightsGrid.h"
#include "backoffice/masterdata/ui/CountersPage.h"
#include "components/DataGrid.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/EditorDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::clickSave;
using velmora::test::retype;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDatabase;
using velmora::test::whenDialogOpens;
using velmora::test::whenEditorOpens;

namespace {

// Double-clicks the middle of a cell of the rights grid, as the manager does.
void doubleClickCell(RightsGrid& grid, int right, int column) {
    const QPoint cell = grid.visualRect(grid.model()->index(right, column)).center();
    // The view takes a double-click only on the cell its first press landed on.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
}

// Reads row by row, so the list holds all columns of right 0, then right 1, and so on; 16 rights
// by 5 columns give the 80 entries checked below.
QStringList cells(const RightsGrid& grid) {
    QStringList shown;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            shown << grid.item(r, c)->text();
    return shown;
}

class UserPagesTest : public ::testing::Test {
protected:
    void chooseRow(QWidget& page, int row) {
        // Precondition: the page holds a DataGrid; the first one findChild returns is used.
        auto& grid = *page.findChild<components::DataGrid*>();
        grid.view().setCurrentIndex(grid.model()->index(row, 0));
    }

    // The demo content supplies the rows the tests look up, such as document kind 1, group 1 and
    // subgroup 10.
    TestDatabase file{TestDatabase::Content::Demo};
    db::Database database = file.connect();
    db::Transaction tr{database};
    ScriptedPrompter prompter;
};

} // namespace

TEST(RightsGridTest, ADoubleClickTurnsACellOverAndTheGridGoesToTheStringAndBack) {
    RightsGrid grid;
    grid.resize(500, 600);
    grid.show();
    // Waits until the window is exposed, so cell geometry is laid out before the clicks are aimed
    // at cell centres.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.verticalHeaderItem(0)->text(), "Разписки");
    EXPECT_EQ(grid.verticalHeaderItem(15)->text(), "Архивиране");
    EXPECT_EQ(grid.horizontalHeaderItem(4)->text(), "Пт");
    // 16 rights times 5 columns, all starting at "0".
    EXPECT_EQ(cells(grid), QStringList(80, "0"));

    const struct {
        int right, column;
    } clicks[] = {{0, 0}, {3, 4}, {13, 0}, {13, 2}, {15, 1}, {3, 4}}; // the last one turns (3, 4) back
    for (const auto& c : clicks)
        doubleClickCell(grid, c.right, c.column);
    EXPECT_EQ(grid.item(0, 0)->text(), "1");
    EXPECT_EQ(grid.item(3, 4)->text(), "0");
    EXPECT_EQ(grid.item(13, 2)->text(), "1");
    const UserRights rights = grid.rights();
    EXPECT_EQ(rights.value(UserRights::Receipts), 1);
    EXPECT_EQ(rights.value(UserRights::Deliveries), 0);
    // Each column c adds 2^c to its right's value: row 13 was clicked in columns 0 and 2, giving 1
    // + 4 = 5, row 15 in column 1 gives 2, and row 0 in column 0 gives 1.
    EXPECT_EQ(rights.value(UserRights::Nomenclature), 1 + 4);
    EXPECT_EQ(rights.value(UserRights::Archiving), 2);

    RightsGrid again;
    // A round trip through the encoded string: a grid filled from the decoded value must show
    // exactly the same 80 cells.
    again.setRights(UserRights::decode(rights.encode()));
    EXPECT_EQ(cells(again), cells(grid));
}

TEST_F(UserPagesTest, TheUsersEditorMasksThePasswordRefusesAShortOneAndSavesTheRights) {
    MasterPage page(tr, usersPage(), prompter);
    page.show();
    // Registered before new is clicked; the handler runs while the editor is open, so its checks
    // see the editor's live state.
    whenEditorOpens([&](MasterEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), "Потребители");
        auto* tabs = editor.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), "Данни");
        EXPECT_EQ(tabs->tabText(1), "Права");
        auto* password = qobject_cast<QLineEdit*>(editor.control("FLD_PASSWORD"));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        retype(editor.control("FLD_NAME"), "Склад");
        retype(editor.control("FLD_SNAME"), "sklad");
        // Three characters is one short of four, so the first save is refused with a message and
        // the editor stays open.
        retype(password, "abc");
        auto* grid = qobject_cast<RightsGrid*>(editor.control("FLD_RIGHTS"));
        grid->toggle(UserRights::Stock, 0);
        clickSave(editor);
        EXPECT_TRUE(editor.isVisible()); // kept open for a longer password
        retype(password, "abcd");
        clickSave(editor);
        EXPECT_FALSE(editor.isVisible());
    });
    page.button("new")->click();
    // Only the refused first save leaves a message; the second save adds none.
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{"Паролата е по малка от 4 символа"}));
    const auto row = db::query1(tr, "select FLD_ID, FLD_SNAME, FLD_RIGHTS, FLD_PASSWORD from TBL_USERS "
                                    "where FLD_TYPE = 0 and FLD_NAME = 'Склад'");
    EXPECT_EQ(row.get<std::string>("FLD_SNAME"), "SKLAD");
    EXPECT_TRUE(UserRights::decode(row.get<std::string>("FLD_RIGHTS")).has(UserRights::Stock));
    EXPECT_FALSE(UserRights::decode(row.get<std::string>("FLD_RIGHTS")).has(UserRights::Sales));
    // The stored password value is kept so it can be compared after an edit that leaves the box
    // empty.
    const std::string hash = row.get<std::string>("FLD_PASSWORD");

    // Opened again: the password box is empty, the grid shows the right; saved so, the password stays.
    for (int r = 0; r < page.grid().model()->rowCount(); ++r)
        if (page.grid().model()->index(r, 0).data().toString() == "Склад") chooseRow(page, r);
    whenEditorOpens([&](MasterEditor& editor) {
        // The box opens empty rather than showing the stored value.
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control("FLD_PASSWORD"))->text(), "");
        auto* grid = qobject_cast<RightsGrid*>(editor.control("FLD_RIGHTS"));
        EXPECT_EQ(grid->item(UserRights::Stock, 0)->text(), "1");
        clickSave(editor);
    });
    page.button("edit")->click();
    // Saving with an empty box leaves the stored password unchanged instead of overwriting it.
    EXPECT_EQ(db::query1(tr, "select FLD_PASSWORD from TBL_USERS where FLD_ID = ? and FLD_TYPE = 0",
                         row.get<int>("FLD_ID"))
                  .get<std::string>("FLD_PASSWORD"),
              hash);
}

TEST_F(UserPagesTest, TheDocumentKindsEditorOffersTheCountersAndThePriceOnlyForSales) {
    MasterPage page(tr, documentKindsPage(), prompter);
    page.show();
    // Column 4 shows the kind's type as text; the later query on FLD_ID = 1 reads back the row
    // edited here.
    EXPECT_EQ(page.grid().model()->index(0, 4).data().toString(), "доставки");
    chooseRow(page, 0);
    whenEditorOpens([&](MasterEditor& editor) {
        // A child widget reports isVisible only while its window is shown, so the editor is shown
        // before the price box is checked.
        editor.show();
        auto* counters = qobject_cast<QComboBox*>(editor.control("FLD_COUNTER"));
        EXPECT_EQ(counters->currentText(), "INVOICE_COUNTER_GEN");
        EXPECT_GE(counters->findText("SELL_NOTE_COUNTER_GEN"), 0);
        auto* type = qobject_cast<QComboBox*>(editor.control("FLD_TYPE"));
        QWidget* price = editor.control("FLD_PRICE");
        EXPECT_FALSE(price->isVisible()); // a delivery kind
        // Type index 1 shows the price box and index 0 hides it again, straight away and without a
        // save.
        type->setCurrentIndex(1);
        EXPECT_TRUE(price->isVisible());
        type->setCurrentIndex(0);
        EXPECT_FALSE(price->isVisible());
        // Switched to another generator so the save has a change to write, which is read back
        // below from TBL_DOCS.
        counters->setCurrentIndex(counters->findText("DOST_COUNTER_GEN"));
        clickSave(editor);
    });
    page.button("edit")->click();
    EXPECT_EQ(
        db::query1(tr, "select FLD_COUNTER from TBL_DOCS where FLD_ID = 1").get<std::string>("FLD_COUNTER"),
        "DOST_COUNTER_GEN");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(UserPagesTest, TheCountersPageListsTheGeneratorsAndMakesANewOne) {
    CountersPage page(tr, prompter);
    page.show();
    // Finds the generator by name in column 0 and returns column 1; "missing" makes a failed
    // lookup visible in the comparison message.
    const auto valueOf = [&](const QString& name) -> QString {
        auto* model = page.grid().model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == name) return model->index(r, 1).data().toString();
        return "missing";
    };
    // The page lists the generator's current value as the database reports it.
    EXPECT_EQ(valueOf("DOST_COUNTER_GEN"), QString::number(db::currentValue(tr, "DOST_COUNTER_GEN")));

    whenDialogOpens<CounterEditor>([&](CounterEditor& editor) {
        // A name starting with a digit is refused with one message, the only one the test expects.
        retype(editor.nameEdit(), "1BAD");
        clickSave(editor);
        EXPECT_TRUE(editor.isVisible()); // a name the rules refuse: kept open
        // Typed in lower case and listed in capitals, with 41 as the starting value.
        retype(editor.nameEdit(), "doc_year_gen");
        retype(editor.valueEdit(), "41");
        clickSave(editor);
        EXPECT_FALSE(editor.isVisible());
    });
    page.button("new")->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(valueOf("DOC_YEAR_GEN"), "41");
}

TEST(ComboFillTest, TheListCarriesIdsAndOptionallyStartsWithThreeDots) {
    QComboBox box;
    const std::vector<ChoiceRow> rows{{"Кухня", 7}, {"Бар", 3}, {"Бар", 9}};
    // true puts "..." with id 0 in front, so three rows give four entries and the dots are
    // current.
    fillCombo(box, rows, true);
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.currentText(), "...");
    EXPECT_EQ(selectedId(box), 0);
    // Index 3, because the dots take index 0 and id 9 is the third row.
    selectById(box, 9);
    EXPECT_EQ(box.currentIndex(), 3);
    selectByText(box, "Бар");
    EXPECT_EQ(selectedId(box), 3); // the first of that text
    // An unknown id clears the selection to -1, and selectedId then reports 0, the same as for the
    // dots.
    selectById(box, 42);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(selectedId(box), 0);

    // Refilling replaces the old entries; without the flag there are just the three rows and
    // nothing is selected.
    fillCombo(box, rows);
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(UserPagesTest, ChoosingAGroupRefillsItsSubgroupsAndSelectsTheOneAsked) {
    QComboBox groups, subgroups;
    // The groups box starts on "...", and the subgroups box is filled only by
    // selectGroupAndSubgroup.
    fillCombo(groups, choiceRows(tr, ChoiceList::Groups), true);
    EXPECT_EQ(groups.currentText(), "...");
    // In the demo data, group id 1 is НАПИТКИ with five subgroups, and id 10 is БИРА among them.
    selectGroupAndSubgroup(tr, groups, subgroups, 1, 10);
    EXPECT_EQ(groups.currentText(), "НАПИТКИ");
    EXPECT_EQ(subgroups.count(), 5);
    EXPECT_EQ(subgroups.currentText(), "БИРА");
    EXPECT_EQ(selectedId(subgroups), 10);

    // Subgroup -1 matches none, so the subgroups stay listed with nothing selected.
    selectGroupAndSubgroup(tr, groups, subgroups, 1, -1);
    EXPECT_EQ(subgroups.currentIndex(), -1);
    selectGroupAndSubgroup(tr, groups, subgroups, 0, 10); // "...": no group, so no subgroups
    EXPECT_EQ(groups.currentText(), "...");
    EXPECT_EQ(subgroups.count(), 0);
}
