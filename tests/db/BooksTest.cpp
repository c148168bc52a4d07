#include <gtest/gtest.h>

#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using db::Error;
using db::exec;
using db::query1;
using db::query01;

namespace {

const Date Day1{2026, 3, 2};
const Date Day2{2026, 3, 3};
const Time Morning{9, 0, 0, 0};
const Time Noon{12, 0, 0, 0};

class BooksTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr{db};

    void SetUp() override {
        addVendor(tr, 1, "1111111111");
        addVendor(tr, 2, "2222222222");
        addGoods(tr, 10, "10", "20", "2"); // 10 at 2.00 on the opening balance
        addGoods(tr, 11);
        addGoods(tr, 12);
    }
};

TEST_F(BooksTest, DeliveryPostedAnnulledAndPostedAgainCountsOnce) {
    postDelivery(tr, 1, 1, {{10, "5", "3.10"}, {11, "2", "1.50"}}, Day1, Morning);
    const StockRow posted = stock(tr, 10);
    EXPECT_EQ(posted.dquan, dec("5"));
    EXPECT_EQ(posted.quan, dec("15"));
    EXPECT_EQ(posted.avrPrice, dec("2.367")); // (20 + 15.50) / 15
    EXPECT_EQ(posted.dostPr, dec("3.10"));
    EXPECT_EQ(posted.dostDate, Day1);
    EXPECT_EQ(query1(tr, "select FLD_PRICE from TBL_VPRICE where FLD_STOCK_ID = 10 and FLD_DOST = 1")
                  .get<Decimal>("FLD_PRICE"),
              dec("3.10"));

    setDeliveryStatus(tr, 1, 1);
    const StockRow annulled = stock(tr, 10);
    EXPECT_EQ(annulled.quan, dec("10"));
    EXPECT_EQ(annulled.avrPrice, dec("2"));
    EXPECT_EQ(annulled.dostPr, dec("2")); // back to the price set by hand
    EXPECT_FALSE(annulled.dostDate.has_value());
    EXPECT_FALSE(query01(tr, "select 1 from TBL_VPRICE where FLD_STOCK_ID = 10"));

    setDeliveryStatus(tr, 1, 0);
    const StockRow again = stock(tr, 10);
    EXPECT_EQ(again.quan, posted.quan);
    EXPECT_EQ(again.avrPrice, posted.avrPrice);
    EXPECT_EQ(again.dostPr, posted.dostPr);
    EXPECT_EQ(again.dostDate, posted.dostDate);
    EXPECT_EQ(stock(tr, 11).quan, dec("2"));
}

TEST_F(BooksTest, LastDeliveryPriceFollowsTheLatestDeliveryThatStillCounts) {
    postDelivery(tr, 1, 1, {{10, "1", "3"}}, Day1, Morning);
    postDelivery(tr, 2, 2, {{10, "1", "4"}}, Day2, Morning);
    postDelivery(tr, 3, 1, {{10, "1", "0"}}, Day2, Noon); // priced 0: keeps the former price
    EXPECT_EQ(stock(tr, 10).dostPr, dec("4"));
    setDeliveryStatus(tr, 2, 1);
    EXPECT_EQ(stock(tr, 10).dostPr, dec("3"));
    EXPECT_EQ(stock(tr, 10).dostDate, Day1);
    EXPECT_FALSE(query01(tr, "select 1 from TBL_VPRICE where FLD_STOCK_ID = 10 and FLD_DOST = 2"));
    // A vendor price the back office keeps (the vendor's own code) stays when its deliveries go.
    exec(tr, "update TBL_VPRICE set FLD_EXTERN_PLU = 'V-77' where FLD_STOCK_ID = 10 and FLD_DOST = 1");
    setDeliveryStatus(tr, 1, 1);
    EXPECT_TRUE(query01(tr, "select 1 from TBL_VPRICE where FLD_STOCK_ID = 10 and FLD_DOST = 1"));
}

TEST_F(BooksTest, SalesInvoiceAnnulledByItsHeaderAlone) {
    postSale(tr, 1, 1, {{10, "4", "5"}}, Day1, Noon);
    EXPECT_EQ(stock(tr, 10).quan, dec("6"));
    EXPECT_EQ(stock(tr, 10).sellDate, Day1);
    setSaleStatus(tr, 1, 1, Day1);
    EXPECT_EQ(stock(tr, 10).quan, dec("10"));
    EXPECT_FALSE(stock(tr, 10).sellDate.has_value());
    setSaleStatus(tr, 1, 0, Day1);
    exec(tr, "update TBL_SELLITEMS set FLD_STATUS = 0 where FLD_COUNT = 1"); // the save writes the lines again
    EXPECT_EQ(stock(tr, 10).quan, dec("6"));
    EXPECT_EQ(stock(tr, 10).squan, dec("4"));
}

