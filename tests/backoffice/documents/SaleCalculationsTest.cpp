/*
 * Unit tests, with no database, of the sale calculations: merging bill lines per item at a
 * weighted price, picking a price by basis, splitting VAT out of a price, reading a typed amount,
 * keeping a set of chosen bills, and spelling numbers and money in Bulgarian words. Most tests are
 * tables of cases, and each failure names its case or its input.
 */
#include <gtest/gtest.h>

#include "backoffice/documents/core/AmountInWords.h"
#include "backoffice/documents/core/BillStore.h"
#include "backoffice/documents/core/SaleCalculations.h"

using namespace velmora::backoffice::documents;
using velmora::common::Decimal;

namespace {

Decimal dec(const char* text) {
    return Decimal::fromString(text);
}

// Builds a bill line for an item, using the item id as text for its code and leaving the last
// field empty.
BillLine line(int stockId, const char* quan, const char* price) {
    return {stockId, std::to_string(stockId), "Стока", dec(quan), dec(price), {}};
}

TEST(SaleCalculations, BillLinesOfOneItemMergeAtTheWeightedPrice) {
    struct Case {
        const char* what;
        std::vector<BillLine> lines;
        std::vector<std::tuple<int, const char*, const char*>> merged; // item, quantity, price
    } cases[] = {
        {"two bills, one item", {line(7, "2", "1.00"), line(7, "1", "1.30")}, {{7, "3", "1.10"}}},
        {"first appearance keeps the order",
         {line(8, "1", "2"), line(7, "1", "1"), line(8, "1", "4")},
         {{8, "2", "3.00"}, {7, "1", "1"}}},
        {"prices rounded to 2 first, average to 2",
         {line(7, "1", "1.004"), line(7, "2", "1.006")},
         {{7, "3", "1.01"}}},
        {"quantities rounded to 3", {line(7, "0.0004", "5"), line(7, "1.0006", "5")}, {{7, "1.001", "5"}}},
        {"a line rung back to nothing keeps the price",
         {line(7, "1", "2"), line(7, "-1", "2")},
         {{7, "0", "2"}}},
        {"nothing to merge", {}, {}},
    };
    // Worked numbers: 2 at 1.00 and 1 at 1.30 merge to 3 at 3.30 / 3 = 1.10. In the rounding case,
    // 1.004 and 1.006 first become 1.00 and 1.01, so (1.00 + 2.02) / 3 = 1.0066, which averages to
    // 1.01. Quantities 0.0004 and 1.0006 round to 0.000 and 1.001 before they are added. A line
    // rung back to a total of 0 keeps its price 2.
    for (const Case& c : cases) {
        const std::vector<BillLine> merged = mergeBillLines(c.lines);
        // ASSERT ends the loop on a size mismatch before the elements are indexed.
        ASSERT_EQ(merged.size(), c.merged.size()) << c.what;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(merged[i].stockId, std::get<0>(c.merged[i])) << c.what;
            EXPECT_EQ(merged[i].quan, dec(std::get<1>(c.merged[i]))) << c.what;
            EXPECT_EQ(merged[i].price, dec(std::get<2>(c.merged[i]))) << c.what;
        }
    }
}

TEST(SaleCalculations, PriceBasesAndTheVatOfALine) {
    // Bases 0 to 3 pick the first four prices in order, and bases 5 and 9 both give the fifth,
    // 2.40.
    const StockPrices prices{dec("1.10"), dec("1.25"), dec("2.00"), dec("2.20"), dec("2.40")};
    const std::pair<int, const char*> bases[] = {{0, "1.10"}, {1, "1.25"}, {2, "2.00"},
                                                 {3, "2.20"}, {5, "2.40"}, {9, "2.40"}};
    for (const auto& [basis, price] : bases)
        EXPECT_EQ(basisPrice(prices, basis), dec(price)) << basis;

    struct Case {
        const char* price;
        bool withVat;
        const char* rate;
        const char* net;
        const char* vat;
    } cases[] = {
        {"2.40", true, "20", "2.00", "0.40"},
        {"12.00", true, "20", "10.00", "2.00"},
        {"2.40", false, "20", "2.40", "0"},
        {"1.00", true, "9", "0.917431", "0.082569"},
    };
    // With VAT the price is split: 2.40 / 1.20 = 2.00 net and 0.40 VAT. At 9 percent, 1.00 / 1.09
    // = 0.917431 to six decimals, and the VAT is the remainder, 0.082569. Without VAT the price
    // stays whole and the VAT is 0.
    for (const Case& c : cases) {
        const LinePrice p = salePrice(dec(c.price), c.withVat, dec(c.rate));
        EXPECT_EQ(p.price, dec(c.net)) << c.price;
        EXPECT_EQ(p.vat, dec(c.vat)) << c.price;
    }
}

