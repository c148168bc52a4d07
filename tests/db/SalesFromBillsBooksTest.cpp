#include <gtest/gtest.h>

#include "db/Schema.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using db::exec;

namespace {

const Date Day1{2026, 3, 2};
const Time Noon{12, 0, 0, 0};

// An invoice written up from bills: the header and its lines carry FLD_BON = 1.
void postInvoiceFromBills(Transaction& tr, int count, const std::vector<Line>& lines) {
    postSale(tr, count, 1, {}, Day1, Noon);
    exec(tr, "update TBL_SELL set FLD_BON = 1 where FLD_COUNT = ?", count);
    int rec = 1;
    for (const auto& l : lines)
        exec(tr,
             "insert into TBL_SELLITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_DATA, FLD_TIME, "
             "FLD_CLIENT, "
             "FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_SUMA, FLD_BON) values (?, 0, 3, ?, ?, ?, 1, ?, ?, ?, 0, "
             "1)",
             count, rec++, Day1, Noon, l.stockId, l.quan.value, l.price.value);
}

std::vector<Decimal> quantities(Transaction& tr) {
    return {stock(tr, 10).quan, stock(tr, 11).quan, stock(tr, 10).squan, stock(tr, 11).squan};
}

void addStockAndBills(Transaction& tr) {
    exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (1, 'Клиент', '123', 1)");
    addGoods(tr, 10, "20", "40");
    addGoods(tr, 11, "20", "40");
    storeBill(tr, 1, 1, 1, {{10, "2", "1.00"}}, Day1, Noon);
    storeBill(tr, 2, 1, 1, {{10, "1", "1.30"}, {11, "4", "2"}}, Day1, Noon);
    storeBill(tr, 3, 1, 1, {{11, "1", "2"}}, Day1, Noon);
}

} // namespace

// The bills took the goods out; the invoice that documents them must not take them out again, neither
// when posted, nor annulled, nor posted again, nor when its lines are written once more.
TEST(SalesFromBillsBooks, AnInvoiceFromThreeBillsMovesNoStock) {
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr{db};
    addStockAndBills(tr);
    const std::vector<Decimal> afterBills = quantities(tr);
    ASSERT_EQ(afterBills, (std::vector<Decimal>{dec("17"), dec("15"), dec("3"), dec("5")}));

    postInvoiceFromBills(tr, 1, {{10, "3", "1.10"}, {11, "5", "2"}});
    EXPECT_EQ(quantities(tr), afterBills);
    setSaleStatus(tr, 1, 1, Day1);
    EXPECT_EQ(quantities(tr), afterBills);
    setSaleStatus(tr, 1, 0, Day1);
    exec(tr, "update TBL_SELLITEMS set FLD_STATUS = 0, FLD_TIME = ? where FLD_COUNT = 1", Time{12, 5, 0, 0});
    EXPECT_EQ(quantities(tr), afterBills);

    // A typed invoice beside it still sells; the same invoice no longer marked as from bills sells too.
    postSale(tr, 2, 1, {{10, "1", "3"}}, Day1, Noon);
    EXPECT_EQ(stock(tr, 10).quan, dec("16"));
    exec(tr, "update TBL_SELLITEMS set FLD_BON = 0 where FLD_COUNT = 1");
    exec(tr, "update TBL_SELL set FLD_BON = 0 where FLD_COUNT = 1");
    EXPECT_EQ(stock(tr, 10).quan, dec("13"));
    EXPECT_EQ(stock(tr, 11).quan, dec("10"));
}

// A database that booked invoices from bills twice before the upgrade has them put right by it.
TEST(SalesFromBillsBooks, TheUpgradeTakesOutWhatEarlierInvoicesFromBillsBookedTwice) {
    TestDatabase file(TestDatabase::Content::Empty);
    {
        db::Database db = file.connect();
        const auto stopAtTheMend = [](const std::string& name) {
            if (name >= "012") throw std::runtime_error("an older version ends here");
        };
        EXPECT_THROW(db::Schema::upgrade(db, stopAtTheMend), std::runtime_error);
        Transaction tr{db};
        addStockAndBills(tr);
        postInvoiceFromBills(tr, 1, {{10, "3", "1.10"}, {11, "5", "2"}});
        postSale(tr, 2, 1, {{10, "1", "3"}}, Day1, Noon);
        ASSERT_EQ(stock(tr, 10).quan, dec("13")); // the fault: out twice
        tr.commit();
    }
    db::Database db = file.connect();
    db::Schema::upgrade(db);
    Transaction tr{db};
    EXPECT_EQ(quantities(tr), (std::vector<Decimal>{dec("16"), dec("15"), dec("4"), dec("5")}));
}
