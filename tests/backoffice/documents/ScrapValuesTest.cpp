// The values of written-off lines: rounded to the money decimals line by line, then summed.
#include <gtest/gtest.h>

#include "backoffice/documents/core/ScrapValues.h"

using velmora::common::Decimal;
using namespace velmora::backoffice::documents;

namespace {

Decimal d(const char* text) {
    return Decimal::fromString(text);
}

TEST(ScrapValues, EachLineIsRoundedBeforeTheSum) {
    struct Case {
        const char *quan, *dost, *sell;
        int decimals;
        const char *valueDost, *valueSell;
    } const cases[] = {
        {"3", "1.234", "2.005", 2, "3.70", "6.02"}, // 3.702 and 6.015, half away from zero
        {"0.333", "1.5", "0", 2, "0.50", "0"},      // 0.4995
        {"-2", "1.235", "1", 2, "-2.47", "-2"},     // a negative line rounds away from zero too
        {"3", "1.234", "2.005", 0, "4", "6"},       // money kept without decimals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quan) + " x " + c.dost);
        const ScrapValues v = scrapLineValues(d(c.quan), d(c.dost), d(c.sell), c.decimals);
        EXPECT_EQ(v.dost, d(c.valueDost));
        EXPECT_EQ(v.sell, d(c.valueSell));
    }
    const ScrapValues total = scrapTotals(
        {{d("3"), d("1.234"), d("0")}, {d("3"), d("1.234"), d("0")}, {d("3"), d("1.234"), d("0")}}, 2);
    EXPECT_EQ(total.dost, d("11.10")); // not 11.106 rounded to 11.11
}

} // namespace
