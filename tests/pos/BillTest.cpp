/*
 * Tests the bill (TBon) on the demo restaurant: repeated codes merged into lines and summary
 * items, failed look-ups, voids, compounded discounts, client cards, and stored lines billed after
 * their menu entries changed. Each test gets a fresh database copy, a connected desk, and a bill
 * whose catalogue wraps the session's own so that look-ups can be counted.
 */
#include <gtest/gtest.h>

#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using pos::TBon;

namespace {

// Counts the look-ups the bill makes through the register's real catalogue.
struct CountingCatalog : pos::ItemCatalog {
    pos::ItemCatalog& real;
    int cardLookUps = 0;
    int codeLookUps = 0;
    explicit CountingCatalog(pos::ItemCatalog& r) : real(r) {}
    pos::LookUp lookUpCode(int code) override {
        ++codeLookUps;
        return real.lookUpCode(code);
    }
    pos::LookUp lookUpStock(int stockId) override { return real.lookUpStock(stockId); }
    pos::CardLookUp clientCard(const std::string& n) override {
        ++cardLookUps;
        return real.clientCard(n);
    }
};

class BillTest : public ::testing::Test {
protected:
    // Members are built in declaration order, each from the one before it: the database file, the
    // desk connected to it, the counting catalogue over the desk's data, then the bill over that
    // catalogue.
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk desk{file};
    CountingCatalog catalog{desk.session.data()};
    TBon bill{catalog};

    // The helper takes code, price, quantity, but sell takes quantity before price; a price of "0"
    // leaves the price to the bill, so two rings of code 12 add up to 9.
    void ring(int code, const char* price = "0", const char* quantity = "1") {
        ASSERT_TRUE(bill.sell(code, dec(quantity), dec(price))) << code;
    }
};

TEST_F(BillTest, SameCodeInOneAndInTwoKitchenOrders) {
    ring(12);
    ring(12); // rung twice in one kitchen order: added to the line
    EXPECT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.lines[0].quantity, dec("2"));
    EXPECT_EQ(bill.lines[0].codeText(), "0012");
    EXPECT_EQ(bill.total, dec("9"));

    bill.orderNumber = 2; // sent, and rung again in the next kitchen order
    ring(12);
    EXPECT_EQ(bill.lines.size(), 2u);
    const int lookUps = catalog.codeLookUps;
    bill.rebuildSummary();
    // The summary is rebuilt from what the lines already carry, without asking the catalogue
    // again.
    EXPECT_EQ(catalog.codeLookUps, lookUps); // the bill holds what its codes said
    ASSERT_EQ(bill.summary.size(), 1u);
    EXPECT_EQ(bill.summary[0].quantity, dec("3"));
    EXPECT_EQ(bill.summary[0].stockId, bill.lines[0].stockId);
    EXPECT_EQ(bill.summary[0].name, bill.lines[0].name);
    // Two lines exist, but only the one rung under order number 2 counts for the current kitchen
    // order.
    EXPECT_EQ(bill.lineCount(), 2);
    EXPECT_EQ(bill.currentOrderCount(), 1);
}

TEST_F(BillTest, PricesWithinTwentyStotinkiAreOneSummaryItem) {
    ring(12, "2.00");
    bill.orderNumber = 2;
    ring(12, "2.15");
    bill.rebuildSummary();
    // 2.15 is 0.15 above 2.00, so both rings fall into one item.
    EXPECT_EQ(bill.summary.size(), 1u);
    bill.orderNumber = 3;
    ring(12, "2.30");
    bill.rebuildSummary();
    // 2.30 is only 0.15 above 2.15 yet starts a second item, so nearness is not judged against the
    // latest ring alone.
    EXPECT_EQ(bill.summary.size(), 2u);
}

TEST_F(BillTest, LookUpResults) {
    EXPECT_FALSE(bill.sell(9999, dec("1"), Decimal()));
    EXPECT_EQ(bill.lastError, pos::LookUpResult::Missing);
    EXPECT_FALSE(bill.sell(26, dec("1"), Decimal())); // the disabled trout
    EXPECT_EQ(bill.lastError, pos::LookUpResult::Disabled);
    EXPECT_TRUE(bill.lines.empty());
    EXPECT_TRUE(bill.summary.empty());
}

