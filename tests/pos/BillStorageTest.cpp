/*
 * Checks how the register stores bills in a demo database: table orders built from successive
 * kitchen orders, closed bills with their lines and stock, reprints, two desks on one table, and
 * closings or kitchen orders that fail part way. Each test drives a Desk session (log in, open a
 * table and client, sell, then send or close through the session's commands) and then reads the
 * committed rows back over a separate connection with look or exists. RefusingReceipts replaces
 * the fiscal printer so a test can make the next receipt fail or end with an unknown outcome. The
 * expected totals follow from the prices the tests themselves state: code 12 at 4.50 and code 1 at
 * 6.90.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using db::query1;
using db::query01;

namespace {

// A fiscal printer that refuses the next receipt when told to, or cannot say what it did.
struct RefusingReceipts : pos::Receipts {
    // When set, the next receipt reports NotPrinted and std::exchange clears the flag, so only
    // that one receipt is refused.
    bool refuse = false;
    // Checked before refuse, so if both are set the next receipt ends Unknown with a message and
    // refuse stays set for the receipt after it.
    bool cannotTell = false;
    pos::ReceiptResult printFiscalReceipt(const pos::TBon&, const pos::Operator&) override {
        if (std::exchange(cannotTell, false))
            return {pos::ReceiptOutcome::Unknown, "Фискалният принтер не отговаря."};
        return {std::exchange(refuse, false) ? pos::ReceiptOutcome::NotPrinted : pos::ReceiptOutcome::Printed, {}};
    }
    void printGuestBill(const pos::TBon&, const pos::Operator&, bool) override {}
};

class BillStorageTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for every test, so each test constructs its own TestDatabase from
    // the demo content.
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};

    // What another program sees once the register committed.
    db::Row look(const std::string& sql) {
        // A separate connection sees only what the register has committed, which is the point of
        // each check.
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return query1(tr, sql);
    }
    // Same as look, but for queries that may return no row; true when a row exists.
    bool exists(const std::string& sql) {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return query01(tr, sql).has_value();
    }
};

// One table and client go through two kitchen orders and a closing. The first order sells code 12
// and code 1, so the new balance is 4.50 + 6.90 = 11.4. Reopening loads both lines, makes 11.4 the
// old balance and starts kitchen order 2; one more code 12 brings the balance to 15.9.
TEST_F(BillStorageTest, TableOrderAcrossTwoKitchenOrdersAndTheClosedBill) {
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    auto& bill = desk.session.bill();
    EXPECT_EQ(desk.open(5, 1), pos::StorageResult::NewOrder);
    EXPECT_EQ(bill.orderNumber, 1);
    ASSERT_TRUE(bill.sell(12, dec("1"), Decimal()));
    ASSERT_TRUE(bill.sell(1, dec("1"), Decimal()));
    ASSERT_TRUE(desk.session.commands().sendOrder(bill, desk.session.currentOperator()).ok());
    const auto first = look("select * from tbl_rorder where fld_table = 5 and fld_client = 1 and fld_closed = 0");
    EXPECT_EQ(first.get<int>("FLD_ORD_NUM"), 1);
    EXPECT_EQ(first.get<Decimal>("FLD_NEW_SALDO"), dec("11.4"));
    desk.session.clearBill();

    // Reopened: kitchen order 2, and the stored total becomes the old balance.
    EXPECT_EQ(desk.open(5, 1), pos::StorageResult::Ok);
    EXPECT_EQ(bill.orderNumber, 2);
    EXPECT_EQ(bill.lineCount(), 2);
    EXPECT_EQ(bill.oldBalance, dec("11.4"));
    ASSERT_TRUE(bill.sell(12, dec("1"), Decimal()));
    ASSERT_TRUE(desk.session.commands().sendOrder(bill, desk.session.currentOperator()).ok());
    const auto second = look("select * from tbl_rorder where fld_table = 5 and fld_client = 1 and fld_closed = 0");
    EXPECT_EQ(second.get<int>("FLD_ORD_NUM"), 2);
    EXPECT_EQ(second.get<Decimal>("FLD_OLD_SALDO"), dec("11.4"));
    EXPECT_EQ(second.get<Decimal>("FLD_NEW_SALDO"), dec("15.9"));
    desk.session.clearBill();

    // Closed: one bill line per code and price, the table order closed, stock taken.
    EXPECT_EQ(desk.open(5, 1), pos::StorageResult::Ok);
    // The two code 12 units from different kitchen orders share code and price, so the three sold
    // lines become two bill lines totalling 15.9.
    ASSERT_TRUE(desk.session.commands().closeWithReceipt(bill, desk.session.currentOperator()).ok());
    EXPECT_GT(bill.billNumber, 0);
    EXPECT_FALSE(exists("select 1 from tbl_rorder where fld_table = 5 and fld_client = 1 and fld_closed = 0"));
    const auto stored = look("select count(*) as N, sum(FLD_TOTAL) as T from TBL_BONITEMS where FLD_BON = " +
                             std::to_string(bill.billNumber));
    EXPECT_EQ(stored.get<int>("N"), 2);
    EXPECT_EQ(stored.get<Decimal>("T"), dec("15.9"));
    const auto header = look("select * from TBL_BON where FLD_BON = " + std::to_string(bill.billNumber));
    EXPECT_EQ(header.get<int>("FLD_FISCAL"), 1);
    EXPECT_EQ(header.get<int>("FLD_CLEAR"), 1);
    // Stock item 67 (code 12's) shows 2, the two units of code 12 sold across the two kitchen
    // orders.
    EXPECT_EQ(look("select FLD_SQUAN from TBL_STOKI where FLD_ID = 67 and FLD_RECIPE = 1").get<Decimal>("FLD_SQUAN"),
              dec("2"));
}

// Code 12 is disabled in the menu after it was sent, and the bill still includes it. The sum of
// bill totals must equal the sum of table order line totals.
TEST_F(BillStorageTest, ALineSentBeforeItsMenuLineWasDisabledIsStillBilled) {
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    auto& bill = desk.session.bill();
    desk.open(5, 1);
    ASSERT_TRUE(bill.sell(12, dec("1"), Decimal()));
    ASSERT_TRUE(bill.sell(1, dec("1"), Decimal()));
    ASSERT_TRUE(desk.session.commands().sendOrder(bill, desk.session.currentOperator()).ok());
    desk.session.clearBill();
    {   // the back office takes code 12 off meanwhile
        db::Database db = file.connect();
        db::Transaction tr(db);
        // The register's session is not told about this change; it only shows up in the database.
        db::exec(tr, "update tbl_menu_items set fld_disable = 1 where fld_plu = '0012'");
        tr.commit();
    }
    desk.open(5, 1);
    ASSERT_TRUE(bill.sell(5, dec("1"), Decimal()));
    ASSERT_TRUE(desk.session.commands().closeWithReceipt(bill, desk.session.currentOperator()).ok());
    EXPECT_EQ(look("select sum(fld_total) as T from tbl_bon").get<Decimal>("T"),
              look("select sum(fld_total) as T from tbl_rorderitems").get<Decimal>("T"));
}

// Operator 2 may not open a table started by operator 1 and gets an empty bill. Operator 9 may,
// and the stored table order keeps operator 1 as its user.
TEST_F(BillStorageTest, ManagerContinuesAnotherOperatorsTable) {
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    desk.open(7, 2);
    desk.session.bill().sell(12, dec("1"), Decimal());
    ASSERT_TRUE(desk.session.commands().sendOrder(desk.session.bill(), desk.session.currentOperator()).ok());
    desk.session.clearBill();

    ASSERT_TRUE(desk.session.logIn("2", "2222"));
    EXPECT_EQ(desk.open(7, 2), pos::StorageResult::OtherOperator);
    EXPECT_TRUE(desk.session.bill().lines.empty());
    desk.session.clearBill();

    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    EXPECT_EQ(desk.open(7, 2), pos::StorageResult::Ok);
    EXPECT_EQ(desk.session.bill().operatorId, 1); // the bill goes on in the first operator's name
    desk.session.bill().sell(1, dec("1"), Decimal());
    ASSERT_TRUE(desk.session.commands().sendOrder(desk.session.bill(), desk.session.currentOperator()).ok());
    EXPECT_EQ(look("select fld_user from tbl_rorder where fld_table = 7").get<int>("FLD_USER"), 1);
}

// With DefTableClient=1 in the settings, sending and closing write no table order, and only the
// closed bill reaches TBL_BON.
TEST_F(BillStorageTest, SingleBillModeStoresNoTableOrders) {
    Desk desk(file, "DefTableClient=1\n");
    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    desk.open(1, 1);
    desk.session.bill().sell(12, dec("1"), Decimal());
    ASSERT_TRUE(desk.session.commands().sendOrder(desk.session.bill(), desk.session.currentOperator()).ok());
    EXPECT_FALSE(exists("select 1 from tbl_rorder"));
    ASSERT_TRUE(desk.session.commands().closeWithReceipt(desk.session.bill(), desk.session.currentOperator()).ok());
    EXPECT_FALSE(exists("select 1 from tbl_rorder"));
    EXPECT_TRUE(exists("select 1 from tbl_bon"));
}

// Reprint looks a bill up only among today's bills: shifting both the header and its lines back
// one day in FLD_DATA makes the same number come back as not found.
TEST_F(BillStorageTest, ReprintFindsOnlyTodaysBill) {
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    desk.open(3, 1);
    desk.session.bill().sell(12, dec("1"), Decimal());
    ASSERT_TRUE(desk.session.commands().closeWithoutReceipt(desk.session.bill(), desk.session.currentOperator()).ok());
    const int today = desk.session.bill().billNumber;
    // Closing without a receipt stores the bill with FLD_FISCAL 0.
    EXPECT_EQ(look("select FLD_FISCAL from TBL_BON where FLD_BON = " + std::to_string(today)).get<int>("FLD_FISCAL"), 0);
    desk.session.clearBill();
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "update TBL_BON set FLD_DATA = FLD_DATA - 1 where FLD_BON = ?", today);
        db::exec(tr, "update TBL_BONITEMS set FLD_DATA = FLD_DATA - 1 where FLD_BON = ?", today);
        tr.commit();
    }
    const auto yesterday = desk.session.commands().reprint(desk.session.bill(), today, desk.session.currentOperator());
    EXPECT_FALSE(yesterday.ok());
    EXPECT_EQ(yesterday.message, "НЕ Е НАМЕРЕН БОН");

    desk.session.clearBill();
    desk.open(3, 1);
    desk.session.bill().sell(1, dec("1"), Decimal());
    // A second bill, left dated today, is the one reprinted below.
    ASSERT_TRUE(desk.session.commands().closeWithoutReceipt(desk.session.bill(), desk.session.currentOperator()).ok());
    const int number = desk.session.bill().billNumber;
    desk.session.clearBill();
    // Without a fiscal printer F4 prints nothing and marks nothing; with one, the bill is marked.
    ASSERT_TRUE(desk.session.commands().reprint(desk.session.bill(), number, desk.session.currentOperator()).ok());
    EXPECT_EQ(look("select FLD_FISCAL from TBL_BON where FLD_BON = " + std::to_string(number)).get<int>("FLD_FISCAL"), 0);
    RefusingReceipts printer;
    // A second desk on the same database with the stub printer; both flags are false, so its
    // receipt reports Printed and the bill's FLD_FISCAL becomes 1.
    Desk withPrinter(demoSettings(file), &printer);
    ASSERT_TRUE(withPrinter.session.commands()
                    .reprint(withPrinter.session.bill(), number, desk.session.currentOperator())
                    .ok());
    EXPECT_EQ(look("select FLD_FISCAL from TBL_BON where FLD_BON = " + std::to_string(number)).get<int>("FLD_FISCAL"), 1);
}

// Both desks open table 9 before either has stored it, so both see NewOrder. The first send stores
// the order; the second send finds the table changed and fails with OrderChanged.
TEST_F(BillStorageTest, TwoDesksKeepOneOpenOrderPerTableAndNothingIsLost) {
    Desk desk1(file), desk2(file);
    ASSERT_TRUE(desk1.session.logIn("1", "1111"));
    ASSERT_TRUE(desk2.session.logIn("1", "1111"));
    EXPECT_EQ(desk1.open(9, 1), pos::StorageResult::NewOrder);
    EXPECT_EQ(desk2.open(9, 1), pos::StorageResult::NewOrder); // neither has stored it yet
    desk1.session.bill().sell(12, dec("1"), Decimal());
    desk2.session.bill().sell(1, dec("1"), Decimal());
    ASSERT_TRUE(desk1.session.commands().sendOrder(desk1.session.bill(), desk1.session.currentOperator()).ok());
    const auto changed = desk2.session.commands().sendOrder(desk2.session.bill(), desk2.session.currentOperator());
    EXPECT_EQ(changed.failure, pos::Failure::OrderChanged);
    // The second desk now shows the first desk's order with its own line still to send.
    ASSERT_EQ(desk2.session.bill().lines.size(), 2u);
    // After the reload, desk 2 points at the order desk 1 stored instead of creating a second one,
    // so sending again leaves one open order with two lines.
    EXPECT_EQ(desk2.session.bill().orderId, desk1.session.bill().orderId);
    ASSERT_TRUE(desk2.session.commands().sendOrder(desk2.session.bill(), desk2.session.currentOperator()).ok());
    EXPECT_EQ(look("select count(*) as N from tbl_rorder where fld_table = 9 and fld_closed = 0").get<int>("N"), 1);
    EXPECT_EQ(look("select count(*) as N from tbl_rorderitems where fld_table = 9").get<int>("N"), 2);
}

// A closing that fails on the database keeps the bill on the register, takes no bill number and
// writes no TBL_BON row, yet the kitchen order it sent first stays stored.
TEST_F(BillStorageTest, AFailedClosingKeepsTheBillForAnotherTry) {
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    desk.open(4, 1);
    auto& bill = desk.session.bill();
    bill.sell(12, dec("1"), Decimal());
    bill.sell(1, dec("1"), Decimal());
    ASSERT_TRUE(desk.session.commands().sendOrder(bill, desk.session.currentOperator()).ok());
    desk.session.clearBill();
    desk.open(4, 1);
    bill.sell(11, dec("1"), Decimal()); // a new kitchen order, sent by the closing itself
    // The stock item of code 1 disappears from under the register (the archive erased it).
    db::Database db = file.connect();
    // Changing a stock item's FLD_ID makes it look erased to the register; calling again with the
    // two ids swapped puts it back.
    auto renumber = [&](int from, int to) {
        db::Transaction tr(db);
        db::exec(tr, "update TBL_STOKI set FLD_ID = ? where FLD_ID = ?", to, from);
        tr.commit();
    };
    renumber(61, 9061);
    const auto failed = desk.session.commands().closeWithReceipt(bill, desk.session.currentOperator());
    EXPECT_FALSE(failed .ok());
    EXPECT_NE(failed.message.find("Няма стока с номер 61"), std::string::npos) << failed.message;
    // Three lines: code 12 and code 1 from the first kitchen order, code 11 from the new one.
    EXPECT_EQ(bill.lines.size(), 3u); // still on the register
    EXPECT_EQ(bill.billNumber, 0);
    EXPECT_FALSE(exists("select 1 from TBL_BON"));
    EXPECT_TRUE(exists("select 1 from tbl_rorder where fld_table = 4 and fld_closed = 0"));
    // The new kitchen order went through before the failure.
    EXPECT_EQ(look("select count(*) as N from tbl_rorderitems where fld_table = 4").get<int>("N"), 3);

    renumber(9061, 61);
    // On the retry the already stored kitchen order is not sent again, so the table order still
    // has three lines and the closed bill gets three.
    ASSERT_TRUE(desk.session.commands().closeWithReceipt(bill, desk.session.currentOperator()).ok());
    // ... and is not sent a second time by the next try.
    EXPECT_EQ(look("select count(*) as N from tbl_rorderitems where fld_table = 4").get<int>("N"), 3);
    EXPECT_EQ(look("select count(*) as N from TBL_BONITEMS").get<int>("N"), 3);
    EXPECT_FALSE(exists("select 1 from tbl_rorder where fld_table = 4 and fld_closed = 0"));
}

} // namespace

namespace {

// Closing a bill with no lines succeeds in both modes, writes neither a bill nor a table order,
// and leaves the bill number generator untouched.
TEST_F(BillStorageTest, ClosingABillWithoutLinesStoresNothing) {
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    for (bool fiscal : {false, true}) {
        desk.open(6, 1);
        auto& commands = desk.session.commands();
        const auto& op = desk.session.currentOperator();
        EXPECT_TRUE((fiscal ? commands.closeWithReceipt(desk.session.bill(), op)
                            : commands.closeWithoutReceipt(desk.session.bill(), op))
                        .ok());
        desk.session.clearBill();
    }
    EXPECT_FALSE(exists("select 1 from TBL_BON"));
    EXPECT_FALSE(exists("select 1 from TBL_RORDER"));
    // gen_id with step 0 reads the generator's current value without advancing it.
    EXPECT_EQ(look("select gen_id(BON_ID_GEN, 0) as N from rdb$database").get<int>("N"), 0); // no number used up
}

// Voids of an earlier kitchen order and the new kitchen order are stored together or not at all:
// after a failed TL the bill still takes the voids off, and the next try stores them once.
TEST_F(BillStorageTest, AFailedKitchenOrderKeepsItsVoidsOnTheBill) {
    // The first kitchen order stores two units of code 12. After reopening, one unit is voided and
    // code 1 is sold, giving 9 − 4.50 + 6.90 = 11.4.
    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    auto& bill = desk.session.bill();
    desk.open(4, 1);
    bill.sell(12, dec("2"), Decimal());
    ASSERT_TRUE(desk.session.commands().sendOrder(bill, desk.session.currentOperator()).ok());
    desk.session.clearBill();
    desk.open(4, 1);
    pos::TBonItem shown;
    ASSERT_EQ(bill.voidItem(12, dec("1"), Decimal(), true, shown), pos::VoidResult::Done);
    bill.sell(1, dec("1"), Decimal());
    ASSERT_EQ(bill.total, dec("11.4")); // 2 × 4.50 − 4.50 + 6.90

    db::Database db = file.connect();
    auto renumber = [&](int from, int to) {
        db::Transaction tr(db);
        db::exec(tr, "update TBL_STOKI set FLD_ID = ? where FLD_ID = ?", to, from);
        tr.commit();
    };
    renumber(61, 9061); // code 1's stock item goes away: the kitchen order is refused
    const auto failed = desk.session.commands().sendOrder(bill, desk.session.currentOperator());
    // The refused kitchen order leaves the bill total at 11.4 and the table order with only its
    // first line: neither the void nor the new line was stored.
    EXPECT_EQ(failed.failure, pos::Failure::DatabaseRule) << failed.message;
    EXPECT_EQ(bill.total, dec("11.4"));
    EXPECT_EQ(look("select count(*) as N from tbl_rorderitems where fld_table = 4").get<int>("N"), 1);

    renumber(9061, 61);
    ASSERT_TRUE(desk.session.commands().closeWithReceipt(bill, desk.session.currentOperator()).ok());
    // Stock item 67 is code 12's: 2 sold less 1 voided, so the void was stored exactly once.
    EXPECT_EQ(look("select sum(fld_quan) as Q from tbl_rorderitems where fld_table = 4 and fld_stock_id = 67")
                  .get<Decimal>("Q"),
              dec("1"));
    EXPECT_EQ(look("select FLD_TOTAL from TBL_BON").get<Decimal>("FLD_TOTAL"), dec("11.4"));
}

// After a closing that failed once its kitchen order was stored, a code rung again is a line of a
// new kitchen order: it reaches the table order (and the kitchen), not only the closed bill.
TEST_F(BillStorageTest, ACodeRungAfterAFailedClosingIsANewKitchenOrder) {
    // The printer refuses the receipt after the closing has already stored kitchen order 1, so the
    // bill moves on to kitchen order 2.
    RefusingReceipts receipts;
    Desk desk(demoSettings(file), &receipts);
    auto& session = desk.session;
    ASSERT_TRUE(session.logIn("9", "9999"));
    auto& bill = session.bill();
    desk.open(2, 1);
    bill.sell(12, dec("1"), Decimal());
    receipts.refuse = true;
    const auto refused = session.commands().closeWithReceipt(bill, session.currentOperator());
    EXPECT_EQ(refused.failure, pos::Failure::Device);
    EXPECT_EQ(refused.message, "Грешка при печат на фискалния бон.");
    EXPECT_EQ(bill.orderNumber, 2);

    bill.sell(12, dec("1"), Decimal());
    // The code rung again after the failure is the only line of the new kitchen order.
    EXPECT_EQ(bill.currentOrderCount(), 1);
    ASSERT_TRUE(session.commands().closeWithReceipt(bill, session.currentOperator()).ok());
    // Two table order lines, one per kitchen order, together quantity 2; the closed bill merges
    // them into one line of quantity 2.
    EXPECT_EQ(look("select count(*) as N, sum(fld_quan) as Q from tbl_rorderitems where fld_table = 2").get<int>("N"), 2);
    EXPECT_EQ(look("select sum(fld_quan) as Q from tbl_rorderitems where fld_table = 2").get<Decimal>("Q"), dec("2"));
    EXPECT_EQ(look("select FLD_QUAN from TBL_BONITEMS").get<Decimal>("FLD_QUAN"), dec("2"));
}

// A printer that stops answering in the middle of a receipt may or may not have closed it: the bill
// is stored once, without the fiscal mark, and the operator is told to look at the paper.
TEST_F(BillStorageTest, AReceiptThePrinterCannotAccountForStoresTheBillWithoutTheFiscalMark) {
    // An Unknown outcome still counts as a successful closing. The bill is stored once with
    // FLD_FISCAL 0 on the header and on every line, the table order is closed, and the message
    // names the stored bill.
    RefusingReceipts receipts;
    Desk desk(demoSettings(file), &receipts);
    auto& session = desk.session;
    ASSERT_TRUE(session.logIn("9", "9999"));
    auto& bill = session.bill();
    desk.open(3, 1);
    bill.sell(12, dec("2"), Decimal());
    receipts.cannotTell = true;
    const auto done = session.commands().closeWithReceipt(bill, session.currentOperator());
    ASSERT_TRUE(done.ok());
    EXPECT_NE(done.message.find("Сметка № 1 е записана без фискален бон"), std::string::npos) << done.message;
    EXPECT_EQ(look("select count(*) as N from TBL_BON where fld_fiscal = 0").get<int>("N"), 1);
    EXPECT_FALSE(exists("select 1 from TBL_BONITEMS where fld_fiscal <> 0"));
    EXPECT_FALSE(exists("select 1 from TBL_RORDER where fld_closed = 0"));
}

// A receipt the printer refused puts the bill back as it was before the card's discount: the next F10
// takes it off once, and so does one that the printer could not account for.
TEST_F(BillStorageTest, ACardsDiscountIsTakenOffOnceAfterARefusedReceipt) {
    // Two units of code 12 make 9. The 10 % card makes 8.1 due. The refused receipt restores the
    // total to 9 and clears cardDiscountTaken, so the next closing takes the discount off exactly
    // once.
    RefusingReceipts receipts;
    Desk desk(demoSettings(file), &receipts);
    auto& session = desk.session;
    ASSERT_TRUE(session.logIn("9", "9999"));
    auto& bill = session.bill();
    desk.open(3, 1);
    bill.sell(12, dec("2"), Decimal());
    ASSERT_EQ(bill.applyCard("2200000000022"), pos::CardResult::Applied); // 10 %
    EXPECT_EQ(bill.due(false), dec("8.1"));
    receipts.refuse = true;
    EXPECT_FALSE(session.commands().closeWithReceipt(bill, session.currentOperator()).ok());
    EXPECT_EQ(bill.total, dec("9"));
    EXPECT_FALSE(bill.cardDiscountTaken);
    receipts.cannotTell = true;
    ASSERT_TRUE(session.commands().closeWithReceipt(bill, session.currentOperator()).ok());
    EXPECT_EQ(bill.total, dec("8.1"));
    // Stored after the second try: total 8.1, discount 9 − 8.1 = 0.9, and the line price 4.50 ×
    // 0.9 = 4.05.
    EXPECT_EQ(look("select FLD_TOTAL from TBL_BON").get<Decimal>("FLD_TOTAL"), dec("8.1"));
    EXPECT_EQ(look("select FLD_DISC_SUM from TBL_BON").get<Decimal>("FLD_DISC_SUM"), dec("0.9"));
    EXPECT_EQ(look("select FLD_PRICE from TBL_BONITEMS").get<Decimal>("FLD_PRICE"), dec("4.05"));
}

} // namespace
