// The erase of groups of tables and the clearing of the operational data: what runs, in which
// order, all or nothing, and the stock books afterwards against the reference computed from the
// rows that count.
#include <gtest/gtest.h>

#include <algorithm>

#include "backoffice/archive/core/EraseData.h"
#include "db/Error.h"
#include "tests/db/BooksReference.h"

using namespace velmora;
using namespace velmora::test;
using backoffice::EraseData;

namespace {

// Builds a checked state for each of EraseData::boxes(), in their order, that is true only where
// the box's caption equals one of the given captions. A caption that names no box is ignored, and
// an empty list leaves every box unchecked; only({"Discounts"}) checks just the box captioned
// "Discounts".
std::vector<bool> only(std::initializer_list<const char*> captions) {
    std::vector<bool> checked;
    for (const auto& box : EraseData::boxes())
        checked.push_back(std::any_of(captions.begin(), captions.end(),
                                      [&](const char* c) { return std::string(c) == box.caption; }));
    return checked;
}

// The statements of the table of groups, in its order, the counters set back after every delete (the
// engine would not undo them); the erase adds the book rows before the documents they belong to, and
// more before the stock items.
TEST(EraseDataPlan, InitialBoxesRunTheTablesStatementsInOrderAndOnlyDiscountsRunsOne) {
    // The full statement list for the starting choice. The table below only has to appear in it as
    // a subsequence, so the book-row and stock-item statements may sit between its entries.
    const auto all = EraseData::statementsFor(EraseData::initialChoice());
    // Expected order: item rows before the document they belong to (TBL_INITEMS before TBL_IN,
    // TBL_BONITEMS before TBL_BON), and the generator resets last. The match is exact string
    // equality, so each name, TBL_REVITEMs included, must be spelled as statementsFor gives it.
    const std::vector<std::string> table = {"DELETE FROM TBL_VPRICE",
                                            "DELETE FROM TBL_STOKI",
                                            "DELETE FROM TBL_INITEMS",
                                            "DELETE FROM TBL_IN",
                                            "DELETE FROM TBL_SELLITEMS",
                                            "DELETE FROM TBL_SELL",
                                            "DELETE FROM TBL_BONITEMS",
                                            "DELETE FROM TBL_BON",
                                            "DELETE FROM TBL_REQITEMS",
                                            "DELETE FROM TBL_REQUEST",
                                            "DELETE FROM TBL_SCRITEM",
                                            "DELETE FROM TBL_SCRAP",
                                            "DELETE FROM TBL_REVITEMs",
                                            "DELETE FROM TBL_REVISION",
                                            "DELETE FROM TBL_CASH",
                                            "DELETE FROM TBL_PAYITEMS",
                                            "DELETE FROM TBL_PAY",
                                            "DELETE FROM TBL_CONTR",
                                            "DELETE FROM TBL_DESCRIPT",
                                            "DELETE FROM TBL_GROUP",
                                            "DELETE FROM TBL_REPORTS",
                                            "DELETE FROM TBL_TRMARK",
                                            "DELETE FROM TBL_ORDER",
                                            "SET GENERATOR STOKI_ID_GEN TO 0",
                                            "SET GENERATOR CONTR_ID_GEN TO 0",
                                            "SET GENERATOR DESCR_ID_GEN TO 0",
                                            "SET GENERATOR GROUP_ID_GEN TO 0",
                                            "SET GENERATOR ORDER_ID_GEN TO 0"};
    // Keeps the statements of all that are in the table, in the order they come in all. A
    // statement that all holds twice would appear twice here and fail the comparison.
    std::vector<std::string> ofTheTable;
    std::copy_if(all.begin(), all.end(), std::back_inserter(ofTheTable), [&](const std::string& s) {
        return std::find(table.begin(), table.end(), s) != table.end();
    });
    EXPECT_EQ(ofTheTable, table);
    // The stock book is cleared first, ahead of every delete of the table.
    EXPECT_EQ(all.front(), "DELETE FROM TBL_STOCK_BOOK");
    // Boxes left unchecked at the start must add no statement anywhere in the list.
    for (const char* off : {"DELETE FROM TBL_DISCOUNTS", "DELETE FROM TBL_MERKI", "DELETE FROM TBL_PACK",
                            "DELETE FROM TBL_STANDS"})
        EXPECT_EQ(std::count(all.begin(), all.end(), off), 0) << off;

    // A lone Discounts box gives exactly its one delete, with no book or generator statements
    // around it. A lone "Change price" box gives no statement at all.
    EXPECT_EQ(EraseData::statementsFor(only({"Discounts"})),
              std::vector<std::string>{"DELETE FROM TBL_DISCOUNTS"});
    EXPECT_EQ(EraseData::statementsFor(only({"Change price"})), std::vector<std::string>{});
}

// Reuses BooksRandomTest's random operations and its reference, and adds what the reference has to
// be told after an erase.
class EraseBooksTest : public BooksRandomTest {
protected:
    // The documents the erase deleted are no longer toggled.
    void forgetErased(const std::vector<bool>& checked) {
        // The checked vector is turned back into captions, so each document kind is tested by its
        // name and not by its box index.
        const auto captions = EraseData::captionsOf(checked);
        const auto has = [&](const char* c) {
            return std::find(captions.begin(), captions.end(), c) != captions.end();
        };
        // Each floor is raised to the number of documents of its kind made so far, so the
        // reference leaves out every one made before the erase. Kinds whose box is unchecked keep
        // their floor.
        if (has("In")) deliveryFloor = deliveries;
        if (has("Sell")) saleFloor = sales;
        if (has("Bon")) billFloor = bills;
        if (has("Scrap")) scrapFloor = scraps;
        if (has("Revision")) countFloor = counts;
        if (has("Payment")) paymentFloor = payments;
    }
    // Compares all three parts the reference covers: the stock books, the vendor prices and the
    // paid state.
    void expectBooks() {
        expectStockBooks();
        expectVendorPrices();
        expectPaidState();
    }
};

// The cases run one after another on the same data, each starting from what the previous one left.
TEST_F(EraseBooksTest, AfterAnEraseTheBooksEqualTheReferenceAndKeepDoingSo) {
    struct Case {
        const char* what;
        std::vector<bool> boxes;
    };
    const Case cases[] = {
        {"deliveries", only({"In"})},
        {"bills and payments", only({"Bon", "Payment"})},
        {"sales, scrap and stock counts", only({"Sell", "Scrap", "Revision"})},
        {"every box as it starts", EraseData::initialChoice()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runOperations(400);
        // Erases inside the fixture's transaction, then commits it, before any comparison is made.
        EraseData::erase(tr, c.boxes);
        tr.commit();
        forgetErased(c.boxes);
        if (c.boxes.front()) { // the stock items went too: nothing may be left in the books
            // After such an erase the stock book and the stock items tables are both empty and
            // STOKI_ID_GEN is back at 0.
            EXPECT_EQ(query1(tr, "select count(*) as N from TBL_STOCK_BOOK").get<int>("N"), 0);
            EXPECT_EQ(query1(tr, "select count(*) as N from TBL_STOCKITEMS").get<int>("N"), 0);
            EXPECT_EQ(db::currentValue(tr, "STOKI_ID_GEN"), 0);
            // Seeds the fixture's data again, so the later operations have something to work on.
            SetUp(); // a new restaurant on the emptied database
        }
        // The books are checked right after the erase and again after 200 more operations, so they
        // must keep following the reference.
        expectBooks();
        runOperations(200);
        expectBooks();
    }
}

TEST_F(EraseBooksTest, ClearingZeroesTheQuantitiesKeepsThePricesAndTheBooksFollow) {
    runOperations(800);
    // The delivery price of every stock item before clearing, keyed by (FLD_ID, FLD_RECIPE).
    std::map<Key, Decimal> prices;
    for (const auto& s : rows("select FLD_ID, FLD_RECIPE, FLD_DOST_PR from TBL_STOKI"))
        prices[{s.get<int>("FLD_ID"), s.get<int>("FLD_RECIPE")}] = s.get<Decimal>("FLD_DOST_PR");
    // Renders each vendor price row as "stock/vendor price" with three decimals, in key order, so
    // that two lists compare as text, e.g. "5/2 1.250".
    const auto vendorPrices = [&] {
        std::vector<std::string> out;
        for (const auto& v : rows("select * from TBL_VPRICE order by FLD_STOCK_ID, FLD_DOST"))
            out.push_back(std::to_string(v.get<int>("FLD_STOCK_ID")) + "/" +
                          std::to_string(v.get<int>("FLD_DOST")) + " " +
                          v.get<Decimal>("FLD_PRICE").toString(3));
        return out;
    };
    const auto vendorPricesBefore = vendorPrices();
    // Without vendor prices the comparison after clearing would prove nothing.
    ASSERT_FALSE(vendorPricesBefore.empty());
    const auto countOf = [&](const char* table) {
        return query1(tr, std::string("select count(*) as N from ") + table).get<int>("N");
    };
    // These three tables survive the clearing, so their row counts must be unchanged afterwards.
    const int scrapRows = countOf("TBL_SCRAP"), countRows = countOf("TBL_REVISION"),
              payRows = countOf("TBL_PAY");

    EraseData::clearOperationalData(tr);
    tr.commit();

    // prices.at throws for an item that was not there before the clearing, which fails the test.
    for (const auto& s : rows("select * from TBL_STOKI")) {
        const Key key{s.get<int>("FLD_ID"), s.get<int>("FLD_RECIPE")};
        SCOPED_TRACE("stock item " + std::to_string(key.first) + "/" + std::to_string(key.second));
        for (const char* column : {"FLD_QUAN", "FLD_BQUAN", "FLD_BSUMA", "FLD_DQUAN", "FLD_SQUAN",
                                   "FLD_RQUAN", "FLD_SCRQUAN", "FLD_AVR_PRICE"})
            EXPECT_TRUE(s.get<Decimal>(column).isZero()) << column;
        EXPECT_EQ(s.get<Decimal>("FLD_DOST_PR"), prices.at(key));
    }
    EXPECT_EQ(vendorPrices(), vendorPricesBefore);
    // The documents and the book rows are emptied, and BON_ID_GEN is reset to 0.
    for (const char* table : {"TBL_STOCK_BOOK", "TBL_IN", "TBL_INITEMS", "TBL_SELL", "TBL_BON",
                              "TBL_BONITEMS", "TBL_RORDER", "TBL_CASH"})
        EXPECT_EQ(countOf(table), 0) << table;
    EXPECT_EQ(countOf("TBL_SCRAP"), scrapRows);
    EXPECT_EQ(countOf("TBL_REVISION"), countRows);
    EXPECT_EQ(countOf("TBL_PAY"), payRows);
    EXPECT_EQ(db::currentValue(tr, "BON_ID_GEN"), 0);

    // From here the books start from zero: the scrap and stock counts kept on file are out of them,
    // and an item without a delivery falls back to the price it had.
    deliveryFloor = deliveries, saleFloor = sales, billFloor = bills, paymentFloor = payments;
    scrapFloor = scraps, countFloor = counts;
    ownPrices = prices;
    // After 300 new operations only the stock books are compared with the reference.
    runOperations(300);
    expectStockBooks();
}

// A statement that fails undoes the whole erase or clearing, the book rows, the quantities and the
// counters included.
TEST_F(EraseBooksTest, AFailingStatementUndoesEverything) {
    runOperations(200);
    // The exception is committed on its own before the triggers that raise it are created.
    exec(tr, "create exception E_TEST_REFUSED 'refused by the test'");
    tr.commit();
    // Any delete of a row from TBL_GROUP or TBL_CASH raises the exception. The rows inserted below
    // make sure there is a row for the erase and the clearing to delete, so a trigger actually
    // fires.
    exec(tr, "create trigger TEST_REFUSE_GROUP for TBL_GROUP active before delete as begin exception "
             "E_TEST_REFUSED; end");
    exec(tr, "create trigger TEST_REFUSE_CASH for TBL_CASH active before delete as begin exception "
             "E_TEST_REFUSED; end");
    exec(tr, "insert into TBL_GROUP (FLD_ID, FLD_NAME, FLD_PARENT) values (0, 'Напитки', 0)");
    exec(tr, "insert into TBL_CASH (FLD_VAL_ID, FLD_DATA) values (1, '2026-12-01')");
    tr.commit();
    // Captures the quantities and the price of each item, the row counts of six tables and four
    // generator values. If any statement's effect stayed after a failure, the snapshot would
    // differ.
    const auto snapshot = [&] {
        std::vector<std::string> out;
        for (const auto& s : rows("select FLD_ID, FLD_QUAN, FLD_DQUAN, FLD_DOST_PR from TBL_STOKI order by "
                                  "FLD_ID, FLD_RECIPE"))
            out.push_back(
                std::to_string(s.get<int>("FLD_ID")) + " " + s.get<Decimal>("FLD_QUAN").toString(3) + " " +
                s.get<Decimal>("FLD_DQUAN").toString(3) + " " + s.get<Decimal>("FLD_DOST_PR").toString(3));
        for (const char* table :
             {"TBL_STOCK_BOOK", "TBL_IN", "TBL_BON", "TBL_VPRICE", "TBL_CONTR", "TBL_GROUP"})
            out.push_back(
                table + std::string(" ") +
                std::to_string(query1(tr, std::string("select count(*) as N from ") + table).get<int>("N")));
        out.push_back("STOKI_ID_GEN " + std::to_string(db::currentValue(tr, "STOKI_ID_GEN")));
        for (const char* counter : {"BON_ID_GEN", "CONTR_ID_GEN", "GROUP_ID_GEN"})
            out.push_back(counter + std::string(" ") + std::to_string(db::currentValue(tr, counter)));
        return out;
    };
    // The counters are set to 7 rather than left at 0, so a reset to 0 by the failed erase would
    // show in the snapshot.
    exec(tr, "set generator BON_ID_GEN to 7");
    exec(tr, "set generator CONTR_ID_GEN to 7");
    tr.commit();
    const auto before = snapshot();

    try {
        EraseData::erase(tr, EraseData::initialChoice());
        ADD_FAILURE() << "the erase went through";
    } catch (const EraseData::Failed& e) {
        EXPECT_STREQ(e.what(), "Грешка при изтриване");
        EXPECT_NE(e.cause.find("refused by the test"), std::string::npos) << e.cause;
    }
    EXPECT_EQ(snapshot(), before);

    // The clearing lets the database error through as db::Error, not as Failed.
    EXPECT_THROW(EraseData::clearOperationalData(tr), db::Error);
    EXPECT_EQ(snapshot(), before);
    // After committing, the untouched books must still match the reference.
    tr.commit();
    expectStockBooks();
}

} // namespace
