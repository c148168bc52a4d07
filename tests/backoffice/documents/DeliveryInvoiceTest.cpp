#include "tests/backoffice/documents/DeliveryFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;

namespace {

class DeliveryInvoiceTest : public DeliveryFixture {
protected:
    static constexpr int TaxInvoice = 0;

    // A tax invoice from vendor 2 of 3 of item 13 (1.20 with VAT), dated Day1 in the picker.
    Document newInvoice(PayType pay) {
        Document doc = invoices.openNew(TaxInvoice, Day1);
        doc.header().contractor = 2;
        const std::size_t line = doc.addLine(invoices.findById(13));
        doc.setLine(line, dec("1"), dec("3"), doc.lines()[line].price);
        doc.setPayType(pay);
        return doc;
    }

    DocumentStore invoices{tr, StoreSettings{dec("20"), 6, false, 1}, deliveryInvoices()};
};

// The invoice's own rules: dated and timed at the save, the vendor named by tax number, the header paid
// by its payment type until it exists and paid once it does, the lines paid for cash only and priced by
// the invoice line rules (without VAT in the VAT box, the TO price with TO).
TEST_F(DeliveryInvoiceTest, SavedByTheInvoiceRules) {
    struct Case {
        const char* name;
        PayType pay;
        const char* to; // TO percentage, none when empty
        bool savedAgain;
        int headerPaid, linePaid;
        const char *price, *suma, *total;
    };
    const Case cases[] = {
        {"cash", PayType::Cash, "", false, 1, 1, "1", "3", "3.6"},
        {"deferred", PayType::Deferred, "", false, 0, 0, "1", "3", "3.6"},
        {"deferred, annulled and saved again", PayType::Deferred, "", true, 1, 0, "1", "3", "3.6"},
        {"TO 10%", PayType::Cash, "10", false, 1, 1, "0.9", "2.7", "3.24"},
    };
    const Date today = Date::today();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = newInvoice(c.pay);
        if (*c.to) doc.setTo(true, dec(c.to));
        invoices.save(doc);
        if (c.savedAgain) {
            invoices.annul(doc);
            invoices.save(doc);
        }
        const std::int64_t number = doc.header().count;
        const auto h =
            db::query1(tr, "select * from TBL_IN where FLD_COUNT = ? and FLD_TYPE = ?", number, TaxInvoice);
        EXPECT_EQ(h.get<int>("FLD_STATUS"), 0);
        EXPECT_EQ(h.get<Date>("FLD_DATA"), today);
        EXPECT_FALSE(h.isNull("FLD_TIME"));
        EXPECT_EQ(h.get<int>("FLD_DOST"), 2);
        EXPECT_EQ(h.get<std::string>("FLD_VENDOR"), "2222222222");
        EXPECT_TRUE(h.isNull("FLD_DOC_NUM"));
        EXPECT_EQ(h.get<int>("FLD_PAYED"), c.headerPaid);
        EXPECT_EQ(h.get<Decimal>("FLD_SUMA"), dec(c.suma));
        EXPECT_EQ(h.get<Decimal>("FLD_TOTAL"), dec(c.total));
        const auto l = db::query1(tr, "select * from TBL_INITEMS where FLD_COUNT = ? and FLD_TYPE = ?",
                                  number, TaxInvoice);
        EXPECT_EQ(l.get<int>("FLD_STATUS"), 0);
        EXPECT_EQ(l.get<Date>("FLD_DATA"), today);
        EXPECT_EQ(l.get<int>("FLD_PAYED"), c.linePaid);
        EXPECT_EQ(l.get<int>("FLD_USER"), 1);
        EXPECT_EQ(l.get<int>("FLD_HAS_VAT"), 1);
        EXPECT_EQ(l.get<Decimal>("FLD_QUAN"), dec("3"));
        EXPECT_EQ(l.get<Decimal>("FLD_PRICE"), dec(c.price));
        EXPECT_EQ(l.get<Decimal>("FLD_VAT"), dec("0.2"));
        EXPECT_EQ(l.get<Decimal>("FLD_SUMA"), dec(c.suma));
    }
    // Every invoice above stands posted once in the books: four times 3 of item 13, the last at the TO
    // price 0.90 without VAT.
    EXPECT_EQ(stock(tr, 13).quan, dec("12"));
    EXPECT_EQ(stock(tr, 13).dostPr, dec("1.08"));
}

TEST_F(DeliveryInvoiceTest, ReopenedWithTheVendorsNumberAndOnlyTheSavedLines) {
    Document doc = newInvoice(PayType::Cash);
    doc.header().docNum = 4711;
    invoices.save(doc);
    auto again = invoices.openExisting(doc.header().count, TaxInvoice);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->header().docNum, 4711);
    EXPECT_EQ(again->header().contractorVatNum, "2222222222");
    EXPECT_EQ(again->header().date, Date::today());
    ASSERT_EQ(again->lines().size(), 1u);
    EXPECT_EQ(again->lines()[0].quan, dec("3"));
    EXPECT_EQ(again->header().totals.total, dec("3.6"));
}

} // namespace
