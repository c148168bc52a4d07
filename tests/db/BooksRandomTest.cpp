// A few thousand random postings, annulments and re-postings of every kind of document, bills
// with recipe dishes, payments and day closings; afterwards the books the database kept must equal
// what this test computes on its own from the rows that count.
#include "tests/db/BooksReference.h"

using namespace velmora::test;

namespace {

TEST_F(BooksRandomTest, BooksEqualTheReferenceAfterThousandsOfOperations) {
    EXPECT_GT(runOperations(2500), 10);
    expectStockBooks();
    expectVendorPrices();
    EXPECT_GT(expectPaidState(), 10);
    expectTurnover();
}

// The random operations of the register and the back office, with the quantities the books must
// hold while a stock count is open.
class BooksRandomCountTest : public BooksRandomTest {
public:
    // A goods item's quantity as the reference computes it, without what the count `leaveOut` booked.
    Decimal referenceQuantity(int stock, int leaveOut) {
        const Books b = referenceBooks()[{stock, 0}];
        const Decimal own =
            query1(
                tr,
                "select coalesce(sum(i.FLD_RES_QUAN), 0) as OWN from TBL_REVITEMS i join TBL_REVISION h on "
                "h.FLD_ID = i.FLD_ID where h.FLD_STATUS = 0 and i.FLD_ID = ? and i.FLD_STOCK_ID = ?",
                leaveOut, stock)
                .get<Decimal>("OWN");
        return query1(tr, "select FLD_BQUAN from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 0", stock)
                   .get<Decimal>("FLD_BQUAN") +
               b.dquan - b.squan + b.rquan - b.scrquan - own;
    }

    // One of the register's and the back office's everyday operations, committed.
    void someOperation() {
        using Op = void (BooksRandomTest::*)();
        static constexpr Op ops[] = {
            &BooksRandomTest::newDelivery, &BooksRandomTest::toggleDelivery, &BooksRandomTest::newScrap,
            &BooksRandomTest::toggleScrap, &BooksRandomTest::newSale,        &BooksRandomTest::newBill,
            &BooksRandomTest::newBill,     &BooksRandomTest::newBill,        &BooksRandomTest::toggleBill};
        (this->*ops[pick(0, static_cast<int>(std::size(ops)) - 1)])();
        tr.commitRetaining();
    }
};

TEST_F(BooksRandomCountTest, ACountClosedWhileSellingKeepsTheSalesAfterEachCount) {
    for (int i = 0; i < 80; ++i)
        someOperation();

    velmora::db::Database office = file.connect();
    Transaction counting{office};
    constexpr int Count = 900;
    const Moment start = now();
    exec(counting,
         "insert into TBL_REVISION (FLD_ID, FLD_NAME, FLD_STATUS, FLD_DATA, FLD_DATA_END, FLD_TIME) "
         "values (?, 'Склад', 2, ?, ?, ?)",
         Count, start.date, start.date, start.time);
    std::map<int, Decimal> snapshot;
    for (int g = 1; g <= Goods; ++g) {
        snapshot[g] =
            query1(counting, "select FLD_QUAN from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 0", g)
                .get<Decimal>("FLD_QUAN");
        exec(counting,
             "insert into TBL_REVITEMS (FLD_ID, FLD_STATUS, FLD_DATA, FLD_STOCK_ID, FLD_QUAN, FLD_CALC_QUAN, "
             "FLD_RES_QUAN) values (?, 2, ?, ?, ?, 0, ?)",
             Count, start.date, g, snapshot[g], -snapshot[g]);
    }
    counting.commitRetaining();

    // Counted in passes, some items twice, two never; the books of each item at its last count.
    std::map<int, std::pair<Decimal, Decimal>> counted; // item -> counted, books when typed
    for (int pass = 0; pass < 2; ++pass) {
        for (int g = 1; g <= Goods - 2; ++g) {
            if (pass == 1 && g % 3) continue;
            for (int i = pick(0, 3); i > 0; --i)
                someOperation();
            const Decimal quan = amount(30000, 3);
            // The program writes the difference against the snapshot it shows.
            exec(counting,
                 "update TBL_REVITEMS set FLD_CALC_QUAN = ?, FLD_RES_QUAN = ? where FLD_ID = ? and "
                 "FLD_STOCK_ID = ?",
                 quan, quan - snapshot[g], Count, g);
            counting.commitRetaining();
            counted[g] = {quan, referenceQuantity(g, Count)};
        }
    }
    for (int i = 0; i < 20; ++i)
        someOperation();
    exec(counting, "update TBL_REVISION set FLD_STATUS = 0 where FLD_ID = ?", Count);
    counting.commitRetaining();
    for (int i = 0; i < 20; ++i)
        someOperation();

    auto expectTheRule = [&] {
        for (int g = 1; g <= Goods; ++g) {
            SCOPED_TRACE("goods " + std::to_string(g));
            const Decimal quan = stock(tr, g).quan;
            const Decimal without = referenceQuantity(g, Count);
            if (counted.count(g))
                EXPECT_EQ(quan, counted[g].first + (without - counted[g].second));
            else
                EXPECT_EQ(quan, without - snapshot[g]);
        }
    };
    expectTheRule();
    expectStockBooks();

    // Annulled, the count leaves the books; closed again, the same rule holds.
    exec(counting, "update TBL_REVISION set FLD_STATUS = 1 where FLD_ID = ?", Count);
    exec(counting, "update TBL_REVITEMS set FLD_STATUS = 1 where FLD_ID = ?", Count);
    counting.commitRetaining();
    for (int g = 1; g <= Goods; ++g)
        EXPECT_EQ(stock(tr, g).quan, referenceQuantity(g, Count));
    for (int i = 0; i < 10; ++i)
        someOperation();
    exec(counting, "update TBL_REVISION set FLD_STATUS = 0 where FLD_ID = ?", Count);
    counting.commit();
    expectTheRule();
    expectStockBooks();
}

} // namespace
