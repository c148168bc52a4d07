/*
 * Checks the sale invoice list queries against a test database. saleDocuments and saleLines build
 * a ListQuery for a date range and a DeliveryFilter, and rows() runs it and reduces each row to
 * its number and one text column. SetUp posts two invoices on SaleDay and a third a week later,
 * then gives invoice 2 status 1. Contractor 2 gets a second tax number, to check that its invoice
 * still appears only once.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backoffice/documents/core/SaleList.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;

namespace {

const Date SaleDay{2026, 3, 2};

class SaleListTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr{db};

    void SetUp() override {
        db::exec(
            tr,
            "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (1, 'Алфа', '111', 1)");
        db::exec(
            tr,
            "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (2, 'Бета', '222', 1)");
        // The same contractor under a second tax number: its invoices still show once.
        db::exec(
            tr,
            "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (2, 'Бета', '223', 1)");
        addGoods(tr, 10, "10", "10");
        addGoods(tr, 11, "10", "10");
        // Only item 11 is in group 5, so the group filter narrows the lines list to that one line
        // of invoice 1 but leaves both invoices in the invoice list.
        db::exec(tr, "update TBL_STOKI set FLD_GROUP = 5 where FLD_ID = 11");
        postSale(tr, 1, 1, {{10, "1", "2"}, {11, "2", "3"}}, SaleDay, {9, 0, 0, 0});
        postSale(tr, 2, 2, {{10, "4", "1"}}, SaleDay, {9, 0, 0, 0});
        postSale(tr, 3, 2, {{11, "1", "9"}}, Date{2026, 3, 9}, {9, 0, 0, 0}); // after the range
        // Status 1 on invoice 2 is what makes it show as "А" in both lists.
        setSaleStatus(tr, 2, 1, SaleDay);
        tr.commitRetaining();
    }
    // Runs the query with its own parameters and renders each row as "<integer column>:<text
    // column>".
    std::vector<std::string> rows(const ListQuery& q, const char* a, const char* b) {
        db::Statement st(tr, q.select);
        st.openWith(q.params);
        std::vector<std::string> found;
        while (st.fetch())
            found.push_back(std::to_string(st.get<int>(a)) + ":" + st.get<std::string>(b));
        return found;
    }
};

using Rows = std::vector<std::string>;

TEST_F(SaleListTest, InvoicesAndTheirLinesWithTheFilters) {
    struct Case {
        const char* what;
        std::function<void(DeliveryFilter&)> set;
        Rows invoices, lines;
    } cases[] = {
        {"the period", [](DeliveryFilter&) {}, {"1:Н", "2:А"}, {"1:Н", "1:Н", "2:А"}},
        {"annulled by the header alone", [](DeliveryFilter& f) { f.status = 1; }, {"2:А"}, {"2:А"}},
        {"client's name", [](DeliveryFilter& f) { f.vendorName = "Бе"; }, {"2:А"}, {"2:А"}},
        {"client's tax number", [](DeliveryFilter& f) { f.vatNum = "11"; }, {"1:Н"}, {"1:Н", "1:Н"}},
        {"number", [](DeliveryFilter& f) { f.count = 2; }, {"2:А"}, {"2:А"}},
        {"kinds", [](DeliveryFilter& f) { f.allKinds = false, f.kinds = {4}; }, {}, {}},
        {"group", [](DeliveryFilter& f) { f.group = 5; }, {"1:Н", "2:А"}, {"1:Н"}},
    };
    for (const Case& c : cases) {
        DeliveryFilter f;
        c.set(f);
        // Invoice 1 has two lines, so it appears twice in the lines list. The tax-number filter
        // "11" matches "111" by substring.
        EXPECT_EQ(rows(saleDocuments(SaleDay, SaleDay, f), "FLD_COUNT", "STATUS_TEXT"), c.invoices) << c.what;
        EXPECT_EQ(rows(saleLines(SaleDay, SaleDay, f), "FLD_COUNT", "STATUS_TEXT"), c.lines) << c.what;
    }
    const ListSums sums = readSums(tr, saleDocuments(SaleDay, SaleDay, {}));
    // The third sum covers both invoices on SaleDay: 1 x 2 + 2 x 3 + 4 x 1 = 12.
    EXPECT_EQ(sums.third, dec("12"));
    // Бета appears once, even though TBL_CONTR holds two rows with id 2.
    EXPECT_EQ(rows(saleDocuments(SaleDay, SaleDay, {}), "FLD_COUNT", "CLIENT_NAME"),
              (Rows{"1:Алфа", "2:Бета"}));
}

} // namespace
