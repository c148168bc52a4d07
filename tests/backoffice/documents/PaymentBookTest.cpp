/*
 * Runs a `PaymentBook` against a real database to check how a payment drives a document's paid sum
 * and flag. `SetUp` posts two deliveries from vendor 1 (100.00 and 5.00), one from vendor 2 and
 * one annulled. `unpaid` offers the documents still open, a `PaymentDocument` takes rows from
 * them, and `save` posts it and raises the paid sums. `annul` lowers them again, and `open`
 * reloads a payment so it can be posted once more under the same id. Saves are refused for
 * payments that conflict, carry zero or negative amounts, or are empty.
 */
#include <gtest/gtest.h>

#include "backoffice/documents/core/PaymentBook.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

const Date PayDay{2026, 3, 2};
const common::Timestamp Moment{PayDay, {15, 0, 0, 0}};

class PaymentBookTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr{db};
    PaymentBook book{tr, 3};

    void SetUp() override {
        addVendor(tr, 1, "1111111111");
        addVendor(tr, 2, "2222222222");
        db::exec(
            tr,
            "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (7, 'Клиент', '77', 1)");
        addGoods(tr, 10, "100", "100");
        postDelivery(tr, 1, 1, {{10, "10", "10"}}, PayDay, {9, 0, 0, 0}); // 100.00
        postDelivery(tr, 2, 1, {{10, "1", "5"}}, PayDay, {9, 0, 0, 0});   // 5.00
        postDelivery(tr, 3, 2, {{10, "1", "5"}}, PayDay, {9, 0, 0, 0});   // another vendor's
        postDelivery(tr, 4, 1, {{10, "1", "5"}}, PayDay, {9, 0, 0, 0});
        setDeliveryStatus(tr, 4, 1); // annulled
        // The commit lets a second connection see the seeded deliveries.
        tr.commitRetaining();
    }

    // Reads a delivery's paid sum and its paid flag, which becomes 1 only once the whole sum is
    // paid.
    std::pair<Decimal, int> paidState(int count) {
        const auto r =
            db::query1(tr, "select FLD_PAY_SUMA, FLD_PAYED from TBL_IN where FLD_COUNT = ?", count);
        return {r.get<Decimal>("FLD_PAY_SUMA"), r.get<int>("FLD_PAYED")};
    }
    // Counts the payment rows of type 0 on this delivery whose item and payment header both have
    // status 0, so annulled payments drop out.
    int countingRows(std::int64_t count) {
        return db::query1(
                   tr,
                   "select count(*) as N from TBL_PAYITEMS i join TBL_PAY p on p.FLD_ID = i.FLD_ID and "
                   "p.FLD_TYPE = i.FLD_TYPE where i.FLD_TYPE = 0 and i.FLD_DOC_COUNT = ? and i.FLD_STATUS = "
                   "0 "
                   "and p.FLD_STATUS = 0",
                   count)
            .get<int>("N");
    }
    std::vector<std::int64_t> offered(PaymentSide side, int contractor) {
        std::vector<std::int64_t> counts;
        for (const UnpaidDocument& d : book.unpaid(side, contractor))
            counts.push_back(d.count);
        return counts;
    }
    // Pays the chosen delivery alone: the offered row is taken from `unpaid`, and its amount is
    // replaced on row 0.
    PaymentDocument pay(std::int64_t count, const char* amount) {
        PaymentDocument p(PaymentSide::Vendor, 1, Moment);
        for (const UnpaidDocument& d : book.unpaid(PaymentSide::Vendor, 1))
            if (d.count == count) p.addRow(d);
        p.setForPay(0, dec(amount));
        book.save(p);
        return p;
    }
};

TEST_F(PaymentBookTest, APartThenTheRestPayADeliveryAndAnnullingUnpaysIt) {
    using Counts = std::vector<std::int64_t>;
    EXPECT_EQ(offered(PaymentSide::Vendor, 1), (Counts{1, 2})); // not the annulled one, not vendor 2's
    // Paying 40 of 100 leaves the delivery open, with flag 0.
    PaymentDocument first = pay(1, "40");
    EXPECT_EQ(paidState(1), std::pair(dec("40"), 0));

    // The rest is proposed: 100.00 with 40.00 paid before.
    PaymentDocument second(PaymentSide::Vendor, 1, Moment);
    ASSERT_TRUE(second.addRow(book.unpaid(PaymentSide::Vendor, 1).front()));
    // Adding the same document twice is refused.
    EXPECT_FALSE(second.addRow(book.unpaid(PaymentSide::Vendor, 1).front()));
    ASSERT_TRUE(second.addRow(book.unpaid(PaymentSide::Vendor, 1).back()));
    EXPECT_EQ(second.rows()[0].paySuma, dec("40"));
    // The row shows what was paid before, 40, and proposes the rest, 100 − 40 = 60. Together with
    // delivery 2 the payment comes to 60 + 5 = 65.
    EXPECT_EQ(second.rows()[0].forPay, dec("60"));
    EXPECT_EQ(second.paid(), dec("65"));
    book.save(second);
    EXPECT_EQ(paidState(1), std::pair(dec("100"), 1));
    EXPECT_EQ(paidState(2), std::pair(dec("5"), 1));
    EXPECT_EQ(offered(PaymentSide::Vendor, 1), Counts{});
    // Delivery 1 is now counted by both payments.
    EXPECT_EQ(countingRows(1), 2);

    // Annulling takes back only this payment's amounts. A second annul of the same payment is
    // refused.
    book.annul(second);
    EXPECT_EQ(paidState(1), std::pair(dec("40"), 0));
    EXPECT_EQ(paidState(2), std::pair(dec("0"), 0));
    EXPECT_THROW(book.annul(second), SaveRefused);
    EXPECT_EQ(countingRows(1), 1);

    // Corrected and posted again under its number: only what it pays now counts.
    std::optional<PaymentDocument> again = book.open(second.header().id, PaymentSide::Vendor);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state(), DocState::Annulled);
    again->removeRow(1);
    book.save(*again);
    EXPECT_EQ(again->header().id, second.header().id);
    EXPECT_EQ(paidState(1), std::pair(dec("100"), 1));
    EXPECT_EQ(paidState(2), std::pair(dec("0"), 0));
}

