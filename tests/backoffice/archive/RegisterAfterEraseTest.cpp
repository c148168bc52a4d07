// The register opens and sells on a database whose documents were erased or whose operational data
// were cleared from the back office.
#include <gtest/gtest.h>

#include "backoffice/archive/core/EraseData.h"
#include "tests/pos/RegisterFixture.h"

using namespace velmora;
using namespace velmora::test;
using backoffice::EraseData;

namespace {

// Checks only the document boxes; the stock items and the other master data stay in place.
// Captions are compared exactly.
std::vector<bool> documentBoxes() {
    std::vector<bool> checked;
    for (const auto& box : EraseData::boxes()) {
        const std::string c = box.caption;
        checked.push_back(c == "In" || c == "Sell" || c == "Bon" || c == "Request" || c == "Scrap" ||
                          c == "Revision" || c == "Report" || c == "Payment" || c == "Orderi");
    }
    return checked;
}

// Each case sells, closes the register and the desk, empties the books through its own connection,
// then logs in again and sells once more.
TEST_F(RegisterTest, OpensAndSellsAfterAnEraseAndAfterAClearing) {
    struct Case {
        const char* what;
        void (*run)(db::Transaction&);
    };
    const Case cases[] = {
        {"erase of the documents", [](db::Transaction& tr) { EraseData::erase(tr, documentBoxes()); }},
        {"clearing", [](db::Transaction& tr) { EraseData::clearOperationalData(tr); }},
    };
    int sold = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A day of sales first, then the back office empties the books.
        prompter.logIns = {{"9", "9999"}};
        startAs("9", "9999", "[Global]\nDefTableClient=1\n");
        type("1+\n");
        {
            db::Database db = file.connect();
            db::Transaction tr(db);
            // There must be a bill before the emptying, so each case really removes sales.
            ASSERT_GT(db::query1(tr, "select count(*) as N from TBL_BON").get<int>("N"), 0);
            // The register and the desk are released before the back office runs, and started anew
            // afterwards.
            reg.reset();
            desk.reset();
            c.run(tr);
            tr.commit();
        }
        prompter.logIns = {{"9", "9999"}};
        startAs("9", "9999", "[Global]\nDefTableClient=1\n");
        EXPECT_EQ(screen().tablePanel, "Маса 1 K 1");
        type("2*1+\n");
        db::Database db = file.connect();
        db::Transaction tr(db);
        // Only the bill made after the emptying is left.
        EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_BON").get<int>("N"), 1);
        // The sale is in the books: exactly what this bill sold.
        const auto item = db::query1(tr, "select first 1 FLD_LINE_STOCK as S from TBL_STOCK_BOOK");
        const int stock = item.get<int>("S");
        // The item's sold quantity is 2, the new bill's alone; nothing of the sale before the
        // emptying is left in it.
        EXPECT_EQ(db::query1(tr,
                             "select FLD_SQUAN from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = "
                             "(select first 1 FLD_RECIPE from TBL_STOCK_BOOK where FLD_STOCK_ID = ?)",
                             stock, stock)
                      .get<Decimal>("FLD_SQUAN"),
                  dec("2"));
        ++sold;
    }
    // An ASSERT failure leaves the test early, so this proves that both cases ran to the end.
    EXPECT_EQ(sold, 2);
}

} // namespace