TEST_F(BooksTest, RecipeDishesTakeTheirComponentsOutOfStock) {
    // A sauce (base 2 portions) inside a dish (base 1): 1 dish = 0.200 of 11 and half the sauce.
    addRecipe(tr, 20, "2", {{12, "0.5"}, {11, "0.1"}});
    addRecipe(tr, 21, "1", {{11, "0.2"}, {20, "1"}});
    storeBill(tr, 1, 1, 1, {{21, "3", "12.50"}, {10, "2", "3"}}, Day1, Noon);

    EXPECT_EQ(stock(tr, 21, 1).squan, dec("3")); // portions sold
    EXPECT_EQ(stock(tr, 11).squan, dec("0.75")); // 3 × 0.2 + 3 × 0.1 / 2
    EXPECT_EQ(stock(tr, 12).squan, dec("0.75")); // 3 × 0.5 / 2
    EXPECT_EQ(stock(tr, 10).quan, dec("8"));

    // The recipe changes after the sale; annulling the bill takes out what the sale put in.
    query1(tr, "select rdb$set_context('USER_SESSION', 'VELMORA_USER', 5) as X from rdb$database");
    exec(tr, "update TBL_STOCKITEMS set FLD_QUAN = 0.4 where FLD_ID = 21 and FLD_STOCK_ID = 11");
    setBillStatus(tr, 1, Day1, 1);
    EXPECT_EQ(stock(tr, 11).squan, dec("0"));
    EXPECT_EQ(stock(tr, 12).squan, dec("0"));
    EXPECT_EQ(stock(tr, 10).quan, dec("10"));
    EXPECT_EQ(stock(tr, 21, 1).squan, dec("0"));

    // The weight change is in the history, with the user the program named.
    const auto h = query1(tr, "select * from TBL_CHSTITEMS where FLD_ID = 21 and FLD_STOCK_ID = 11");
    EXPECT_EQ(h.get<Decimal>("FLD_OLD_QUAN"), dec("0.2"));
    EXPECT_EQ(h.get<Decimal>("FLD_QUAN"), dec("0.4"));
    EXPECT_EQ(h.get<int>("FLD_USER"), 5);
}

TEST_F(BooksTest, ARecipeContainingItselfIsRefused) {
    addRecipe(tr, 30, "1", {{11, "1"}});
    exec(tr, "insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_QUAN, FLD_RECIPE) values (30, 31, 1, 1)");
    addRecipe(tr, 31, "1", {{30, "1"}});
    EXPECT_THROW(storeBill(tr, 1, 1, 1, {{31, "1", "1"}}, Day1, Noon), Error);
}

TEST_F(BooksTest, ClosedCountSetsTheQuantityAndAnnullingTakesItBack) {
    exec(tr, "insert into TBL_REVISION (FLD_ID, FLD_NAME, FLD_STATUS, FLD_DATA, FLD_TIME) values (1, 'Март', 2, ?, ?)",
         Day1, Noon);
    exec(tr, "insert into TBL_REVITEMS (FLD_ID, FLD_STATUS, FLD_DATA, FLD_STOCK_ID, FLD_QUAN, FLD_CALC_QUAN, "
             "FLD_RES_QUAN) values (1, 2, ?, 10, 10, 0, -10)",
         Day1);
    exec(tr, "update TBL_REVITEMS set FLD_CALC_QUAN = 7.5, FLD_RES_QUAN = -2.5 where FLD_ID = 1");
    EXPECT_EQ(stock(tr, 10).quan, dec("10")); // still open: counts change nothing

    exec(tr, "update TBL_REVISION set FLD_STATUS = 0 where FLD_ID = 1"); // closed; the lines keep status 2
    EXPECT_EQ(stock(tr, 10).quan, dec("7.5"));
    EXPECT_EQ(stock(tr, 10).rquan, dec("-2.5"));

    exec(tr, "update TBL_REVISION set FLD_STATUS = 1 where FLD_ID = 1");
    exec(tr, "update TBL_REVITEMS set FLD_STATUS = 1 where FLD_ID = 1");
    EXPECT_EQ(stock(tr, 10).quan, dec("10"));
    exec(tr, "update TBL_REVISION set FLD_STATUS = 0 where FLD_ID = 1"); // closed again, lines stay 1
    EXPECT_EQ(stock(tr, 10).quan, dec("7.5"));
}

