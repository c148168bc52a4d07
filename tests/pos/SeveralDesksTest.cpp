// Two desks, each with its own connections, on one table order. Either may have it loaded when the
// other stores into it or closes it; neither may then bill it twice, leave the other's lines off
// the bill or open a closed order again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using db::query1;
using pos::Failure;
using pos::StorageResult;

namespace {

constexpr int Table = 7;

class SeveralDesksTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk a{file}, b{file};

    void SetUp() override {
        ASSERT_TRUE(a.session.logIn("9", "9999"));
        ASSERT_TRUE(b.session.logIn("9", "9999"));
    }

    static StorageResult open(Desk& desk) {
        desk.session.clearBill();
        return desk.open(Table, 1);
    }
    static void ring(Desk& desk, int code, const char* quantity = "1") {
        ASSERT_TRUE(desk.session.bill().sell(code, dec(quantity), Decimal()).has_value());
    }
    static pos::CommandResult send(Desk& desk) {
        return desk.session.commands().sendOrder(desk.session.bill(), desk.session.currentOperator());
    }
    static pos::CommandResult close(Desk& desk) {
        return desk.session.commands().closeWithReceipt(desk.session.bill(), desk.session.currentOperator());
    }
    // Table 7 with one kitchen order stored (code 12), loaded on both desks.
    void storedOnBothDesks() {
        ASSERT_EQ(open(a), StorageResult::NewOrder);
        ring(a, 12);
        ASSERT_TRUE(send(a).ok());
        ASSERT_EQ(open(a), StorageResult::Ok);
        ASSERT_EQ(open(b), StorageResult::Ok);
    }

    int count(const std::string& sql) {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return query1(tr, sql).get<int>("N");
    }
    // Every closed order is billed exactly once, with every line stored in it; no bill without its
    // order; at most one open order per table.
    void expectEveryOrderBilledOnce() {
        EXPECT_EQ(count("select count(*) as N from tbl_rorder where fld_closed = 1 and fld_bon_id = 0"), 0);
        EXPECT_EQ(count("select count(*) as N from tbl_bon b where (select count(*) from tbl_rorder r "
                        "where r.fld_bon_id = b.fld_bon and r.fld_closed = 1) <> 1"),
                  0);
        EXPECT_EQ(count("select count(*) as N from (select r.fld_id, i.fld_stock_id, sum(i.fld_quan) as q "
                        "from tbl_rorder r join tbl_rorderitems i on i.fld_id = r.fld_id where r.fld_closed = 1 "
                        "group by r.fld_id, i.fld_stock_id having sum(i.fld_quan) <> coalesce((select sum(bi.fld_quan) "
                        "from tbl_bonitems bi where bi.fld_bon = (select fld_bon_id from tbl_rorder x where x.fld_id = "
                        "r.fld_id) and bi.fld_stock_id = i.fld_stock_id), 0))"),
                  0);
        EXPECT_LE(count("select count(*) as N from tbl_rorder where fld_closed = 0 and fld_table = 7"), 1);
    }
};

TEST_F(SeveralDesksTest, StaleCloseAfterAnotherDeskClosedBillsNothingAndKeepsTheUnsentLines) {
    storedOnBothDesks();
    ring(b, 1);
    ASSERT_TRUE(close(b).ok());
    ring(a, 5, "2");
    const auto stale = close(a);
    EXPECT_EQ(stale.failure, Failure::OrderChanged);
    EXPECT_NE(stale.message.find("приключена на друга каса"), std::string::npos) << stale.message;
    // What desk A rang is a bill of its own now: nothing of the closed order on it.
    const auto& bill = a.session.bill();
    ASSERT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.lines[0].code, 5);
    EXPECT_TRUE(bill.newOrder);
    EXPECT_EQ(count("select count(*) as N from tbl_bon"), 1);
    ASSERT_TRUE(close(a).ok());
    EXPECT_EQ(count("select count(*) as N from tbl_bon"), 2);
    expectEveryOrderBilledOnce();
}

TEST_F(SeveralDesksTest, StaleCloseAfterAnotherDesksKitchenOrderBillsItsLinesToo) {
    storedOnBothDesks();
    ring(b, 1);
    ASSERT_TRUE(send(b).ok());
    const auto stale = close(a); // nothing unsent: only the closing itself
    EXPECT_EQ(stale.failure, Failure::OrderChanged);
    EXPECT_NE(stale.message.find("променена на друга каса"), std::string::npos) << stale.message;
    EXPECT_EQ(count("select count(*) as N from tbl_bon"), 0);
    EXPECT_EQ(a.session.bill().lines.size(), 2u); // desk B's line is on the screen now
    ASSERT_TRUE(close(a).ok());
    expectEveryOrderBilledOnce();
    EXPECT_EQ(count("select count(*) as N from tbl_bonitems"), 2);
}

TEST_F(SeveralDesksTest, StaleKitchenOrderAfterACloseNeverOpensTheClosedOrderAgain) {
    storedOnBothDesks();
    const int closedOrder = a.session.bill().orderId;
    ASSERT_TRUE(close(b).ok());
    ring(a, 5);
    EXPECT_EQ(send(a).failure, Failure::OrderChanged);
    const std::string closed = "select count(*) as N from tbl_rorder where fld_id = " + std::to_string(closedOrder);
    EXPECT_EQ(count(closed + " and fld_closed = 1"), 1);
    EXPECT_EQ(count("select count(*) as N from tbl_rorderitems where fld_id = " + std::to_string(closedOrder)), 1);
    ASSERT_TRUE(send(a).ok()); // pressed again: a new order with the line
    EXPECT_EQ(count("select count(*) as N from tbl_rorder where fld_closed = 0 and fld_table = 7"), 1);
    expectEveryOrderBilledOnce();
}

// The other desk's kitchen order is still being committed when this desk closes: the closing waits
// for it and then finds the order changed, instead of billing what it saw.
TEST_F(SeveralDesksTest, ACloseWaitingOnAnotherDesksCommitSeesItsKitchenOrder) {
    storedOnBothDesks();
    const int order = a.session.bill().orderId;
    db::Database other = file.connect();
    db::Transaction tr(other);
    db::exec(tr, "update tbl_rorder set fld_ord_num = 2 where fld_id = ?", order);
    db::exec(tr,
             "insert into tbl_rorderitems (fld_id, fld_ord_num, fld_stock_id, fld_table, fld_client, fld_quan, "
             "fld_price, fld_total) select fld_id, 2, fld_stock_id, fld_table, fld_client, 1, fld_price, fld_price "
             "from tbl_rorderitems where fld_id = ?",
             order);
    pos::CommandResult closing;
    std::thread desk([&] { closing = close(a); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // long enough for the closing to wait
    tr.commit();
    desk.join();
    EXPECT_EQ(closing.failure, Failure::OrderChanged) << closing.message;
    EXPECT_EQ(count("select count(*) as N from tbl_bon"), 0);
    ASSERT_TRUE(close(a).ok());
    expectEveryOrderBilledOnce();
}

} // namespace
