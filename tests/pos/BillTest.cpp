#include <gtest/gtest.h>

#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using pos::TBon;

namespace {

// Counts the card look-ups the bill makes through the register's real catalogue.
struct CountingCatalog : pos::ItemCatalog {
    pos::ItemCatalog& real;
    int cardLookUps = 0;
    explicit CountingCatalog(pos::ItemCatalog& r) : real(r) {}
    pos::LookUp lookUpCode(int code) override { return real.lookUpCode(code); }
    pos::LookUp lookUpStock(int stockId) override { return real.lookUpStock(stockId); }
    std::optional<pos::ClientCard> clientCard(const std::string& n) override {
        ++cardLookUps;
        return real.clientCard(n);
    }
};

class BillTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk desk{file};
    CountingCatalog catalog{desk.session.data()};
    TBon bill{catalog};

    void ring(int code, const char* price = "0") { ASSERT_TRUE(bill.addByCode(code, dec(price))) << code; }
};

TEST_F(BillTest, SameCodeInOneAndInTwoKitchenOrders) {
    ring(12);
    const int line = bill.findLine(12, Decimal());
    bill.setQuantity(bill.lines[static_cast<std::size_t>(line)], bill.lines[static_cast<std::size_t>(line)].quantity + dec("1"));
    // Rung twice in one kitchen order: the register adds to the line it finds.
    EXPECT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.lines[0].quantity, dec("2"));
    EXPECT_EQ(bill.lines[0].codeText(), "0012");
    EXPECT_EQ(bill.total, dec("9"));

    bill.orderNumber = 2; // sent, and rung again in the next kitchen order
    ring(12);
    EXPECT_EQ(bill.lines.size(), 2u);
    bill.rebuildSummary();
    ASSERT_EQ(bill.summary.size(), 1u);
    EXPECT_EQ(bill.summary[0].quantity, dec("3"));
    EXPECT_EQ(bill.lineCount(), 2);
    EXPECT_EQ(bill.currentOrderCount(), 1);
}

TEST_F(BillTest, PricesWithinTwentyStotinkiAreOneSummaryItem) {
    ring(12, "2.00");
    bill.orderNumber = 2;
    ring(12, "2.15");
    bill.rebuildSummary();
    EXPECT_EQ(bill.summary.size(), 1u);
    ring(12, "2.30");
    bill.rebuildSummary();
    EXPECT_EQ(bill.summary.size(), 2u);
}

TEST_F(BillTest, LookUpResults) {
    EXPECT_FALSE(bill.addByCode(9999, Decimal()));
    EXPECT_EQ(bill.lastError, pos::LookUpMissing);
    EXPECT_FALSE(bill.addByCode(26, Decimal())); // the disabled trout
    EXPECT_EQ(bill.lastError, pos::LookUpDisabled);
    EXPECT_TRUE(bill.lines.empty());
    EXPECT_TRUE(bill.summary.empty());
}

TEST_F(BillTest, LineVoidedToZeroLeavesTheSummary) {
    ring(12);
    ring(1);
    bill.orderNumber = 2;
    bill.voidMode = true;
    ring(12); // a void of an item of an earlier kitchen order
    bill.lines.back().quantity = dec("-1");
    bill.lines.back().voided = true;
    bill.voidMode = false;
    bill.rebuildSummary();
    ASSERT_EQ(bill.summary.size(), 1u);
    EXPECT_EQ(bill.summary[0].code, 1);
}

TEST_F(BillTest, TwoDiscountsOfTenPercent) {
    bill.quantity = dec("10");
    ring(3, "10"); // 10 × 10.00
    bill.quantity = dec("1");
    EXPECT_EQ(bill.total, dec("100"));
    EXPECT_EQ(bill.applyDiscount(dec("10")), dec("10"));
    EXPECT_EQ(bill.applyDiscount(dec("10")), dec("9"));
    EXPECT_EQ(bill.discountAmount, dec("19"));
    EXPECT_EQ(bill.total, dec("81"));
    bill.empty();
    EXPECT_EQ(bill.discountAmount, dec("0"));
}

TEST_F(BillTest, ClientCardLookedUpOncePerNumber) {
    bill.applyCard("2200000000015");
    bill.applyCard("2200000000015");
    EXPECT_EQ(catalog.cardLookUps, 1);
    EXPECT_TRUE(bill.cardApplied);
    EXPECT_EQ(bill.cardDiscount, dec("5"));
    bill.empty();
    bill.applyCard("2299999999999"); // no such card: not applied
    EXPECT_FALSE(bill.cardApplied);
    EXPECT_EQ(catalog.cardLookUps, 2);
}

TEST_F(BillTest, StoredLinesOfDisabledOrChangedMenuLinesAreLeftOut) {
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "update tbl_menu_items set fld_disable = 1 where fld_menu_id = 1 and fld_plu = '0012'");
        db::exec(tr, "update tbl_menu_items set fld_plu = '13' where fld_menu_id = 1 and fld_plu = '0013'");
        tr.commit();
    }
    EXPECT_FALSE(bill.addStoredLine(67, 1, dec("2"), dec("4.5"))); // code 12, disabled since
    EXPECT_FALSE(bill.addStoredLine(68, 1, dec("1"), dec("3.9"))); // code "13" no longer reads "0013"
    EXPECT_TRUE(bill.addStoredLine(61, 1, dec("1"), dec("6.9")));
    EXPECT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.total, dec("6.9"));
}

} // namespace
