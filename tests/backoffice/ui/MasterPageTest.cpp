/*
 * Tests MasterPage, the list page whose new, edit and delete buttons open a MasterEditor on a row
 * of a nomenclature table, against a test database. The editor is modal, so each test arms
 * whenEditorOpens before clicking: the armed work runs from a zero-delay timer inside the dialog's
 * own event loop, and the click returns only once the dialog has closed. The fixture's page shows
 * the stands, and other tests build pages for discounts, client cards, units, cash-register
 * operators and contractors on the same transaction. Checks read both the grid's model and the
 * stored rows, so what is shown and what is written must agree.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/MasterPage.h"
#include "components/DataGrid.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/EditorDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using namespace velmora::test;

namespace {

class MasterPageTest : public ::testing::Test {
protected:
    // Reads through the page's own transaction; query1 expects exactly one row for the id.
    std::string standName(int id) {
        return db::query1(tr, "select FLD_NAME from TBL_STANDS where FLD_ID = ?", id)
            .get<std::string>("FLD_NAME");
    }
    // The edit and delete buttons and the double-click all act on the view's current row, set here
    // on column 0.
    void chooseRow(int row) { page.grid().view().setCurrentIndex(page.grid().model()->index(row, 0)); }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    ScriptedPrompter prompter;
    // Declared last, because it takes the transaction and prompter built above it.
    MasterPage page{tr, standsPage(), prompter};
};

} // namespace

TEST_F(MasterPageTest, TheStandsPageAddsEditsAndDeletesAStandFromItsButtons) {
    page.show();
    bool opened = false;
    // opened is written only once the timer fires; with no editor to show, that happens at
    // processEvents below and sets it to false.
    whenEditorOpens([](MasterEditor&) {}, &opened);
    page.button("edit")->click();  // an empty list: nothing to edit
    QApplication::processEvents(); // the look for an editor runs now, and finds none
    EXPECT_FALSE(opened);

    // Port type index 1 with port index 1 stores type 1 and "COM2", the second entry of the serial
    // list.
    whenEditorOpens(
        [](MasterEditor& editor) {
            EXPECT_EQ(editor.windowTitle(), "Щанд");
            retype(editor.control("FLD_NAME"), "Бар");
            qobject_cast<QComboBox*>(editor.control("FLD_PORT_TYPE"))->setCurrentIndex(1);
            qobject_cast<QComboBox*>(editor.control("FLD_PORT"))->setCurrentIndex(1);
            clickSave(editor);
            EXPECT_FALSE(editor.isVisible());
        },
        &opened);
    page.button("new")->click();
    // Without an editor nothing was saved, so the row checks below would mean nothing.
    ASSERT_TRUE(opened);
    ASSERT_EQ(page.grid().model()->rowCount(), 1);
    EXPECT_EQ(page.grid().model()->index(0, 0).data().toString(), "Бар");
    // No where clause is needed, because the table holds just the stand saved above.
    const auto stored = db::query1(tr, "select FLD_ID, FLD_PORT_TYPE, FLD_PORT from TBL_STANDS");
    const int id = stored.get<std::int32_t>("FLD_ID");
    EXPECT_EQ(stored.get<std::int32_t>("FLD_PORT_TYPE"), 1);
    EXPECT_EQ(stored.get<std::string>("FLD_PORT"), "COM2");

    // Edited from a double-click on the row; the editor shows what is stored.
    chooseRow(0);
    whenEditorOpens([](MasterEditor& editor) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control("FLD_NAME"))->text(), "Бар");
        EXPECT_EQ(qobject_cast<QComboBox*>(editor.control("FLD_PORT_TYPE"))->currentIndex(), 1);
        retype(editor.control("FLD_NAME"), "Кухня");
        clickSave(editor);
    });
    // Emitting doubleClicked directly reaches the page's handler without synthesising mouse events
    // on the view.
    emit page.grid().view().doubleClicked(page.grid().model()->index(0, 0));
    EXPECT_EQ(standName(id), "Кухня");
    EXPECT_EQ(page.grid().model()->index(0, 0).data().toString(), "Кухня");
    EXPECT_TRUE(prompter.messages.empty());

    // Deleted after a yes; a no keeps it.
    chooseRow(0);
    // Answers are used front to back: the first delete gets no and keeps the row, the second gets
    // yes and removes it.
    prompter.answers = {false, true};
    page.button("delete")->click();
    EXPECT_EQ(page.grid().model()->rowCount(), 1);
    chooseRow(0);
    page.button("delete")->click();
    EXPECT_EQ(page.grid().model()->rowCount(), 0);
    EXPECT_EQ(prompter.questions,
              (std::vector<std::string>{"Да се изтрие ли „Кухня“?", "Да се изтрие ли „Кухня“?"}));
}

TEST_F(MasterPageTest, AnEditSavedAfterAnotherSessionChangedTheRowIsRefusedAndBothSeeTheOtherValue) {
    // The row is written through MasterTable, not the editor, so the page must be refreshed before
    // it lists it.
    const int id = MasterTable(tr, standsPage())
                       .insert({{"FLD_NAME", "Бар"}, {"FLD_PORT_TYPE", 0}, {"FLD_PORT", "LPT1"}});
    page.refresh();
    chooseRow(0);
    // The editor has already loaded the row when this runs, so the other session's commit falls
    // between the load and the save.
    whenEditorOpens([&](MasterEditor& editor) {
        // Meanwhile another back office renames the stand and commits.
        db::Database other = file.connect();
        db::Transaction otherTr{other};
        db::exec(otherTr, "update TBL_STANDS set FLD_NAME = 'Бар 2' where FLD_ID = ?", id);
        otherTr.commit();
        retype(editor.control("FLD_NAME"), "Кухня");
        clickSave(editor);
        // The refused save still closes the editor and tells one message containing "променен".
        EXPECT_FALSE(editor.isVisible());
    });
    page.button("edit")->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("променен"), std::string::npos) << prompter.messages[0];
    // The other session's value wins both in storage and on the refreshed page.
    EXPECT_EQ(standName(id), "Бар 2");
    EXPECT_EQ(page.grid().model()->index(0, 0).data().toString(), "Бар 2");

    // A number the editor cannot read keeps it open with the reason; nothing is written.
    MasterPage discounts(tr, discountsPage(), prompter);
    whenEditorOpens([](MasterEditor& editor) {
        retype(editor.control("FLD_SUMA"), "10x");
        clickSave(editor);
        // An unreadable number keeps the editor open; the armed work's reject then closes it
        // without a save.
        EXPECT_TRUE(editor.isVisible());
    });
    discounts.button("new")->click();
    EXPECT_EQ(prompter.messages.back(), "„Сума“: въведете число.");
    EXPECT_EQ(discounts.grid().model()->rowCount(), 0);
}

TEST_F(MasterPageTest, TheStandEditorOffersThePortsOfItsTypeAndOpensOnTheStoredPortOnlyWhenListed) {
    // Type 0 lists the printer ports and type 1 the serial ones, six of each.
    const QStringList printers{"LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6"};
    const QStringList serial{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
    whenEditorOpens([&](MasterEditor& editor) {
        auto* type = qobject_cast<QComboBox*>(editor.control("FLD_PORT_TYPE"));
        auto* port = qobject_cast<QComboBox*>(editor.control("FLD_PORT"));
        EXPECT_EQ(entriesOf(port), printers);
        EXPECT_EQ(port->currentText(), "LPT1");
        type->setCurrentIndex(1);
        EXPECT_EQ(entriesOf(port), serial);
        EXPECT_EQ(port->currentText(), "COM1");
        // Index 4 is chosen and then the type is switched away and back, which rebuilds the list
        // at its first port instead of keeping the choice.
        port->setCurrentIndex(4);
        type->setCurrentIndex(0); // back to a printer: the list starts again at its first port
        EXPECT_EQ(entriesOf(port), printers);
        EXPECT_EQ(port->currentText(), "LPT1");
        type->setCurrentIndex(1);
        // Index 2 of the serial list is "COM3", the value then stored.
        port->setCurrentIndex(2);
        retype(editor.control("FLD_NAME"), "Бар");
        clickSave(editor);
    });
    page.button("new")->click();
    EXPECT_EQ(db::query1(tr, "select FLD_PORT from TBL_STANDS").get<std::string>("FLD_PORT"), "COM3");

    // Stored ports as another program or an older version left them.
    const struct {
        int type;
        const char* stored;
        QString shown;
    } cases[] = {{1, "COM5", "COM5"}, {0, "LPT2", "LPT2"}, {1, "LPT2", "COM1"}, {0, "/dev/lp0", "LPT1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // No where clause is needed: the single stand from the first part is rewritten for each
        // case.
        db::exec(tr, "update TBL_STANDS set FLD_PORT_TYPE = ?, FLD_PORT = ?", c.type, c.stored);
        tr.commitRetaining();
        page.refresh();
        chooseRow(0);
        // Reset each round so that a case opening no editor fails on its own.
        bool opened = false;
        whenEditorOpens(
            [&](MasterEditor& editor) {
                auto* port = qobject_cast<QComboBox*>(editor.control("FLD_PORT"));
                EXPECT_EQ(entriesOf(port), c.type ? serial : printers);
                EXPECT_EQ(port->currentText(), c.shown);
            },
            &opened);
        page.button("edit")->click();
        EXPECT_TRUE(opened);
    }
}

TEST_F(MasterPageTest, ANewClientCardOpensOnTodayWithAGivenDiscountAndShowsItsTotalsReadOnly) {
    MasterPage cards(tr, clientCardsPage(), prompter);
    EXPECT_EQ(cards.button("new")->text(), "Нова");
    // The editor's dates are expected in the dd.MM.yyyy form.
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    whenEditorOpens([&](MasterEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), "Клиентски карти");
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control("FLD_START_DATA"))->text(), today);
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control("FLD_END_DATA"))->text(), today);
        EXPECT_EQ(qobject_cast<QComboBox*>(editor.control("FLD_TYPE_DSC"))->currentText(), "Зададена");
        // The limit of 13 matches the 13-digit card number typed below.
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control("FLD_CARD_NUM"))->maxLength(), 13);
        // The totals sit in a child named "status" and are read-only.
        auto* total = editor.findChild<QWidget*>("status")->findChild<QLineEdit*>("FLD_TOTAL");
        ASSERT_NE(total, nullptr);
        EXPECT_TRUE(total->isReadOnly());
        retype(editor.control("FLD_CARD_NUM"), "2200000000039");
        retype(editor.control("FLD_NAME"), "Иван Иванов");
        retype(editor.control("FLD_END_DATA"), "31.12.2027");
        clickSave(editor);
    });
    cards.button("new")->click();
    ASSERT_EQ(cards.grid().model()->rowCount(), 1);
    EXPECT_EQ(cards.grid().model()->index(0, 0).data().toString(), "2200000000039");
    // A new card lists "0.00" in column 2 and "0" in column 3.
    EXPECT_EQ(cards.grid().model()->index(0, 2).data().toString(), "0.00");
    EXPECT_EQ(cards.grid().model()->index(0, 3).data().toString(), "0");

    // The register's totals show in the editor of the card.
    db::exec(tr, "update TBL_CLCARD set FLD_TOTAL = 41.5, FLD_LAST_BUY = '2026-12-01'");
    tr.commitRetaining();
    cards.grid().view().setCurrentIndex(cards.grid().model()->index(0, 0));
    whenEditorOpens([&](MasterEditor& editor) {
        auto* status = editor.findChild<QWidget*>("status");
        EXPECT_EQ(status->findChild<QLineEdit*>("FLD_TOTAL")->text(), "41.500");
        EXPECT_EQ(status->findChild<QLineEdit*>("FLD_LAST_BUY")->text(), "01.12.2026");
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control("FLD_END_DATA"))->text(), "31.12.2027");
    });
    cards.button("edit")->click();
}

// The units and the register's operators are printed as of a day, in the program's date format of the
// moment; the other lists carry their title only.
TEST_F(MasterPageTest, ThePrintoutsOfDatedListsSayAsOfWhichDay) {
    MasterPage units{tr, unitsPage(), prompter};
    MasterPage operators{tr, cashUsersPage(), prompter};
    for (const char* format : {"dd.MM.yyyy", "yyyy.MM.dd"}) {
        SCOPED_TRACE(format);
        // The date format is static and shared by every grid, so it is set per round here and put
        // back at the end for later tests.
        components::DataGrid::setDateFormat(format);
        // The second header line is "към " followed by today in the format in force.
        const QString day = "към " + QDate::currentDate().toString(format);
        EXPECT_EQ(units.grid().printHeader(), QStringList({"Мерки", day}));
        EXPECT_EQ(operators.grid().printHeader(), QStringList({"Оператори каси", day}));
        EXPECT_EQ(page.grid().printHeader(), QStringList{"Щандове"});
    }
    // Restores the format the other tests expect.
    components::DataGrid::setDateFormat("dd.MM.yyyy");
}

namespace {

// One key whose text is `typed`, as a keyboard or an input method gives it.
void typeKey(QWidget* control, const QString& typed) {
    // Key code 0 with only a text, as an input method sends it; sendEvent delivers it
    // synchronously.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
    QApplication::sendEvent(control, &press);
}

} // namespace

// The database keeps WIN1251 texts: an emoji is refused where it is typed, with the field named, and
// never reaches a statement (the server would refuse the save without naming the field).
TEST_F(MasterPageTest, AnEmojiInAContractorsNameIsRefusedAtTypingAndNeverReachesTheDatabase) {
    MasterTable contractors(tr, contractorsPage());
    // Built directly and never shown: typing and saving need no event loop.
    MasterEditor editor(contractors, prompter, std::nullopt);
    auto* name = qobject_cast<QLineEdit*>(editor.control("FLD_NAME"));
    ASSERT_NE(name, nullptr);
    typeKey(name, "Б");
    // The emoji key adds nothing; the pasted text holding 😀 is refused whole, so only "Б" and "ар"
    // remain, giving "Бар".
    typeKey(name, "🍺");
    name->insert("ар 😀 Север"); // pasted
    typeKey(name, "ар");
    EXPECT_EQ(name->text(), "Бар");
    QApplication::processEvents(); // the refusal is told once the key is handled
    // One message for each refused character, in the order they came.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0], "„Наименование“: знакът „🍺“ не може да бъде записан.");
    EXPECT_EQ(prompter.messages[1], "„Наименование“: знакът „😀“ не може да бъде записан.");
    // Cyrillic, Latin, the euro and the numero sign fit.
    prompter.messages.clear();
    // Every character here fits, so the insert adds the whole text.
    name->insert(" Cafe № 1 €");
    EXPECT_EQ(name->text(), "Бар Cafe № 1 €");

    // Set past the keyboard, the table still refuses it before any statement.
    MasterRecord row = contractors.blank();
    row["FLD_NAME"] = "Бар ✈";
    EXPECT_THROW(
        {
            try {
                contractors.insert(row);
            } catch (const SaveRefused& e) {
                EXPECT_STREQ(e.what(), "„Наименование“: знакът „✈“ не може да бъде записан.");
                throw;
            }
        },
        SaveRefused);
    // The save stores the editor's text, and the like count of 1 shows that the row with ✈ was
    // never written.
    clickSave(editor);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_CONTR where FLD_NAME = ?", std::string("Бар Cafe № 1 €"))
                  .get<int>("N"),
              1);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_CONTR where FLD_NAME like 'Бар %'").get<int>("N"), 1);

    // What the server says of such a text, should one come another way, is told in words.
    try {
        // A direct statement bypasses the table's check, so the server itself must refuse the
        // text.
        db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME) values (0, ?)", std::string("Бар 🍺"));
        ADD_FAILURE() << "the server took an emoji into a WIN1251 column";
    } catch (const db::Error& e) {
        // The told text must avoid the server's raw "transliterate" wording and name the character
        // with "знак".
        const std::string words = escapedErrorText(e);
        EXPECT_EQ(words.find("transliterate"), std::string::npos) << words;
        EXPECT_NE(words.find("знак"), std::string::npos) << words;
    }
    // Discards everything this test wrote.
    tr.rollback();
}
