/*
 * Checks the document arithmetic without a database. Free functions cover code padding,
 * state-to-action tables, stored status mapping and invoice lines. A `Document` is driven through
 * `addLine`, `setLine`, `setWithVat`, `setTo` and `setPayType`, and each change is read back from
 * `lines()`, `header().totals` and `payment()`. `addLine` returns the index that the later
 * `setLine` calls use. The `dec` and `goods` helpers keep every case as text, so the expected
 * values read as decimals.
 */
#include <gtest/gtest.h>

#include "backoffice/documents/core/Calculations.h"
#include "backoffice/documents/core/Document.h"

using namespace velmora::backoffice::documents;
using velmora::common::Decimal;

namespace {

// Turns the table cases' text into `Decimal` values, so the expected values are written exactly as
// they read.
Decimal dec(const char* text) {
    return Decimal::fromString(text);
}

// The PLU is the id's decimal text and the measure is 1, so only the delivery price matters to
// most tests. The sale price defaults to "0".
StockPick goods(int id, const char* dostPr, const char* sellPr = "0") {
    return {.id = id,
            .plu = std::to_string(id),
            .name = "Стока",
            .measure = 1,
            .dostPr = dec(dostPr),
            .sellPr = dec(sellPr)};
}

// The typed text is trimmed of spaces and left-padded with zeros to the length, so "512" at 6
// becomes "000512". A longer code, such as the seven digits of "1234567", is kept whole. A value
// of zero, empty text, letters or a sign all give no code.
TEST(DocumentCalculations, CodesArePaddedToThePluLength) {
    struct Case {
        const char* typed;
        int length;
        std::optional<std::string> code;
    } cases[] = {
        {"0512", 6, "000512"},     {"512", 6, "000512"},     {" 42 ", 4, "0042"},
        {"1234567", 6, "1234567"}, {"0", 6, std::nullopt},   {"000", 6, std::nullopt},
        {"", 6, std::nullopt},     {"12a", 6, std::nullopt}, {"-5", 6, std::nullopt},
    };
    // Streaming the typed text names the failing case in the report.
    for (const Case& c : cases)
        EXPECT_EQ(paddedCode(c.typed, c.length), c.code) << c.typed;
}

TEST(DocumentCalculations, AnItemAddedWithVatIsSplitIntoPriceAndVat) {
    // A default document splits 12.00 into 10 + 2, so its rate works as 20%.
    Document doc;
    doc.setWithVat(true);
    const auto i = doc.addLine(goods(1, "12.00"));
    EXPECT_EQ(doc.lines()[i].price, dec("10"));
    EXPECT_EQ(doc.lines()[i].vat, dec("2"));
    // Sets three units at the net price of 10: suma 3 × 10 = 30, DDS 3 × 2 = 6, total 36.
    doc.setLine(i, dec("1"), dec("3"), doc.lines()[i].price);
    EXPECT_EQ(doc.header().totals.suma, dec("30"));
    EXPECT_EQ(doc.header().totals.dds, dec("6"));
    EXPECT_EQ(doc.header().totals.total, dec("36"));
    EXPECT_EQ(doc.lines()[i].dostPr, dec("12")); // a unit with VAT

    doc.setWithVat(false); // the same goods without VAT: the price takes it back, no DDS
    // Without VAT the price takes the 2 back (10 + 2 = 12), and the suma becomes 3 × 12 = 36.
    EXPECT_EQ(doc.lines()[i].price, dec("12"));
    EXPECT_EQ(doc.lines()[i].vat, dec("0"));
    EXPECT_EQ(doc.header().totals.suma, dec("36"));
    EXPECT_EQ(doc.header().totals.dds, dec("0"));
}

// The prices include sub-cent and three-decimal values, and the rates include a fractional one, so
// that rounding in either direction would show. The comparison is made at three decimals.
TEST(DocumentCalculations, VatToggledTwiceReturnsEveryPrice) {
    const char* prices[] = {"0.01", "0.05", "1.15", "3.333", "10.01", "12", "999.999", "12345.678"};
    for (const char* rate : {"20", "9", "7.5"}) {
        for (const bool startWithVat : {false, true}) {
            // Builds the document with the rate under test instead of the default.
            Document doc({dec(rate), false});
            doc.setWithVat(startWithVat);
            for (const char* p : prices)
                doc.addLine(goods(1, p));
            std::vector<Decimal> before;
            for (const DocumentLine& l : doc.lines())
                before.push_back(l.price.rounded(3));
            // Switches VAT away and back. Each price must come back to its first value at three
            // decimals.
            doc.setWithVat(!startWithVat);
            doc.setWithVat(startWithVat);
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(doc.lines()[i].price.rounded(3), before[i]) << rate << " " << prices[i];
        }
    }
}

// The line makes a total of 4 × 2.5 = 10. Cash pays that total, marks the document paid and locks
// the sum. Deferred and Transfer leave 0, unpaid and editable. Switching back to Cash restores 10.
TEST(DocumentCalculations, PaymentTypeFollowsTheTotal) {
    Document doc;
    doc.setLine(doc.addLine(goods(1, "2.5")), dec("1"), dec("4"), dec("2.5"));
    struct Step {
        PayType type;
        const char* sum;
        bool paid, editable;
    } steps[] = {{PayType::Cash, "10", true, false},
                 {PayType::Deferred, "0", false, true},
                 {PayType::Transfer, "0", false, true},
                 {PayType::Cash, "10", true, false}};
    // `payment().paid` and `header().paid` must agree after every switch.
    for (const Step& s : steps) {
        doc.setPayType(s.type);
        EXPECT_EQ(doc.payment().sum, dec(s.sum));
        EXPECT_EQ(doc.payment().paid, s.paid);
        EXPECT_EQ(doc.header().paid, s.paid);
        EXPECT_EQ(doc.payment().sumEditable, s.editable);
    }
    // Every change of the total re-applies the rule.
    doc.setLine(0, dec("1"), dec("6"), dec("2.5"));
    // The total is now 6 × 2.5 = 15, and the Cash rule follows it without `setPayType` being
    // called again.
    EXPECT_EQ(doc.payment().sum, dec("15"));
    doc.setPayType(PayType::Deferred);
    doc.setLine(0, dec("1"), dec("8"), dec("2.5"));
    // Under Deferred the new total of 8 × 2.5 = 20 still leaves the sum at 0 and the header
    // unpaid.
    EXPECT_EQ(doc.payment().sum, dec("0"));
    EXPECT_FALSE(doc.header().paid);
}

// A posted document only allows annul and print. A new document allows everything else. For an
// annulled document the `dataChange` flag decides only whether the date may change.
TEST(DocumentCalculations, WhatEachStateAllows) {
    struct Case {
        DocState state;
        bool dataChange;
        bool editable, save, annul, print, vendor, date, importLines;
    } cases[] = {
        {DocState::New, false, true, true, false, false, true, true, true},
        {DocState::Posted, true, false, false, true, true, false, false, false},
        {DocState::Annulled, false, true, true, false, false, true, false, false},
        {DocState::Annulled, true, true, true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        const Actions a = actionsFor(c.state, c.dataChange);
        EXPECT_EQ(a.editable, c.editable);
        EXPECT_EQ(a.save, c.save);
        EXPECT_EQ(a.annul, c.annul);
        EXPECT_EQ(a.print, c.print);
        EXPECT_EQ(a.vendor, c.vendor);
        EXPECT_EQ(a.date, c.date);
        EXPECT_EQ(a.importLines, c.importLines);
    }
    // Maps the stored status values: 0 is Posted, 1 is Annulled and 2 is Open.
    EXPECT_EQ(stateOfStatus(0), DocState::Posted);
    EXPECT_EQ(stateOfStatus(1), DocState::Annulled);
    EXPECT_EQ(stateOfStatus(2), DocState::Open);
}

TEST(DocumentCalculations, APostedDocumentIsReadOnly) {
    Document doc;
    doc.addLine(goods(1, "3"));
    // Loading the document as stored puts it in the Posted state. After that, every change to
    // lines or payment throws `logic_error`.
    doc.markLoaded({7, 2, 0, std::nullopt, std::nullopt, {}});
    EXPECT_EQ(doc.state(), DocState::Posted);
    EXPECT_THROW(doc.addLine(goods(2, "1")), std::logic_error);
    EXPECT_THROW(doc.setLine(0, dec("1"), dec("1"), dec("1")), std::logic_error);
    EXPECT_THROW(doc.removeLine(0), std::logic_error);
    EXPECT_THROW(doc.setPayType(PayType::Deferred), std::logic_error);
    doc.setWithVat(true); // shows the kind's box; the stored prices stay
    EXPECT_EQ(doc.lines()[0].price, dec("3"));
    // Annulling lifts the lock, so the same `setLine` that threw before now passes.
    doc.markAnnulled();
    EXPECT_EQ(doc.state(), DocState::Annulled);
    EXPECT_NO_THROW(doc.setLine(0, dec("1"), dec("2"), dec("3")));
}

// `quan` is the package size times the number of packages, 0.5 × 4 = 2. `suma` is packages times
// price, 4 × 3 = 12. The unit price is 12 / 2 = 6, or 6 × 1.2 = 7.2 with VAT, and the line's VAT
// is 20% of 3 = 0.6.
TEST(DocumentCalculations, PackagesAndTo) {
    struct Case {
        bool vat;
        const char *packet, *packages, *price;
        const char *quan, *suma, *unit;
    } cases[] = {
        {false, "0.5", "4", "3.00", "2.000", "12.000", "6.000"},
        {true, "0.5", "4", "3.00", "2.000", "12.000", "7.200"},
        {false, "1", "2.5", "4.40", "2.500", "11.000", "4.400"},
        {false, "0", "3", "2.00", "0.000", "6.000", "0.000"}, // no package size: the unit price stays
    };
    for (const Case& c : cases) {
        DocumentLine line;
        line.packet = dec(c.packet);
        line.pacQuan = dec(c.packages);
        line.price = dec(c.price);
        Document::calculate(line, c.vat, dec("20"));
        EXPECT_EQ(line.quan, dec(c.quan));
        EXPECT_EQ(line.suma, dec(c.suma));
        EXPECT_EQ(line.dostPr, dec(c.unit));
        EXPECT_EQ(line.vat, c.vat ? dec("0.6") : dec("0"));
    }
    // A price 0 keeps the former unit price.
    DocumentLine zero;
    // A line whose price is left unset gets a suma of 0, and its unit price of 5.5 is kept.
    zero.dostPr = dec("5.5");
    zero.pacQuan = dec("2");
    Document::calculate(zero, false, dec("20"));
    EXPECT_EQ(zero.dostPr, dec("5.5"));
    EXPECT_EQ(zero.suma, dec("0"));

    // TO divides every price by 1 + TO/100 and gives it VAT; clearing it multiplies back without VAT.
    Document doc;
    // Two units at 11, without VAT.
    doc.setLine(doc.addLine(goods(1, "11")), dec("1"), dec("2"), dec("11"));
    // Each price is divided by 1 + 10/100, so 11 / 1.1 = 10, with VAT 20% of that = 2. The suma
    // becomes 2 × 10 = 20, and the header keeps the percentage.
    doc.setTo(true, dec("10"));
    EXPECT_EQ(doc.lines()[0].price, dec("10"));
    EXPECT_EQ(doc.lines()[0].vat, dec("2"));
    EXPECT_EQ(doc.header().totals.suma, dec("20"));
    EXPECT_EQ(doc.header().to, dec("10"));
    // Clearing TO multiplies back, 10 × 1.1 = 11, and drops the VAT.
    doc.setTo(false, dec("10"));
    EXPECT_EQ(doc.lines()[0].price, dec("11"));
    EXPECT_EQ(doc.lines()[0].vat, dec("0"));
}

// With a rate of 20, 12 with VAT splits into 10 + 2, and the 25% markup gives a sale price of 10 ×
// 1.25 = 15. TO takes its percentage off the base price: the net 10 when the line has VAT, so 10 ×
// 0.9 = 9 and 3 × 9 = 27, or the gross 12 without it, so 12 × 0.75 = 9 and 2 × 9 = 18.
TEST(DocumentCalculations, InvoiceLines) {
    struct Case {
        bool hasVat, toOn;
        const char *price, *quan, *to, *suma, *toPrice;
    } cases[] = {
        {false, false, "12", "3", "0", "36.000", "0"}, {true, false, "12", "3", "0", "30.000", "0"},
        {true, true, "12", "3", "10", "27.000", "9"},  {false, true, "12", "2", "25", "18.000", "9"},
        {false, true, "12", "2", "0", "24.000", "0"}, // TO without a percentage changes nothing
    };
    for (const Case& c : cases) {
        InvoiceLine line;
        line.hasVat = c.hasVat;
        line.toOn = c.toOn;
        line.priceWithVat = dec(c.price);
        line.quan = dec(c.quan);
        line.toPercent = dec(c.to);
        line.markup = dec("25");
        calculate(line, dec("20"));
        EXPECT_EQ(line.priceWithoutVat, dec("10"));
        EXPECT_EQ(line.vat, dec("2"));
        EXPECT_EQ(line.sellPrice, dec("15"));
        // The price and TO name the failing case.
        EXPECT_EQ(line.suma, dec(c.suma)) << c.price << " " << c.to;
        EXPECT_EQ(line.toPrice, dec(c.toPrice));
    }
}

} // namespace