// A second connection with its own book proposes the same 100 while the first has not seen the
// other. The later save must check what is already paid and refuse.
TEST_F(PaymentBookTest, TwoPaymentsEnteredAtOnceNeverOverpayUnnoticed) {
    // Two desks propose the whole of delivery 1; the second saves after the first committed.
    db::Database other = file.connect();
    Transaction otherTr{other};
    PaymentBook otherBook{otherTr, 4};
    PaymentDocument mine(PaymentSide::Vendor, 1, Moment), theirs(PaymentSide::Vendor, 1, Moment);
    mine.addRow(book.unpaid(PaymentSide::Vendor, 1).front());
    theirs.addRow(otherBook.unpaid(PaymentSide::Vendor, 1).front());
    book.save(mine);
    try {
        otherBook.save(theirs);
        FAIL() << "paid twice";
    } catch (const SaveRefused& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Документ № 1 е платен вече до 100.00 от 100.00: плащането не е записано. Прочетете неплатените "
            "документи отново.");
    }
    // A refused payment is not written: it has no id, and only one TBL_PAY row exists.
    EXPECT_FALSE(theirs.exists());
    tr.commitRetaining();
    EXPECT_EQ(paidState(1), std::pair(dec("100"), 1));
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_PAY").get<int>("N"), 1);

    struct Case {
        const char* what;
        const char* amount;
    } refused[] = {{"nothing", "0"}, {"a refund", "-1"}};
    // A zero amount and a negative amount are each refused, and so is a payment with no rows.
    for (const Case& c : refused) {
        PaymentDocument p(PaymentSide::Vendor, 1, Moment);
        p.addRow(book.unpaid(PaymentSide::Vendor, 1).front());
        p.setForPay(0, dec(c.amount));
        EXPECT_THROW(book.save(p), SaveRefused) << c.what;
    }
    PaymentDocument empty(PaymentSide::Vendor, 1, Moment);
    EXPECT_THROW(book.save(empty), SaveRefused);
}

TEST_F(PaymentBookTest, ClientsPayInvoicesAnAnnulledUnpaidOneIsOfferedToo) {
    // The two sales are 2 × 3 = 6 and 1 × 4 = 4. Sale 12 is annulled but still unpaid, so it is
    // offered too, listed after 11.
    postSale(tr, 11, 7, {{10, "2", "3"}}, PayDay, {10, 0, 0, 0}); // 6.00
    postSale(tr, 12, 7, {{10, "1", "4"}}, PayDay, {10, 0, 0, 0}); // 4.00
    setSaleStatus(tr, 12, 1, PayDay);
    std::vector<UnpaidDocument> unpaid = book.unpaid(PaymentSide::Client, 7);
    ASSERT_EQ(unpaid.size(), 2u);
    EXPECT_EQ(unpaid[0].number, "11");
    PaymentDocument p(PaymentSide::Client, 7, Moment);
    for (const UnpaidDocument& d : unpaid)
        p.addRow(d);
    // Paying both comes to 6 + 4 = 10, and afterwards nothing is left unpaid.
    EXPECT_EQ(p.paid(), dec("10"));
    book.save(p);
    EXPECT_EQ(db::query1(tr, "select FLD_PAYED from TBL_SELL where FLD_COUNT = 11").get<int>("FLD_PAYED"), 1);
    EXPECT_EQ(book.unpaid(PaymentSide::Client, 7).size(), 0u);

    // The list for client "7" and "Кл" on the pay day gives exactly one row, carrying the 10 paid.
    db::Statement list(tr, PaymentBook::list(PaymentSide::Client, PayDay, PayDay, "7", "Кл").select);
    list.openWith(PaymentBook::list(PaymentSide::Client, PayDay, PayDay, "7", "Кл").params);
    ASSERT_TRUE(list.fetch());
    EXPECT_EQ(list.get<Decimal>("FLD_PAYSUMA"), dec("10"));
    EXPECT_FALSE(list.fetch());
}

} // namespace
