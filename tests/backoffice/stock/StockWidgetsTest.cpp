/*
 * Drives the Qt stock dialogs and page against the demo database: the item card TDlgCartonStoka,
 * the choice dialog TDlgChoiceStoka, and the goods page TPageStoki with its filter dialog.
 * Messages the dialogs would show go to the ScriptedPrompter, and the tests check its list. The
 * context carries the transaction, the prompter, PLU length 6 (as the completed 900001 shows) and
 * the opening-balance switch editBQuan. Most checks compare the widgets with rows read from
 * TBL_STOKI in the same transaction, or with a StockCard on a second connection.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/stock/ui/TDlgCartonStoka.h"
#include "backoffice/stock/ui/TDlgChoiceStoka.h"
#include "backoffice/stock/ui/TDlgFilterStoki.h"
#include "backoffice/stock/ui/TPageStoki.h"
#include "components/DataGrid.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/EditorDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using common::Decimal;
using velmora::test::TestDatabase;

namespace {

// Types letters the way a keyboard does, for letters that QTest cannot turn into key codes.
void typeLetters(QWidget* target, const QString& letters) {
    // Each key event carries the letter as its text with key code 0, so the widget takes it from
    // the event text.
    for (const QChar letter : letters) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(target, &press);
    }
}

class StockWidgetsTest : public ::testing::Test {
protected:
    QLineEdit& edit(TDlgCartonStoka& card, const char* column) {
        // Controls are looked up by column name, and the cast holds only for columns shown in a
        // line edit.
        return *static_cast<QLineEdit*>(card.control(column));
    }
    // Types into a field of the card and leaves it, as the user does.
    void type(TDlgCartonStoka& card, const char* column, const QString& text) {
        // Emitting editingFinished makes the card take the text the way leaving the box would.
        edit(card, column).setText(text);
        emit edit(card, column).editingFinished();
    }
    db::Row stored(int id) {
        return db::query1(tr, "select * from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 0", id);
    }

    TestDatabase file{TestDatabase::Content::Demo};
    db::Database database = file.connect();
    db::Transaction tr{database};
    test::ScriptedPrompter prompter;
    StockContext context{tr, prompter, 6, false, 1};
};

} // namespace

TEST_F(StockWidgetsTest, TheCardShowsAnItemCouplesItsPricesRefusesBadInputAndSaves) {
    const int delivered = 19; // the demo's first delivery brings it
    TDlgCartonStoka card(context, delivered);
    const db::Row before = stored(delivered);
    EXPECT_EQ(edit(card, "FLD_PLU").text().toStdString(), before.get<std::string>("FLD_PLU"));
    EXPECT_EQ(edit(card, "FLD_NAME").text().toStdString(), before.get<std::string>("FLD_NAME"));
    EXPECT_EQ(static_cast<QLabel*>(card.control("FLD_QUAN"))->text().toStdString(),
              before.get<Decimal>("FLD_QUAN").toString(3));
    EXPECT_TRUE(edit(card, "FLD_BQUAN").isReadOnly()); // the opening balance of a stored item stays
    EXPECT_TRUE(card.tabs().isTabEnabled(1));
    ASSERT_GT(card.movement().model()->rowCount(), 0);
    // The last row of the movement list is the delivery, drawn in dark red.
    const QModelIndex delivery = card.movement().model()->index(card.movement().model()->rowCount() - 1, 0);
    EXPECT_EQ(delivery.data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
    card.movement().view().setCurrentIndex(delivery); // the footer shows the running total of the current row
    // Reads the same movement procedure in the same order; the last row fetched holds the running
    // total the footer must show for the current row.
    db::Statement moves(tr, "select FTOTALQUAN from REP_STOCK_MOVE(?) order by FDATA desc, FTYPE");
    moves.open(delivered);
    Decimal lastTotal;
    while (moves.fetch())
        lastTotal = moves.get<Decimal>("FTOTALQUAN");
    EXPECT_EQ(card.movement().footerText(2).toStdString(), lastTotal.toString(3));
    EXPECT_GT(card.vendorPrices().model()->rowCount(), 0);

    type(card, "FLD_DOST_PR", "2");
    type(card, "FLD_NADC", "25");
    EXPECT_EQ(edit(card, "FLD_SELL_PR").text(), "2.50");
    type(card, "FLD_SELL_PR", "3");
    EXPECT_EQ(edit(card, "FLD_NADC").text(), "50.00");
    // "3,5x" is not a number, so one message goes to the prompter and the box goes back to the
    // last accepted 3.00.
    type(card, "FLD_SELL_PR", "3,5x");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "„Пр.цена“: въведете число.");
    EXPECT_EQ(edit(card, "FLD_SELL_PR").text(), "3.00");

    card.save();
    EXPECT_EQ(card.result(), QDialog::Accepted);
    EXPECT_EQ(stored(delivered).get<Decimal>("FLD_SELL_PR"), Decimal::fromString("3"));
    // Saving changes the price but leaves the quantity as it was.
    EXPECT_EQ(stored(delivered).get<Decimal>("FLD_QUAN"), before.get<Decimal>("FLD_QUAN"));
}

TEST_F(StockWidgetsTest, ACardSavedAfterAnotherOrvaneSavedTheItemTellsTheConflictAndClosesWithoutWriting) {
    TDlgCartonStoka card(context, 2);
    db::Database otherOrvane = file.connect();
    db::Transaction otherTr(otherOrvane);
    // A model card on a second connection, with PLU length 6 and user 2, saves the item before the
    // dialog does.
    StockCard other(otherTr, 6, 2);
    other.open(2);
    other.setText("FLD_NAME", "Газирана вода 1 л");
    other.save();

    edit(card, "FLD_NAME").setText("Сода");
    // The save finds the item changed since it was loaded, reports it once and rejects the dialog,
    // and the row keeps the other connection's name.
    card.save();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("променен"), std::string::npos) << prompter.messages[0];
    EXPECT_EQ(card.result(), QDialog::Rejected);
    tr.commit();
    EXPECT_EQ(stored(2).get<std::string>("FLD_NAME"), "Газирана вода 1 л");
}

TEST_F(StockWidgetsTest, ANewCardRefusesATakenCodeAndBecomesTheCardOfTheItemStored) {
    // A new card has the movement tab disabled, and the read-only state of its opening-balance box
    // equals editBQuan.
    for (const bool editBQuan : {false, true}) {
        StockContext settings = context;
        settings.editBQuan = editBQuan;
        TDlgCartonStoka card(settings, std::nullopt);
        EXPECT_EQ(edit(card, "FLD_BQUAN").isReadOnly(), editBQuan);
        EXPECT_FALSE(card.tabs().isTabEnabled(1));
    }
    TDlgCartonStoka card(context, std::nullopt);
    edit(card, "FLD_NAME").setText("Лимонада");
    // 000101 equals a stored PLU as a number, so the save is refused and the card stays new.
    edit(card, "FLD_PLU").setText("000101");
    card.save();
    ASSERT_EQ(prompter.messages, (std::vector<std::string>{"Съществуващ код"}));
    EXPECT_TRUE(card.card().isNew());
    EXPECT_NE(card.result(), QDialog::Accepted);

    // A free one-digit prefix is padded to length 6 with zeros and a final 1, so 9 becomes 900001.
    // Once stored, the card locks the opening balance and enables the movement tab.
    edit(card, "FLD_PLU").setText("9");
    card.save();
    ASSERT_FALSE(card.card().isNew());
    EXPECT_EQ(edit(card, "FLD_PLU").text(), "900001");
    EXPECT_TRUE(edit(card, "FLD_BQUAN").isReadOnly());
    EXPECT_TRUE(card.tabs().isTabEnabled(1));
    EXPECT_EQ(stored(card.card().id()).get<std::string>("FLD_NAME"), "Лимонада");
}

TEST_F(StockWidgetsTest, InsertInAListAddsAnEntryThroughItsEditorAndSelectsIt) {
    TDlgCartonStoka card(context, 1);
    auto& group = *static_cast<QComboBox*>(card.control("FLD_GROUP"));
    auto& subgroup = *static_cast<QComboBox*>(card.control("FLD_SUBGROUP"));
    auto& trademark = *static_cast<QComboBox*>(card.control("FLD_TRMARK"));
    struct Case {
        QComboBox* list;
        const char* typed;
        const char* shown; // groups are kept in capitals
    } cases[] = {
        {&trademark, "Изворна", "Изворна"},
        {&group, "Сладкиши", "СЛАДКИШИ"},
        {&subgroup, "Торти", "ТОРТИ"}, // under the group just added and selected
    };
    for (const Case& c : cases) {
        bool opened = false;
        // The editor opened by Insert gets the name retyped and is saved, and opened records that
        // it appeared.
        test::whenEditorOpens(
            [&](MasterEditor& editor) {
                test::retype(editor.control("FLD_NAME"), c.typed);
                test::clickSave(editor);
            },
            &opened);
        // Insert on a list opens its editor, and the entry saved becomes the list's current entry.
        QTest::keyClick(c.list, Qt::Key_Insert);
        EXPECT_TRUE(opened) << c.typed;
        EXPECT_EQ(c.list->currentText().toStdString(), c.shown);
    }
    // The subgroup was added under the group selected by the case before it.
    const int torten = selectedId(subgroup);
    EXPECT_EQ(
        db::query1(tr, "select FLD_PARENT from TBL_GROUP where FLD_ID = ?", torten).get<int>("FLD_PARENT"),
        selectedId(group));

    group.setCurrentIndex(0); // no group: Insert in the subgroups adds nothing
    bool opened = false;
    test::whenEditorOpens([](MasterEditor&) {}, &opened);
    QTest::keyClick(&subgroup, Qt::Key_Insert);
    // Events are processed so that an editor queued by Insert would have opened before the check.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(StockWidgetsTest, TheChoiceDialogTypesIntoTheNameMovesIntoTheListAndPicksWithEnter) {
    int recipeViewed = 0;
    // Viewing a recipe goes through openRecipe, which here only records the id.
    context.openRecipe = [&](int id) {
        recipeViewed = id;
        return false;
    };
    TDlgChoiceStoka dialog(context);
    dialog.show();
    QTableView& list = dialog.grid().view();
    QLineEdit& name = dialog.nameBox();
    std::optional<int> picked;
    // choose runs the dialog until a pick or Escape, so the steps are queued to run inside it.
    QTimer::singleShot(0, &dialog, [&] {
        typeLetters(&name, "Ш");
        EXPECT_EQ(dialog.grid().model()->rowCount(), 1); // goods only: the salad (a recipe) is not listed
        QTest::keyClick(&name, Qt::Key_Down);
        EXPECT_EQ(dialog.focusWidget(), &list);
        // A letter typed in the list moves focus back to the name and extends it, so Ш becomes Шо.
        typeLetters(&list, "о"); // a letter in the list goes on with the name
        EXPECT_EQ(dialog.focusWidget(), &name);
        EXPECT_EQ(name.text(), "Шо");
        QTest::keyClick(&name, Qt::Key_PageDown);
        // PageDown moves into the list and Return picks the current row, item 55.
        QTest::keyClick(&list, Qt::Key_Return);
    });
    picked = dialog.choose(1);
    // After choose(1) the kind list is disabled; after choose(0) it is enabled.
    EXPECT_FALSE(dialog.kindList().isEnabled());
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, 55);
    EXPECT_EQ(dialog.currentValue("FLD_NAME").asString(), "Шоколад за готвене");

    // Any kind again: the filters stay, the recipe is listed too; Escape picks nothing.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.grid().model()->rowCount(), 1);
        // Kind index 0 and the name cut back to Ш bring in the recipe too, giving two rows.
        dialog.kindList().setCurrentIndex(0);
        QTest::keyClick(&name, Qt::Key_Backspace);
        EXPECT_EQ(dialog.grid().model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) // "Преглед" on the recipe opens the recipe card
            if (dialog.grid().model()->index(row, 2).data().toInt() == 1)
                list.setCurrentIndex(dialog.grid().model()->index(row, 1));
        QTest::mouseClick(dialog.findChild<QPushButton*>("view"), Qt::LeftButton);
        EXPECT_EQ(recipeViewed, 61);
        QTest::keyClick(&name, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Escape);
    });
    // Escape ends the choice with nothing picked.
    EXPECT_FALSE(dialog.choose(0).has_value());
    EXPECT_TRUE(dialog.kindList().isEnabled());
}

TEST_F(StockWidgetsTest, TheGoodsListFollowsTreeAndFilterBarShowsTotalsAndF6ClearsEverything) {
    // Counts goods rows under an extra SQL condition, which is the reference each list must match.
    const auto count = [&](const char* condition) {
        return db::query1(tr,
                          std::string("select count(*) as N from TBL_STOKI where FLD_RECIPE = 0") + condition)
            .get<int>("N");
    };
    TPageStoki page(context);
    page.show();
    QApplication::setActiveWindow(&page);
    QAbstractItemModel& rows = *page.grid().model();
    const int goods = count("");
    EXPECT_EQ(rows.rowCount(), goods);
    // Footer column 4 shows the delivery value of the whole list with 2 decimals.
    EXPECT_EQ(page.grid().footerText(4).toStdString(), stockTotals(tr, {}).deliveryValue.toString(2));

    QTreeWidget& tree = page.groupTree();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    ASSERT_EQ(root->text(0), "Всички групи");
    QTreeWidgetItem* firstGroup = root->child(0);
    ASSERT_NE(firstGroup, nullptr);
    // The tree's first group is the first top-level group by name.
    const int groupId =
        db::query1(tr, "select first 1 FLD_ID from TBL_GROUP where FLD_PARENT = 0 order by FLD_NAME")
            .get<int>("FLD_ID");
    tree.setCurrentItem(firstGroup);
    // The page reacts to the click, so the signal is emitted the way a user's click would emit it.
    emit tree.itemClicked(firstGroup, 0);
    EXPECT_EQ(rows.rowCount(), count((" and FLD_GROUP = " + std::to_string(groupId)).c_str()));
    tree.setCurrentItem(root);
    emit tree.itemClicked(root, 0);
    EXPECT_EQ(rows.rowCount(), goods);

    page.findChild<QComboBox*>("comparison")->setCurrentIndex(3); // " >" with the value 0
    EXPECT_EQ(rows.rowCount(), count(" and FLD_QUAN > 0"));
    ASSERT_GT(rows.rowCount(), 0);
    // Rows with a quantity above 0 are drawn blue.
    EXPECT_EQ(rows.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    page.findChild<QLineEdit*>("plu")->setText("0001");
    EXPECT_EQ(rows.rowCount(), count(" and FLD_QUAN > 0 and FLD_PLU like '0001%'"));

    TDlgFilterStoki& more = page.filterDialog();
    auto& trademarks = *more.findChild<QComboBox*>("trademark");
    // Index 1 is the first trademark, and search applies the dialog's filter together with the
    // bar's.
    trademarks.setCurrentIndex(1);
    more.search();
    EXPECT_EQ(rows.rowCount(), count((" and FLD_QUAN > 0 and FLD_PLU like '0001%' and FLD_TRMARK = " +
                                      std::to_string(trademarks.currentData().toInt()))
                                         .c_str()));

    auto& value = *page.findChild<QLineEdit*>("quantity");
    value.clear();
    // The quantity box takes digits and at most three decimals, so "1x.2345" leaves 1.234.
    QTest::keyClicks(&value, "1x.2345");
    EXPECT_EQ(value.text(), "1.234"); // letters and a fourth decimal are not taken

    // F6 in the list clears the bar and the filter dialog back to the full goods list.
    QTest::keyClick(&page.grid().view(), Qt::Key_F6);
    EXPECT_EQ(trademarks.currentIndex(), 0);
    EXPECT_EQ(value.text(), "0");
    EXPECT_EQ(rows.rowCount(), goods);
    EXPECT_EQ(page.findChild<QLineEdit*>("plu")->text(), "");
    EXPECT_EQ(page.findChild<QComboBox*>("comparison")->currentIndex(), 0);
}

TEST_F(StockWidgetsTest, AnEmojiInAStockItemsNameIsRefusedAtTypingAndNeverReachesTheDatabase) {
    TDlgCartonStoka card(context, std::nullopt);
    typeLetters(&edit(card, "FLD_NAME"), "Кафе");
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, "☕");
    // The emoji is refused while typing, and the text stays as it was.
    QApplication::sendEvent(&edit(card, "FLD_NAME"), &press);
    EXPECT_EQ(edit(card, "FLD_NAME").text(), "Кафе");
    // The message reaches the prompter only after events are processed.
    QApplication::processEvents();
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{"„Наименование“: знакът „☕“ не може да бъде записан."}));

    // The card's model refuses it too, whatever puts it there.
    StockCard model(tr, 6, 1);
    // setText on the model throws SaveRefused for the same character and leaves the name empty.
    model.openNew();
    try {
        model.setText("FLD_NAME", "Кафе ☕");
        ADD_FAILURE() << "taken";
    } catch (const SaveRefused& e) {
        EXPECT_STREQ(e.what(), "„Наименование“: знакът „☕“ не може да бъде записан.");
    }
    EXPECT_EQ(model.text("FLD_NAME"), "");
}