TEST(SaleCalculations, ATypedAmountAndTheLineSum) {
    // Blank or all-space text reads as 0 and surrounding spaces are trimmed. A comma or a stray
    // letter gives nullopt.
    EXPECT_EQ(typedAmount(""), dec("0"));
    EXPECT_EQ(typedAmount("  "), dec("0"));
    EXPECT_EQ(typedAmount(" 2.5 "), dec("2.5"));
    EXPECT_EQ(typedAmount("2,5x"), std::nullopt);
    // A cleared quantity gives a line sum of 0.
    EXPECT_EQ(lineSum(*typedAmount(""), dec("1.10")), dec("0"));
    // 3 x 0.333333 = 0.999999, which rounds to 1.000 at three decimals.
    EXPECT_EQ(lineSum(dec("3"), dec("0.333333")), dec("1.000"));
}

TEST(SaleCalculations, ABillIsChosenOnceAndCountedOnce) {
    const velmora::common::Timestamp at{{2026, 3, 2}, {12, 0, 0, 0}};
    ChosenBill a{1, 5, 1, at, {2026, 3, 2}, {}, dec("3.30"), dec("3.30")};
    ChosenBill sameAgain = a;
    ChosenBill otherDesk = a;
    otherDesk.ecrNum = 2;
    BillChoice choice;
    // add refuses a bill equal to one already chosen. Changing only ecrNum makes it a different
    // bill, so the total is 3.30 + 3.30.
    EXPECT_TRUE(choice.add(a));
    EXPECT_FALSE(choice.add(sameAgain));
    EXPECT_TRUE(choice.add(otherDesk));
    EXPECT_EQ(choice.total(), dec("6.60"));
    // remove(0) drops the first bill, and the total follows it.
    choice.remove(0);
    EXPECT_EQ(choice.bills().size(), 1u);
    EXPECT_EQ(choice.total(), dec("3.30"));
}

} // namespace

namespace {

// The cases pin where "и" goes, before the last spoken group only (125, 1120, 2021, 1001000). They
// also pin the feminine forms of one and two before "хиляди" (21000, 222222).
TEST(SaleCalculations, AmountsInWords) {
    const std::pair<long long, const char*> numbers[] = {
        {0, "нула"},
        {1, "един"},
        {2, "два"},
        {12, "дванадесет"},
        {21, "двадесет и един"},
        {100, "сто"},
        {105, "сто и пет"},
        {120, "сто и двадесет"},
        {125, "сто двадесет и пет"},
        {1000, "хиляда"},
        {1005, "хиляда и пет"},
        {1100, "хиляда и сто"},
        {1120, "хиляда сто и двадесет"},
        {2021, "две хиляди двадесет и един"},
        {21000, "двадесет и една хиляди"},
        {222222, "двеста двадесет и две хиляди двеста двадесет и два"},
        {1001000, "един милион и хиляда"},
        {2100000, "два милиона и сто хиляди"},
        {3000000001, "три милиарда и един"},
    };
    for (const auto& [n, words] : numbers)
        EXPECT_EQ(numberInWords(n), words) << n;
    // Stotinki are always two digits after rounding, so 0.005 gives 01, and a negative amount is
    // prefixed with "минус".
    EXPECT_EQ(amountInWords(dec("125.40")), "сто двадесет и пет лв. и 40 ст.");
    EXPECT_EQ(amountInWords(dec("0.005")), "нула лв. и 01 ст.");
    EXPECT_EQ(amountInWords(dec("-3")), "минус три лв. и 00 ст.");
}

} // namespace