TEST_F(BillTest, LineVoidedToZeroLeavesTheSummary) {
    ring(12);
    ring(1);
    bill.kitchenOrderStored();
    pos::TBonItem shown;
    // A void of an item of an earlier kitchen order.
    ASSERT_EQ(bill.voidItem(12, dec("1"), Decimal(), true, shown), pos::VoidResult::Done);
    // Voiding an item of a stored kitchen order appends a voided line, and the item, netted to
    // zero, leaves the summary, so only code 1 remains.
    EXPECT_TRUE(bill.lines.back().voided);
    bill.rebuildSummary();
    ASSERT_EQ(bill.summary.size(), 1u);
    EXPECT_EQ(bill.summary[0].code, 1);
}

TEST_F(BillTest, TwoDiscountsOfTenPercent) {
    ring(3, "10", "10"); // 10 × 10.00
    EXPECT_EQ(bill.total, dec("100"));
    EXPECT_EQ(bill.applyDiscount(dec("10")), dec("10"));
    // The second ten percent is taken from what remains: 10 of 100, then 9 of 90, for 19 off and
    // 81 to pay.
    EXPECT_EQ(bill.applyDiscount(dec("10")), dec("9"));
    EXPECT_EQ(bill.discountAmount, dec("19"));
    EXPECT_EQ(bill.total, dec("81"));
    bill.empty();
    EXPECT_EQ(bill.discountAmount, dec("0"));
}

TEST_F(BillTest, ClientCardLookedUpOncePerNumber) {
    EXPECT_EQ(bill.applyCard("2200000000015"), pos::CardResult::Applied);
    // The same number again is refused without a second look-up.
    EXPECT_EQ(bill.applyCard("2200000000015"), pos::CardResult::AlreadyApplied);
    EXPECT_EQ(catalog.cardLookUps, 1);
    EXPECT_TRUE(bill.cardApplied);
    EXPECT_EQ(bill.cardDiscount, dec("5"));
    const std::string holder = bill.cardHolder;
    // An unknown card typed after a valid one changes nothing.
    EXPECT_EQ(bill.applyCard("2299999999999"), pos::CardResult::Unknown);
    EXPECT_EQ(bill.cardNumber, "2200000000015");
    EXPECT_EQ(bill.cardHolder, holder);
    EXPECT_EQ(bill.cardDiscount, dec("5"));
    bill.empty();
    EXPECT_EQ(bill.applyCard("2299999999999"), pos::CardResult::Unknown);
    EXPECT_FALSE(bill.cardApplied);
    // Three look-ups: the first card, the unknown one, and the unknown one again after empty().
    EXPECT_EQ(catalog.cardLookUps, 3);
}

TEST_F(BillTest, StoredLinesAreBilledWhateverBecameOfTheirMenuLines) {
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        // Three menu changes before the stored lines are read back: a code disabled, a code
        // rewritten without its leading zeros, and a code deleted.
        db::exec(tr, "update tbl_menu_items set fld_disable = 1 where fld_menu_id = 1 and fld_plu = '0012'");
        db::exec(tr, "update tbl_menu_items set fld_plu = '13' where fld_menu_id = 1 and fld_plu = '0013'");
        db::exec(tr, "delete from tbl_menu_items where fld_menu_id = 1 and fld_plu = '0001'");
        tr.commit();
    }
    EXPECT_TRUE(bill.addStoredLine(67, 1, dec("2"), dec("4.5"))); // code 12, disabled since
    EXPECT_TRUE(bill.addStoredLine(68, 1, dec("1"), dec("3.9"))); // code "13" no longer reads "0013"
    EXPECT_TRUE(bill.addStoredLine(61, 1, dec("1"), dec("6.9"))); // code 1, off the menu since
    EXPECT_TRUE(bill.addStoredLine(62, 1, dec("1"), dec("6.9")));
    // 61 and 62 have the same quantity and price yet stay apart; the total is 2 × 4.5 + 3.9 + 6.9
    // + 6.9 = 26.7.
    ASSERT_EQ(bill.summary.size(), 4u); // each item a line of its own on the bill
    EXPECT_EQ(bill.total, dec("26.7"));
    for (const auto& line : bill.summary)
        EXPECT_FALSE(line.name.empty());
}

} // namespace
