/*
 * Checks BillStore against the fixture's bills: annulling returns stock and turnover once, who may
 * annul, that a bill joins one invoice only, how chosen bills merge into invoice lines, and which
 * rows the list and chooser queries return for each filter. Each test starts from a fresh fixture,
 * so changes made in one never reach another.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backoffice/documents/core/BillList.h"
#include "backoffice/documents/core/BillStore.h"
#include "tests/backoffice/documents/BillFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

class BillStoreTest : public BillFixture {};

TEST_F(BillStoreTest, AnAnnulledBillLeavesStockAndTurnoverExactlyOnce) {
    BillStore store(tr, Manager, true);
    ASSERT_TRUE(store.mayAnnul());
    const Decimal before = turnover(Cashier);
    ASSERT_EQ(stock(tr, 10).quan, dec("17"));
    ASSERT_EQ(stock(tr, 11).quan, dec("14"));

    std::optional<Bill> bill = store.read({1, 2, "AB12", BillDay});
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->header.total, dec("9.30"));
    ASSERT_EQ(bill->lines.size(), 2u);
    EXPECT_EQ(bill->lines[1].plu, "100011");
    EXPECT_EQ(bill->lines[1].total, dec("8"));
    // A copy taken before annul; its status still reads as not annulled, so the refusal below
    // shows annul checks the stored bill rather than the header it is given.
    BillHeader stale = bill->header;

    store.annul(bill->header);
    EXPECT_EQ(bill->header.status, 1);
    // Annul puts the bill's quantities back: item 10 goes 17 + 1 = 18, item 11 goes 14 + 4 = 18,
    // and the cashier's turnover loses the bill's 9.30.
    EXPECT_EQ(stock(tr, 10).quan, dec("18"));
    EXPECT_EQ(stock(tr, 11).quan, dec("18"));
    EXPECT_EQ(turnover(Cashier), before - dec("9.30"));

    // Once more, from what a second window read before: refused in words, nothing moves again.
    try {
        store.annul(stale);
        FAIL() << "annulled twice";
    } catch (const SaveRefused& e) {
        EXPECT_STREQ(e.what(), BillAlreadyAnnulled);
    }
    EXPECT_THROW(store.annul(bill->header), SaveRefused);
    EXPECT_EQ(stock(tr, 11).quan, dec("18"));
    EXPECT_EQ(turnover(Cashier), before - dec("9.30"));
    EXPECT_EQ(store.read({1, 2, "AB12", BillDay})->header.status, 1);
}

TEST_F(BillStoreTest, WhoMayAnnulAndWhatCannotBeAnnulled) {
    struct Case {
        const char* what;
        int user;
        bool voidOn;
        std::function<void(BillStore&)> before;
        std::string refusal;
    } cases[] = {
        {"void off", Manager, false, {}, BillVoidNotAllowed},
        {"no right to change bills", Clerk, true, {}, BillVoidNotAllowed},
        {"in an invoice", Manager, true,
         [&](BillStore& s) { s.markInvoiced(std::vector{chosen(1, At(10, 0, 0))}, "0000000042"); },
         "Бонът е включен във фактура № 0000000042 и не може да бъде анулиран."},
    };
    // All cases share tr, and the invoice mark made by the third case stays in it; placing that
    // case earlier would put the later cases on an invoiced bill.
    for (const Case& c : cases) {
        BillStore store(tr, c.user, c.voidOn);
        if (c.before) c.before(store);
        std::optional<Bill> bill = store.read({1, 1, "", BillDay});
        ASSERT_TRUE(bill) << c.what;
        try {
            store.annul(bill->header);
            ADD_FAILURE() << c.what;
        } catch (const SaveRefused& e) {
            EXPECT_EQ(e.what(), c.refusal) << c.what;
        }
        EXPECT_EQ(stock(tr, 10).quan, dec("17")) << c.what;
    }
    // Bill 1 has no serial, so a key naming AB12 finds nothing.
    EXPECT_FALSE(BillStore(tr, Manager, true).read({1, 1, "AB12", BillDay})) << "another register's serial";
}

TEST_F(BillStoreTest, ABillGoesIntoOneInvoiceOnlyAndAnAnnulledOneIntoNone) {
    BillStore store(tr, Manager, true);
    store.markInvoiced(std::vector{chosen(1, At(10, 0, 0))}, "7");
    try {
        store.choose(chosen(1, At(10, 0, 0)));
        FAIL();
    } catch (const SaveRefused& e) {
        EXPECT_STREQ(e.what(), "Бонът вече е включен във фактура № 7.");
    }
    std::optional<Bill> third = store.read({1, 3, "", BillDay});
    store.annul(third->header);
    // Bill 3 is annulled now, so both choosing and invoicing it are refused, while bill 2, neither
    // invoiced nor annulled, can still be chosen.
    EXPECT_THROW(store.choose(chosen(3, At(12, 0, 30))), SaveRefused);
    EXPECT_THROW(store.markInvoiced({1, 3, "", BillDay}, "8"), SaveRefused);
    EXPECT_NO_THROW(store.choose(chosen(2, At(11, 59, 59))));

    // The lines of three bills as one invoice takes them.
    const std::vector<documents::BillLine> merged =
        store.mergedLines({chosen(1, At(10, 0, 0)), chosen(2, At(11, 59, 59)), chosen(3, At(12, 0, 30))});
    // mergedLines joins the lines of one item across the bills it is given, annulled bill 3
    // included: item 10 has 2 + 1 = 3 at (2×1.00 + 1×1.30) / 3 = 1.10, and item 11 has 4 + 1 = 5.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].quan, dec("3"));
    EXPECT_EQ(merged[0].price, dec("1.10"));
    EXPECT_EQ(merged[1].quan, dec("5"));
    EXPECT_EQ(merged[1].name, "Стока 11");
}

TEST_F(BillStoreTest, TheBillListBetweenTwoMoments) {
    // Bill 1 at exactly 10:00:00 counts as inside the window, and bill 3 at 12:00:30 falls outside
    // it.
    const common::Timestamp from{BillDay, At(10, 0, 0)}, to{BillDay, At(12, 0, 0)};
    using Bons = std::vector<int>;
    // The waiter is not a cash user: the bill is not listed, its lines are.
    EXPECT_EQ(numbers(billDocuments(from, to, {}, cashUsers(tr))), (Bons{1, 2}));
    // Lines come in bill time order: bill 1 at 10:00, bill 4 at 11:00, then bill 2's two lines.
    EXPECT_EQ(numbers(billLines(from, to, {})), (Bons{1, 4, 2, 2}));
    // 11.30 is bill 1's 2.00 plus bill 2's 9.30.
    EXPECT_EQ(readSums(tr, billDocuments(from, to, {}, cashUsers(tr))).first, dec("11.30"));
    const ListSums lineSums = readSums(tr, billLines(from, to, {}));
    // first sums the quantities, 2 + 1 + 1 + 4 = 8, and third sums the line totals, 2.00 + 3 +
    // 1.30 + 8 = 14.30.
    EXPECT_EQ(lineSums.first, dec("8"));
    EXPECT_EQ(lineSums.second, dec("7.30"));
    EXPECT_EQ(lineSums.third, dec("14.30"));

    // Bill 1 becomes non-fiscal and moves to desk 2, which is what the desk and fiscal cases find;
    // only TBL_BON changes, so the line filters still see bill 1's lines as they were.
    db::exec(tr, "update TBL_BON set FLD_FISCAL = 0, FLD_ECR_NUM = 2 where FLD_BON = 1");
    struct Case {
        const char* what;
        std::function<void(BillFilter&)> set;
        Bons bills, lines;
    } cases[] = {
        {"desk", [](BillFilter& f) { f.ecrNum = 2; }, {1}, {}},
        {"bill number", [](BillFilter& f) { f.bon = 2; }, {2}, {2, 2}},
        {"bill number 0 lists every bill; lines look for it", [](BillFilter& f) { f.bon = 0; }, {1, 2}, {}},
        {"operator", [](BillFilter& f) { f.user = Waiter; }, {}, {4}},
        {"period", [](BillFilter& f) { f.clear = 2; }, {}, {}},
        {"without a fiscal receipt (the lines say so of their own)",
         [](BillFilter& f) { f.fiscal = 0; },
         {1},
         {1, 4, 2, 2}},
        {"group", [](BillFilter& f) { f.group = 4; }, {1, 2}, {4, 2}},
        {"code", [](BillFilter& f) { f.plu = "10001"; }, {1, 2}, {1, 4, 2, 2}},
        {"name with a like-mark", [](BillFilter& f) { f.stockName = "Сто%"; }, {1, 2}, {}},
    };
    for (const Case& c : cases) {
        // A fresh filter per case, so each case narrows by its one field only; several fields
        // narrow the bill list and the lines differently.
        BillFilter f;
        c.set(f);
        EXPECT_EQ(numbers(billDocuments(from, to, f, cashUsers(tr))), c.bills) << c.what;
        EXPECT_EQ(numbers(billLines(from, to, f)), c.lines) << c.what;
    }
}

TEST_F(BillStoreTest, TheChooserCountsOnlyNumbersAboveZero) {
    const common::Timestamp from{BillDay, At(0, 0, 0)}, to{BillDay, At(23, 59, 59)};
    using Bons = std::vector<int>;
    // A zero or blank desk and a blank number do not filter, so all three cash bills of the day
    // stay.
    EXPECT_EQ(numbers(BillStore::chooserBills(from, to, "0", "  ", cashUsers(tr))), (Bons{1, 2, 3}));
    // Spaces around the desk text are dropped before it is read as a number.
    EXPECT_EQ(numbers(BillStore::chooserBills(from, to, " 1 ", "3", cashUsers(tr))), (Bons{3}));
    // No bill is on desk 2 in this fixture, so the desk filter alone empties the list.
    EXPECT_EQ(numbers(BillStore::chooserBills(from, to, "2", "", cashUsers(tr))), (Bons{}));
    // Text that is not a number, and numbers below one, leave both filters off.
    EXPECT_EQ(numbers(BillStore::chooserBills(from, to, "x", "-2", cashUsers(tr))), (Bons{1, 2, 3}));
    EXPECT_EQ(numbers(BillStore::chooserBills(from, to, "", "", {})), (Bons{})); // no cash users: no bills
}

} // namespace
