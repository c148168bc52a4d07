/*
 * Checks the SQL conditions built by StockListFilter and StockChoiceFilter, and the footer totals
 * of stockTotals, against five items written by SetUp. listed appends a filter's where() to a
 * select of PLUs ordered by PLU and binds its params, so each expectation is the list of matching
 * PLUs. The goods list never shows the recipe 0103, while the choice list shows it unless a kind
 * is chosen. Item 1 alone has a trademark and prices, and item 4 alone has a delivery date.
 */
#include <gtest/gtest.h>

#include "backoffice/stock/core/StockFilter.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

// The cases name only the filters they set; the others keep their defaults, as designated initializers
// mean (g++ 12 warns about it all the same).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace velmora;
using namespace velmora::backoffice;
using common::Decimal;
using velmora::test::TestDatabase;

namespace {

class StockFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // group 1 with subgroups 11 and 12, group 2; quantities come from the opening balance
        addItem(1, 0, "0101", "Бира светла", 1, 11, "10");
        addItem(2, 0, "0102", "Бира тъмна", 1, 12, "0");
        addItem(3, 0, "0201", "Вино бяло", 2, -1, "-2");
        addItem(4, 0, "0202", "Ябълков сок 100%", 2, -1, "5.5");
        addItem(5, 1, "0103", "Бира с лимон", 1, 11, "0"); // a recipe: never on the goods list
        // Only item 1 gets trademark 7, delivery 2, sale 3 and mark-up 50, which the trademark
        // case and the value totals rest on.
        db::exec(tr, "update TBL_STOKI set FLD_TRMARK = 7, FLD_DOST_PR = 2, FLD_SELL_PR = 3, FLD_NADC = 50 "
                     "where FLD_ID = 1");
        // the date of the last delivery is the books' column: written here as a posted delivery would
        db::query1(tr, "select rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', 1) from rdb$database");
        db::exec(tr, "update TBL_STOKI set FLD_DOST_DATE = '2026-03-01' where FLD_ID = 4");
        tr.commit();
    }
    void addItem(int id, int recipe, const char* plu, const char* name, int group, int subgroup, const char* bquan) {
        db::exec(tr,
                 "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_GROUP, FLD_SUBGROUP, FLD_BQUAN) "
                 "values (?, ?, ?, ?, ?, ?, ?)",
                 id, recipe, plu, name, group, subgroup, Decimal::fromString(bquan));
    }
    template <class Filter> std::vector<std::string> listed(const Filter& filter) {
        const db::SqlFilter where = filter.where();
        // where() is appended right after the table name, so when it is not empty it carries its
        // own leading keyword.
        db::Statement st(tr, "select FLD_PLU from TBL_STOKI" + where.where() + " order by FLD_PLU");
        st.openWith(where.params());
        std::vector<std::string> plus;
        while (st.fetch())
            plus.push_back(st.get<std::string>("FLD_PLU"));
        return plus;
    }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
};

using Plus = std::vector<std::string>;
using Cmp = StockListFilter::Comparison;

} // namespace

TEST_F(StockFilterTest, TheGoodsListShowsWhatItsFiltersSelect) {
    struct Case {
        const char* what;
        StockListFilter filter;
        Plus expected;
    } cases[] = {
        {"nothing set: every good, no recipe", {}, {"0101", "0102", "0201", "0202"}},
        {"PLU prefix", {.plu = "01"}, {"0101", "0102"}},
        {"PLU prefix with trailing blanks", {.plu = "020  "}, {"0201", "0202"}},
        {"name prefix", {.name = "бира"}, {}}, // a prefix matches as typed
        {"name prefix", {.name = " Бира т "}, {"0102"}},
        {"name contained", {.name = "бяло", .nameContains = true}, {"0201"}},
        {"name prefix not in the middle", {.name = "бяло"}, {}},
        {"a typed % matches itself", {.name = "100%", .nameContains = true}, {"0202"}},
        {"quantity > 0", {.comparison = Cmp::Greater, .quantity = Decimal()}, {"0101", "0202"}},
        {"quantity < 0", {.comparison = Cmp::Less, .quantity = Decimal()}, {"0201"}},
        {"quantity = 5.5", {.comparison = Cmp::Equal, .quantity = Decimal::fromString("5.5")}, {"0202"}},
        {"quantity <> 0", {.comparison = Cmp::NotEqual, .quantity = Decimal()}, {"0101", "0201", "0202"}},
        {"group", {.group = 1}, {"0101", "0102"}},
        {"subgroup", {.group = 1, .subgroup = 12}, {"0102"}},
        {"root of the tree", {.group = 0}, {"0101", "0102", "0201", "0202"}},
        {"trademark of the dialog", {.details = {.trademark = 7}}, {"0101"}},
        {"delivered from", {.details = {.deliveredFrom = common::Date{2026, 2, 1}}}, {"0202"}},
        {"delivered until, before any delivery", {.details = {.deliveredTo = common::Date{2026, 2, 1}}}, {}},
        {"everything together", {.plu = "0", .name = "Б", .comparison = Cmp::Greater, .group = 1}, {"0101"}},
    };
    // A name prefix matches case-sensitively with blanks trimmed, so "бира" finds nothing while "
    // Бира т " finds 0102. A typed % is matched literally, not as a wildcard. Quantities are 10,
    // 0, −2 and 5.5, so > 0 gives 0101 and 0202. The combined case narrows the Б names in group 1
    // to the one above 0.
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.filter), c.expected) << c.what;
}

TEST_F(StockFilterTest, TheChoiceListFiltersByKindAndLists) {
    struct Case {
        const char* what;
        StockChoiceFilter filter;
        Plus expected;
    } cases[] = {
        {"any kind", {}, {"0101", "0102", "0103", "0201", "0202"}},
        {"goods", {.kind = 0}, {"0101", "0102", "0201", "0202"}},
        {"recipes", {.kind = 1}, {"0103"}},
        {"group and subgroup", {.group = 1, .subgroup = 11}, {"0101", "0103"}},
        {"name contained, any kind", {.name = "лимон", .nameContains = true}, {"0103"}},
        {"trademark", {.trademark = 7}, {"0101"}},
    };
    // Unlike the goods list, a filter with no kind also lists the recipe 0103, and group 1 with
    // subgroup 11 finds both the good and the recipe.
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.filter), c.expected) << c.what;
}

TEST_F(StockFilterTest, FooterTotalsCoverTheListedRowsOnly) {
    const StockTotals all = stockTotals(tr, {});
    // 13.5 is 10 + 0 − 2 + 5.5 over the goods. The values are 10 × 2 and 10 × 3, from item 1, the
    // only item with prices.
    EXPECT_EQ(all.quantity, Decimal::fromString("13.5"));
    EXPECT_EQ(all.deliveryValue, Decimal::fromString("20"));
    EXPECT_EQ(all.saleValue, Decimal::fromString("30"));
    const StockTotals beer = stockTotals(tr, {.group = 1});
    EXPECT_EQ(beer.quantity, Decimal::fromString("10"));
    // Group 1 holds 0101 and 0102: the quantity is 10 + 0, and the mark-up 25 is item 1's 50
    // averaged over both listed rows.
    EXPECT_EQ(beer.averageMarkup, Decimal::fromString("25"));
}