TEST_F(BooksTest, ScrapAndStockCardUpdates) {
    exec(tr, "insert into TBL_SCRAP (FLD_ID, FLD_STATUS, FLD_DATA, FLD_NAME) values (1, 0, ?, 'Счупени')", Day1);
    exec(tr, "insert into TBL_SCRITEM (FLD_ID, FLD_STATUS, FLD_STOCK_ID, FLD_REC_ID, FLD_DATA, FLD_QUAN) "
             "values (1, 0, 10, 7, ?, 1.5)",
         Day1);
    EXPECT_EQ(stock(tr, 10).scrquan, dec("1.5"));
    EXPECT_EQ(stock(tr, 10).quan, dec("8.5"));

    // The stock card saves the whole row with what it read; the books keep their own values,
    // and a new opening balance moves the quantity on hand.
    exec(tr, "update TBL_STOKI set FLD_NAME = 'Ново име', FLD_SCRQUAN = 0, FLD_QUAN = 99, FLD_BQUAN = 12 "
             "where FLD_ID = 10");
    EXPECT_EQ(stock(tr, 10).scrquan, dec("1.5"));
    EXPECT_EQ(stock(tr, 10).quan, dec("10.5"));

    // Deleting rows (the archive's erase) leaves the books alone.
    exec(tr, "delete from TBL_SCRITEM");
    exec(tr, "delete from TBL_SCRAP");
    EXPECT_EQ(stock(tr, 10).scrquan, dec("1.5"));
}

TEST_F(BooksTest, BadLinesAreRefusedAndNothingIsHalfWritten) {
    tr.commitRetaining();
    // The second line names a stock item that does not exist: the bill's statement fails and the
    // transaction is rolled back as the register does on an error.
    try {
        storeBill(tr, 1, 1, 1, {{10, "1", "2"}, {999, "1", "2"}}, Day1, Noon);
        FAIL() << "a line of an unknown item was stored";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Няма стока с номер 999"), std::string::npos) << e.what();
        EXPECT_EQ(e.kind(), Error::Kind::ConstraintViolation);
    }
    tr.rollbackRetaining();
    EXPECT_EQ(stock(tr, 10).quan, dec("10"));
    EXPECT_FALSE(query01(tr, "select 1 from TBL_BONITEMS"));
    EXPECT_FALSE(query01(tr, "select 1 from TBL_STOCK_BOOK"));

    EXPECT_THROW(postDelivery(tr, 5, 1, {{998, "1", "1"}}, Day1, Noon), Error);
    // A percentage beyond NUMERIC(9,3).
    EXPECT_THROW(exec(tr, "update TBL_STOKI set FLD_NADC = ? where FLD_ID = 10", dec("3000000")), Error);
}

TEST_F(BooksTest, PaymentsSettleDocuments) {
    postDelivery(tr, 1, 1, {{10, "1", "10.004"}}, Day1, Noon);
    auto paid = [&] {
        const auto r = query1(tr, "select FLD_PAY_SUMA, FLD_PAYED from TBL_IN where FLD_COUNT = 1");
        return std::pair(r.get<Decimal>("FLD_PAY_SUMA"), r.get<int>("FLD_PAYED"));
    };
    auto pay = [&](int id, const char* amount) {
        exec(tr, "insert into TBL_PAY (FLD_ID, FLD_TYPE, FLD_STATUS, FLD_CONTR, FLD_PAYSUMA) values (?, 0, 0, 1, ?)", id,
             dec(amount));
        exec(tr, "insert into TBL_PAYITEMS (FLD_STATUS, FLD_TYPE, FLD_DOC_TYPE, FLD_FORPAY, FLD_DOC_COUNT, FLD_ID) "
                 "values (0, 0, 2, ?, 1, ?)",
             dec(amount), id);
    };
    pay(1, "4");
    EXPECT_EQ(paid(), std::pair(dec("4"), 0));
    pay(2, "6"); // the total 10.004 is proposed as 10.00: that settles it
    EXPECT_EQ(paid(), std::pair(dec("10"), 1));
    EXPECT_EQ(query1(tr, "select FLD_PAYED from TBL_INITEMS where FLD_COUNT = 1").get<int>("FLD_PAYED"), 1);

    // The payment dialog annuls the header and then every row: counted once.
    exec(tr, "update TBL_PAY set FLD_STATUS = 1 where FLD_ID = 2");
    exec(tr, "update TBL_PAYITEMS set FLD_STATUS = 1 where FLD_ID = 2");
    EXPECT_EQ(paid(), std::pair(dec("4"), 0));
    exec(tr, "update TBL_PAY set FLD_STATUS = 0 where FLD_ID = 2");
    exec(tr, "update TBL_PAYITEMS set FLD_STATUS = 0 where FLD_ID = 2");
    EXPECT_EQ(paid(), std::pair(dec("10"), 1));
}

