// Cash vouchers and the register's table orders as the back office lists them, on a real database.
#include <gtest/gtest.h>

#include "backoffice/documents/core/OrderList.h"
#include "db/Statement.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

// A fixed day keeps the lists independent of the clock.
const Date Day{2026, 3, 2};

class OrderListTest : public ::testing::Test {
protected:
    // Runs the query's select with its parameters and collects one column as text, in fetch order.
    std::vector<std::string> column(const ListQuery& q, const char* name) {
        db::Statement st(tr, q.select);
        st.openWith(q.params);
        std::vector<std::string> out;
        while (st.fetch())
            out.push_back(st.row().get<std::string>(name));
        return out;
    }

    TestDatabase file;
    db::Database database = file.connect();
    Transaction tr{database};
    UnitOfWork work{tr};
};

TEST_F(OrderListTest, CashOrdersAreSavedOnceAndListedByKind) {
    // Vouchers are numbered in sequence, so the expense takes the income's number plus one.
    const int income =
        saveCashOrder(work, {0, Day, Time{9, 0, 0, 0}, "Иван", "Каса", "", "", dec("100.456"), 1});
    const int expense = saveCashOrder(
        work, {1, Day, Time{10, 0, 0, 0}, "Петър", "Аванс", "7501010000", "123456789", dec("40"), 1});
    EXPECT_EQ(expense, income + 1);
    const auto row = db::query1(tr, "select * from TBL_ORDER where FLD_ID = ?", income);
    // 100.456 is stored rounded to two decimals, 100.46. The voucher is written with currency code
    // 100 and status 0.
    EXPECT_EQ(row.get<Decimal>("FLD_SUMA"), dec("100.46"));
    EXPECT_EQ(row.get<int>("FLD_VALCODE"), 100);
    EXPECT_EQ(row.get<int>("FLD_STATUS"), 0);

    struct Case {
        CashOrderKinds kinds;
        std::vector<std::string> shown;
        const char* sum;
    };
    // The kind filter decides both which rows are listed and what they sum to: 100.46 + 40 =
    // 140.46 for all.
    for (const Case& c : {Case{CashOrderKinds::All, {"приходен", "разходен"}, "140.46"},
                          Case{CashOrderKinds::Income, {"приходен"}, "100.46"},
                          Case{CashOrderKinds::Expense, {"разходен"}, "40"}}) {
        SCOPED_TRACE(static_cast<int>(c.kinds));
        EXPECT_EQ(column(cashOrders(Day, Day, c.kinds), "TYPE_TEXT"), c.shown);
        EXPECT_EQ(readSums(tr, cashOrders(Day, Day, c.kinds)).first, dec(c.sum));
    }
    // A day with no vouchers lists nothing.
    EXPECT_TRUE(column(cashOrders(Day.addDays(1), Day.addDays(1), CashOrderKinds::All), "TYPE_TEXT").empty());
    // An unknown voucher type is shown as "err".
    EXPECT_EQ(cashOrderTypeText(5), "err");
}

TEST_F(OrderListTest, TableOrdersOfATimeSpanOnly) {
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE) values (4, 'Мария', 'М', 1)");
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE) values (5, 'Офис', 'О', 0)");
    addGoods(tr, 10);
    const struct {
        int id, user;
        Date date;
        Time time;
    } orders[] = {
        {1, 4, Day, {9, 59, 59, 0}}, {2, 4, Day, {10, 0, 0, 0}}, {3, 4, Day, {11, 30, 0, 0}},
        {4, 4, Day, {12, 0, 0, 0}},  {5, 4, Day, {12, 0, 1, 0}}, {6, 4, Day.addDays(1), {11, 0, 0, 0}},
        {7, 5, Day, {11, 0, 0, 0}}, // written by no register operator
    };
    for (const auto& o : orders) {
        const db::Timestamp moment{o.date, o.time};
        // Each order's saldo equals its id and its bill is 100 plus the id. Each item is 2 × 1.5 =
        // 3.
        db::exec(tr,
                 "insert into TBL_RORDER (FLD_ID, FLD_DATA, FLD_TIME, FLD_DATETIME, FLD_USER, FLD_TABLE, "
                 "FLD_CLIENT, FLD_NEW_SALDO, FLD_BON_ID, FLD_CLOSED) values (?, ?, ?, ?, ?, 3, 1, ?, ?, 1)",
                 o.id, o.date, o.time, moment, o.user, Decimal::fromInt(o.id), 100 + o.id);
        db::exec(
            tr,
            "insert into TBL_RORDERITEMS (FLD_ID, FLD_DATA, FLD_TIME, FLD_DATETIME, FLD_USER, FLD_STOCK_ID, "
            "FLD_QUAN, FLD_PRICE, FLD_TOTAL) values (?, ?, ?, ?, ?, 10, 2, 1.5, 3)",
            o.id, o.date, o.time, moment, o.user);
    }
    const db::Timestamp from{Day, {10, 0, 0, 0}}, to{Day, {12, 0, 0, 0}};
    EXPECT_EQ(column(tableOrders(from, to), "FLD_ID"), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(column(tableOrders(from, to), "FLD_BON_ID"), (std::vector<std::string>{"102", "103", "104"}));
    EXPECT_EQ(column(tableOrders(from, to), "FLD_SNAME"), (std::vector<std::string>{"М", "М", "М"}));
    // The sum is the kept orders' saldos: 2 + 3 + 4 = 9.
    EXPECT_EQ(readSums(tr, tableOrders(from, to)).first, dec("9"));
    // Passing 4 as the third argument lists nothing.
    EXPECT_TRUE(column(tableOrders(from, to, 4), "FLD_ID").empty());
    EXPECT_EQ(column(tableOrderItems(from, to), "S_NAME"), std::vector<std::string>(3, "Стока 10"));
    const ListSums items = readSums(tr, tableOrderItems(from, to));
    // Three kept items give a quantity of 3 × 2 = 6 and totals of 3 × 3 = 9.
    EXPECT_EQ(items.first, dec("6"));
    EXPECT_EQ(items.third, dec("9"));

    const auto viewed = tableOrder(tr, 3);
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->bill, 103);
    ASSERT_EQ(viewed->items.size(), 1u);
    EXPECT_EQ(viewed->items[0].name, "Стока 10");
    EXPECT_EQ(viewed->items[0].total, dec("3"));
    EXPECT_FALSE(tableOrder(tr, 99)); // a missing order leaves the view empty
}

} // namespace
