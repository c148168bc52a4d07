/*
 * Checks the sales count dialog end to end. One receipt is first closed on the demo data, then the
 * dialog is shown and made active. Keys go to whichever widget has the focus, so F2, F3 and Esc
 * are handled as the dialog's own keys even while a picker has the focus. The grid is read through
 * its model and footers. The date pickers are changed between two searches to show that each F2
 * reads them again.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include "components/DataGrid.h"
#include "pos/devices/ReceiptDevices.h"
#include "pos/ui/TDlgCountSell.h"
#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using pos::TDlgCountSell;

namespace {

// The sales count dialog over a fresh demo restaurant, driven from its keys with the focus in a picker,
// as an operator would; no receipt printer is in use.
TEST(TDlgCountSellTest, EscClosesF2SearchesF3Prints) {
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk desk{file};
    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    desk.open(5, 1);
    // Two of code 12 and one of code 34 are rung, then closed with a receipt, so this one receipt
    // is all that falls in today's span.
    ASSERT_TRUE(desk.session.bill().sell(12, dec("2"), Decimal()));
    ASSERT_TRUE(desk.session.bill().sell(34, dec("1"), Decimal()));
    ASSERT_TRUE(
        desk.session.commands().closeWithReceipt(desk.session.bill(), desk.session.currentOperator()).ok());

    pos::ReceiptDevices devices(desk.session.settings()); // tillo.ini switches no receipt printer on
    TDlgCountSell dialog(desk.session.data(), desk.session.settings(), devices);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Without an active window there may be no focus widget, and the key helper's ASSERT would
    // stop the test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const QAbstractItemModel& rows = *dialog.grid()->model();
    auto cell = [&](int row, int column) { return rows.data(rows.index(row, column)).toString(); };
    auto key = [](Qt::Key k) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, k);
    };

    EXPECT_EQ(dialog.windowTitle(), "Продажби");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(dialog.fromDate()->text(), today);
    EXPECT_EQ(dialog.toDate()->text(), today);
    EXPECT_EQ(dialog.fromTime()->text(), "00:00:00");
    EXPECT_EQ(dialog.toTime()->text(), "23:59:59");
    EXPECT_TRUE(dialog.withoutZero()->isChecked());
    EXPECT_EQ(rows.rowCount(), 0);

    key(Qt::Key_F2);
    // Each sold code gives one row. The quantity footer is 2.000 + 1.000 = 3.000. The soup's 9.00
    // leaves 1.00 for code 34 in the 10.00 amount footer.
    ASSERT_EQ(rows.rowCount(), 2) << dialog.messageLine()->text().toStdString();
    EXPECT_EQ(rows.headerData(0, Qt::Vertical).toString(), "1"); // the record number
    EXPECT_EQ(cell(0, TDlgCountSell::CodeColumn), "0012");
    EXPECT_EQ(cell(0, TDlgCountSell::NameColumn), "Пилешка супа");
    EXPECT_EQ(cell(0, TDlgCountSell::QuantityColumn), "2.000");
    EXPECT_EQ(cell(0, TDlgCountSell::AmountColumn), "9.00");
    EXPECT_EQ(cell(1, TDlgCountSell::CodeColumn), "0034");
    EXPECT_EQ(dialog.grid()->footerText(TDlgCountSell::QuantityColumn), "3.000");
    EXPECT_EQ(dialog.grid()->footerText(TDlgCountSell::AmountColumn), "10.00");
    EXPECT_EQ(dialog.grid()->footerText(TDlgCountSell::NameColumn), "");

    // The span is what the pickers show when F2 is pressed.
    dialog.fromDate()->setDate(QDate::currentDate().addDays(1));
    // A span from tomorrow to today holds nothing, so no rows and a zero amount footer.
    key(Qt::Key_F2);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(dialog.grid()->footerText(TDlgCountSell::AmountColumn), "0.00");

    key(Qt::Key_F3);
    // The devices are built from settings with no receipt printer, so F3 reports that on the
    // message line and the dialog stays open.
    EXPECT_EQ(dialog.messageLine()->text().toStdString(), pos::SalesCount::NoReceiptPrinter);
    EXPECT_TRUE(dialog.isVisible());

    key(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Esc rejects the dialog rather than accepting it.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