TEST_F(BooksTest, PendingImportedLinesGetKeysTheSaveCanFind) {
    exec(tr, "insert into tbl_initems (FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_HAS_VAT, FLD_SUMA, FLD_TYPE) "
             "values (?, 2, 1.5, 0, 0, 3, 123)",
         10);
    const auto row = query1(tr, "select FLD_COUNT, FLD_REC_ID, FLD_DATA, FLD_STATUS from TBL_INITEMS where FLD_TYPE = 123");
    EXPECT_EQ(row.get<int>("FLD_COUNT"), 0);
    EXPECT_FALSE(row.isNull("FLD_REC_ID"));
    EXPECT_EQ(stock(tr, 10).quan, dec("10")); // pending: not in the books
    // The save turns it into a line of delivery 7 by its key.
    exec(tr, "insert into TBL_IN (FLD_COUNT, FLD_STATUS, FLD_DOST, FLD_TYPE, FLD_DATA) values (7, 0, 1, 2, ?)", Day1);
    exec(tr, "update TBL_INITEMS set FLD_COUNT = 7, FLD_TYPE = 2, FLD_DATA = ?, FLD_DOST = 1 where FLD_COUNT = ? and "
             "FLD_STATUS = ? and FLD_TYPE = 123 and FLD_REC_ID = ? and FLD_STOCK_ID = 10 and FLD_DATA = ?",
         Day1, 0, 0, row.get<int>("FLD_REC_ID"), row.get<Date>("FLD_DATA"));
    EXPECT_EQ(stock(tr, 10).quan, dec("12"));
    EXPECT_EQ(stock(tr, 10).avrPrice, dec("1.917")); // (20 + 2 × 1.5) / 12: priced by sum over quantity
}

} // namespace

namespace {

// The largest dish the recipe card lets through (base 0.01, gross 999999.9999, through one sub-recipe
// level), sold at the register: the exact share of 64-bit decimals overflowed at the first portion. The
// books now hold it, exactly, and annulling takes it out again. A dish beyond what the card allows, made
// by hand in the database, is refused with a named reason instead of the engine's overflow.
TEST_F(BooksTest, TheLargestDishTheCardAllowsIsBookedAndLargerOnesAreRefusedByName) {
    addRecipe(tr, 40, "0.01", {{11, "999999.9999"}, {12, "0.0001"}});
    addRecipe(tr, 41, "1", {{40, "1"}});
    storeBill(tr, 1, 1, 1, {{41, "15", "2.50"}}, Day1, Noon);
    EXPECT_EQ(stock(tr, 41, 1).squan, dec("15"));
    EXPECT_EQ(stock(tr, 11).squan, dec("1499999999.85")); // 15 × 999999.9999 / 0.01
    EXPECT_EQ(stock(tr, 12).squan, dec("0.15"));         // 15 × 0.0001 / 0.01
    postSale(tr, 1, 1, {{41, "1000", "2.50"}}, Day1, Noon);
    EXPECT_EQ(stock(tr, 11).squan, dec("101499999989.85")); // and 1000 portions more on an invoice
    setBillStatus(tr, 1, Day1, 1);
    setSaleStatus(tr, 1, 1, Day1);
    EXPECT_EQ(stock(tr, 11).squan, dec("0"));
    EXPECT_EQ(stock(tr, 12).squan, dec("0"));

    addRecipe(tr, 42, "0.01", {{40, "999999.9999"}}); // 10^16 of goods per portion
    try {
        storeBill(tr, 2, 1, 1, {{42, "1", "1"}}, Day1, Noon);
        ADD_FAILURE() << "booked";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Складовата книга не може да запише толкова"), std::string::npos)
            << e.what();
    }
}

} // namespace
