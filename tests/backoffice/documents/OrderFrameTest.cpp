// The cash vouchers' module offscreen: a voucher written through "ОРДЕР", the list by "Тип", and expense
// rows drawn in red, income in blue.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "backoffice/documents/ui/TDlgOrder.h"
#include "backoffice/documents/ui/TFrameOrder.h"
#include "backoffice/documents/ui/TFrameROrder.h"
#include "components/DataGrid.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

// Each test gets its own database file, connection and transaction. `context()` hands them to
// frames and dialogs together with the prompter, the settings and user 1.
class OrderFrameTest : public ::testing::Test {
protected:
    ModuleContext context() { return {.tr = tr, .prompter = prompter, .settings = settings, .userId = 1}; }

    // Whether the row is drawn with text of the colour: red (expense) or blue (income).
    static bool drawnIn(QTableView& view, int row, bool red) {
        // Only column 1's cell is grabbed from the viewport, so the check sees that row's drawn
        // text and nothing else.
        const QRect rect = view.visualRect(view.model()->index(row, 1));
        const QImage image = view.viewport()->grab(rect).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as red when its red channel is above 150 and the other two are
                // below 90; blue is judged the same way. One such pixel is enough.
                if (red ? c.red() > 150 && c.green() < 90 && c.blue() < 90
                        : c.blue() > 150 && c.red() < 90 && c.green() < 90)
                    return true;
            }
        return false;
    }

    // These members are initialised in declaration order, each from the one before it, so the
    // transaction needs the connection declared above it.
    TestDatabase file;
    db::Database database = file.connect();
    Transaction tr{database};
    OrvaneSettings settings;
    ScriptedPrompter prompter;
};

TEST_F(OrderFrameTest, AnExpenseVoucherIsWrittenOnceAndListedInRed) {
    UnitOfWork work(tr);
    // An income voucher of 100 is already saved before the dialog writes the expense.
    saveCashOrder(work, {0, Date::today(), Time{9, 0, 0, 0}, "Каса", "Начало", "", "", dec("100"), 1});

    TDlgOrder dialog(context());
    dialog.show();
    dialog.typeBox().setCurrentIndex(1); // "РАЗХОДЕН"
    // The sum is typed with a comma, and it is stored as 40.50.
    QTest::keyClicks(&dialog.sumField(), "40,5");
    dialog.contractorField().setText("Петър");
    dialog.reasonField().setText("Аванс");
    QTest::mouseClick(&dialog.saveButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const auto saved = cashOrder(tr, dialog.savedNumber(), Date::today());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->suma, dec("40.50"));
    EXPECT_EQ(saved->type, 1);

    TFrameOrder frame(context());
    frame.resize(900, 400);
    frame.show();
    // Waiting for the window to be shown makes `grab` read painted pixels rather than an empty
    // viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTableView& view = frame.grid().view();
    // Row 0 is the income voucher and row 1 the expense.
    ASSERT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.model()->index(1, 1).data().toString(), "разходен");
    EXPECT_EQ(view.model()->index(1, 5).data().toString(), "BGL");
    EXPECT_TRUE(drawnIn(view, 1, true));
    EXPECT_FALSE(drawnIn(view, 1, false));
    view.clearSelection(); // the current row is drawn in the highlight's colours
    EXPECT_TRUE(drawnIn(view, 0, false));
    // The footer sums both kinds: 100 + 40.50.
    EXPECT_EQ(frame.grid().footerText(6), "140.50");

    frame.typeBox().setCurrentIndex(1); // "Приходни"
    frame.search();
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), "приходен");

    // A saved voucher is only viewed.
    TDlgOrder viewed(context());
    // The check is queued on a zero timer so it runs inside `Edit`'s event loop. `reject()` closes
    // the dialog, which lets `Edit` return.
    QTimer::singleShot(0, &viewed, [&] {
        EXPECT_FALSE(viewed.saveButton().isEnabled());
        EXPECT_EQ(viewed.contractorField().text(), "Петър");
        viewed.reject();
    });
    viewed.Edit(saved);
}

} // namespace

namespace {

TEST_F(OrderFrameTest, TableOrdersOfTheChosenHoursAndOneOrderViewed) {
    // The orders are written by this type-1 user.
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE) values (4, 'Мария', 'М', 1)");
    addGoods(tr, 10);
    const Date day = Date::today();
    // Three orders are written at 9, 11 and 13 o'clock. Each bill is 700 plus the id, and each has
    // a saldo of 12.5 and one item of 5 × 2.5.
    for (const auto& [id, hour] : {std::pair(1, 9), std::pair(2, 11), std::pair(3, 13)}) {
        const Time time{hour, 0, 0, 0};
        const db::Timestamp moment{day, time};
        db::exec(tr,
                 "insert into TBL_RORDER (FLD_ID, FLD_DATA, FLD_TIME, FLD_DATETIME, FLD_USER, FLD_TABLE, "
                 "FLD_CLIENT, "
                 "FLD_NEW_SALDO, FLD_BON_ID, FLD_CLOSED) values (?, ?, ?, ?, 4, 5, 1, 12.5, ?, 1)",
                 id, day, time, moment, 700 + id);
        db::exec(
            tr,
            "insert into TBL_RORDERITEMS (FLD_ID, FLD_DATA, FLD_TIME, FLD_DATETIME, FLD_USER, FLD_STOCK_ID, "
            "FLD_QUAN, FLD_PRICE, FLD_TOTAL) values (?, ?, ?, ?, 4, 10, 5, 2.5, 12.5)",
            id, day, time, moment);
    }
    TFrameROrder frame(context());
    QTableView& view = frame.grid().view();
    EXPECT_EQ(view.model()->rowCount(), 3);
    frame.fromTime().setTime(QTime(10, 0));
    frame.toTime().setTime(QTime(12, 0));
    // Only the 11:00 order, id 2, falls between 10:00 and 12:00, so its bill is 702.
    frame.search();
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(view.model()->index(0, 8).data().toString(), "702"); // the bill of the order
    EXPECT_EQ(frame.grid().footerText(7), "12.50");
    frame.showItems(true);
    ASSERT_EQ(view.model()->rowCount(), 1);
    // In the items view the footer sums that single item's quantity, 5.
    EXPECT_EQ(frame.grid().footerText(6), "5.000");

    const TDlgEditROrder order(context(), 2);
    EXPECT_TRUE(order.headerText().contains("Бон 702"));
    EXPECT_EQ(order.grid().view().model()->index(0, 2).data().toString(), "Стока 10");
    // An id with no order gives an empty header.
    EXPECT_TRUE(TDlgEditROrder(context(), 99).headerText().isEmpty());
}

} // namespace
