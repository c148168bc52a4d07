/*
 * Drives the turnover dialog over the demo data with keys and the mouse. Bills are rung through
 * keyBill before a Desk opens. A Turnover model is then built on the session, a CountingPrinter
 * and a ScriptedPrompter. The dialog is built on that model, and the tests read its grids, footers
 * and buttons and count what reached the printer and the sales count callback. The last test opens
 * the dialog from the register with F5 and works it from inside its modal loop.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "pos/ui/TDlgOborot.h"
#include "pos/ui/uMainForm.h"
#include "tests/pos/RegisterFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Counts the turnover prints.
struct CountingPrinter : pos::TurnoverPrinter {
    int closings = 0, turnovers = 0;
    // Each override counts its call and returns an empty string; the comma expression does both in
    // one return.
    std::string printClosing(const pos::TurnoverReport&, bool) override { return ++closings, std::string(); }
    std::string printTurnover(const pos::TurnoverReport&) override { return ++turnovers, std::string(); }
};

// Collects the texts of column c from every row; every cell of that column must hold an item.
QStringList column(const QTableWidget* grid, int c) {
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, c)->text();
    return texts;
}

void press(QWidget& w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&w, key, mods); }

// The turnover dialog as an operator sees it, driven by its keys.
class TDlgOborotTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    ScriptedPrompter prompter;
    CountingPrinter printer;

    // Both bills are rung with HasService=1; TheManagersKeys opens its own Desk with the same
    // setting.
    void bill(const char* code, const char* password, int table, std::initializer_list<int> codes) {
        keyBill(file, "[Service]\nHasService=1\n", code, password, table, codes);
    }
};

TEST_F(TDlgOborotTest, TheManagersKeys) {
    bill("1", "1111", 1, {12, 12});
    bill("2", "2222", 2, {51});
    Desk desk(file, "[Service]\nHasService=1\n");
    // Logged in as 9, the dialog lists both operators who rang bills; operator 1 in the next test
    // sees only his own row.
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    pos::Turnover model(desk.session, printer, prompter);
    int salesCounts = 0;
    model.onSalesCount = [&] { ++salesCounts; };
    pos::TDlgOborot dialog(model);
    dialog.setModal(true);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), "Обороти");
    EXPECT_EQ(column(dialog.operatorGrid(), 1), (QStringList{"Иван Петров", "Мария Георгиева"}));
    EXPECT_EQ(column(dialog.operatorGrid(), 2), (QStringList{"9.000", "2.200"}));
    // The footer is the sum of column 2: 9.000 + 2.200 = 11.20.
    EXPECT_EQ(dialog.operatorFooter()->text(), "Сума: 11.20");
    EXPECT_EQ(dialog.operatorGrid()->horizontalHeaderItem(1)->text(), "Наименование");
    EXPECT_EQ(dialog.standGrid()->horizontalHeaderItem(1)->text(), "Щанд");
    EXPECT_TRUE(dialog.operatorGrid()->isColumnHidden(3));
    EXPECT_TRUE(dialog.standGrid()->isColumnHidden(3));
    const std::pair<QPushButton*, const char*> captions[] = {{dialog.closeButton(), "Затвори ( ESC)"},
                                                             {dialog.closeDayButton(), "Нулиране ( F2)"},
                                                             {dialog.printButton(), "Печат ( F3)"},
                                                             {dialog.salesCountButton(), "Продажби ( F4)"}};
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), caption);
    EXPECT_TRUE(dialog.closeDayButton()->isVisible());
    EXPECT_TRUE(dialog.printButton()->isVisible());
    EXPECT_FALSE(dialog.salesCountButton()->isVisible());

    // F4 does nothing while its button is hidden, so the callback count stays at 0.
    press(dialog, Qt::Key_F4); // hidden: nothing
    EXPECT_EQ(salesCounts, 0);
    // Ctrl+Shift+V shows column 3 in both grids and shows the sales count button. That column's
    // total, 9.000 + 2.420 = 11.42, joins the footer.
    press(dialog, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(dialog.operatorGrid()->isColumnHidden(3));
    EXPECT_FALSE(dialog.standGrid()->isColumnHidden(3));
    EXPECT_EQ(column(dialog.operatorGrid(), 3), (QStringList{"9.000", "2.420"}));
    EXPECT_EQ(dialog.operatorFooter()->text(), "Сума: 11.20    Общо: 11.42");
    EXPECT_TRUE(dialog.salesCountButton()->isVisible());
    press(dialog, Qt::Key_F4);
    EXPECT_EQ(salesCounts, 1);
    press(dialog, Qt::Key_F3);
    EXPECT_EQ(printer.turnovers, 1);

    // Two double clicks on the top panel hide them again.
    QTest::mouseDClick(dialog.topPanel(), Qt::LeftButton);
    EXPECT_FALSE(dialog.operatorGrid()->isColumnHidden(3));
    QTest::mouseDClick(dialog.topPanel(), Qt::LeftButton);
    EXPECT_TRUE(dialog.operatorGrid()->isColumnHidden(3));
    EXPECT_FALSE(dialog.salesCountButton()->isVisible());

    press(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Esc closes the dialog as Accepted, and no closing was printed along the way.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(printer.closings, 0);
}

// With UserPrintOborot off an operator sees neither closing nor printing, and their keys do nothing.
TEST_F(TDlgOborotTest, AnOperatorsHiddenButtons) {
    bill("1", "1111", 1, {12});
    bill("2", "2222", 2, {51});
    Desk desk(file, "[Global]\nUserPrintOborot=0\n");
    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    pos::Turnover model(desk.session, printer, prompter);
    pos::TDlgOborot dialog(model);
    dialog.setModal(true);
    dialog.show();
    EXPECT_EQ(column(dialog.operatorGrid(), 1), QStringList{"Иван Петров"});
    EXPECT_FALSE(dialog.closeDayButton()->isVisible());
    EXPECT_FALSE(dialog.printButton()->isVisible());
    // Hidden keys do nothing. Neither print is made, and the period stays 1, so no day was closed.
    // The prompter is never asked.
    press(dialog, Qt::Key_F2);
    press(dialog, Qt::Key_F3);
    EXPECT_EQ(printer.closings + printer.turnovers, 0);
    EXPECT_EQ(desk.session.data().currentPeriod(), 1);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(dialog.isVisible());
}

// F5 at the register opens the dialog, which has the keys until Esc gives them back to the register; the
// register's clock stands still meanwhile.
TEST_F(TDlgOborotTest, F5OpensItOverTheRegister) {
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    pos::TMainForm window(desk.session);
    window.show();
    window.cashRegister().start();
    const QString tableBefore = window.tableField()->text();
    QString title, tableWhileOpen;
    auto* clock = window.findChild<QTimer*>("clock");
    ASSERT_TRUE(clock && clock->isActive());
    bool clockWhileOpen = true;
    // Queued with zero delay, this runs inside the dialog's modal loop that the F5 click below
    // enters. That click returns only once the dialog has closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<pos::TDlgOborot*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        clockWhileOpen = clock->isActive();
        QTest::keyClick(dialog, Qt::Key_7); // not the register's while the dialog is up
        tableWhileOpen = window.tableField()->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Rejecting keeps the F5 click from blocking forever when Esc did not close the dialog.
        if (dialog->isVisible())
            dialog->reject(); // Esc failed: the test goes on to say so
    });
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(title, "Обороти");
    EXPECT_FALSE(clockWhileOpen);
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(tableWhileOpen, tableBefore);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Once the dialog is gone, the same key reaches the register's table field.
    QTest::keyClick(&window, Qt::Key_7);
    EXPECT_TRUE(window.tableField()->text().contains("7")) << window.tableField()->text().toStdString();
}

} // namespace
