/*
 * Checks Decimal, a fixed-point number held as 64-bit integer units and a decimal scale, so units
 * 12345 at scale 3 is 12.345. The tests cover parsing and printing, half-away-from-zero rounding,
 * the arithmetic operators, divide and percentOf, overflow and argument errors, and comparison
 * across scales. fromString throws where parse returns nullopt, and arithmetic throws
 * overflow_error rather than wrapping.
 */
#include "common/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

using velmora::common::Decimal;

namespace {

// This shorthand throws on bad text, so a mistyped test literal fails loudly.
Decimal d(const char* text) {
    return Decimal::fromString(text);
}

// The 64-bit unit limits, used to build values at the edge of overflow.
constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();

} // namespace

TEST(DecimalTest, ParsesAndPrintsBackExactly) {
    const struct {
        const char* text;
        std::int64_t units;
        int scale;
        const char* printed;
    } cases[] = {
        {"0.001", 1, 3, "0.001"},
        {"999999999999999.999", 999999999999999999, 3, "999999999999999.999"},
        {"-999999999999999.999", -999999999999999999, 3, "-999999999999999.999"},
        {" -12.345 ", -12345, 3, "-12.345"},
        {"1,5", 15, 1, "1.5"},
        {".5", 5, 1, "0.5"},
        {"+7", 7, 0, "7"},
        {"5.", 5, 0, "5"},
        {"-0.000000001", -1, 9, "-0.000000001"},
        {"9223372036854775807", Max, 0, "9223372036854775807"},
    };
    // Text keeps its scale as written ("5." is scale 0, "-12.345" is scale 3), a comma is read
    // like a dot, and surrounding spaces are dropped; fromUnits must print the same text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal value = d(c.text);
        EXPECT_EQ(value.units(), c.units);
        EXPECT_EQ(value.scale(), c.scale);
        EXPECT_EQ(value.toString(), c.printed);
        EXPECT_EQ(Decimal::fromUnits(c.units, c.scale).toString(), c.printed);
    }
}

TEST(DecimalTest, RejectsWhatIsNotANumber) {
    // Nine decimals are accepted above, but ten are refused here, as is one unit past the 64-bit
    // maximum; exponents, thousands separators, inner spaces and hex are refused too.
    for (const char* text : {"", " ", "abc", "1.2.3", "1,2.3", "1e5", "-", ".", "- 5", "1 000", "0x10", "12a",
                             "1.0000000001", "9223372036854775808", "--1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Decimal::parse(text), std::nullopt);
        EXPECT_THROW(Decimal::fromString(text), std::invalid_argument);
    }
}

TEST(DecimalTest, RoundsHalfAwayFromZero) {
    const struct {
        const char* value;
        int scale;
        const char* expected;
    } cases[] = {
        {"1.2345", 3, "1.235"},   {"-1.2345", 3, "-1.235"}, {"1.2344", 3, "1.234"},
        {"-1.2344", 3, "-1.234"}, {"0.0005", 3, "0.001"},   {"-0.0005", 3, "-0.001"},
        {"2.5", 0, "3"},          {"-2.5", 0, "-3"},        {"999.9995", 3, "1000.000"},
        {"1.5", 3, "1.500"},
    };
    // unitsAt gives the units the value would have at that scale, so 1.2345 at scale 3 is 1235;
    // 999.9995 carries into a new digit and becomes 1000.000.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.scale));
        EXPECT_EQ(d(c.value).rounded(c.scale).toString(), c.expected);
        EXPECT_EQ(d(c.value).toString(c.scale), c.expected);
        EXPECT_EQ(d(c.value).unitsAt(c.scale), d(c.expected).units());
    }
}

TEST(DecimalTest, PrintsZeroWithoutSignAndPadsDecimals) {
    // A value that rounds to zero prints without a minus sign.
    EXPECT_EQ(d("-0.0004").toString(3), "0.000");
    EXPECT_EQ(d("-0.4").toString(0), "0");
    EXPECT_EQ(d("12.5").toString(5), "12.50000");
    // The minimum prints correctly even though its magnitude has no positive 64-bit counterpart.
    EXPECT_EQ(Decimal::fromUnits(Min, 0).toString(2), "-9223372036854775808.00");
}

TEST(DecimalTest, AddsSubtractsAndMultipliesExactly) {
    // Sums and differences take the larger of the two scales, so 1.5 - 2.250 gives -0.750.
    EXPECT_EQ((d("1.5") + d("0.25")).toString(), "1.75");
    EXPECT_EQ((d("0.1") + d("0.2")), d("0.3"));
    EXPECT_EQ((d("1.5") - d("2.250")).toString(), "-0.750");

    // A product's scale is the sum of the scales, 3 + 1 = 4, so 2.500 × 1.5 prints 3.7500.
    const Decimal product = d("2.500") * d("1.5");
    EXPECT_EQ(product.toString(), "3.7500");
    // 0.333 × 0.5 is 0.1665, which rounds half away from zero to 0.167.
    EXPECT_EQ((d("0.333") * d("0.5")).rounded(3).toString(), "0.167");
    // A large amount times a quantity of 1.000 has more units than 64 bits hold at scale 6, but the
    // value itself fits and must come out exact.
    EXPECT_EQ(d("999999999999999.999") * d("1.000"), d("999999999999999.999"));
    // Beyond MaxScale decimals the product is rounded, not thrown away.
    EXPECT_EQ((d("0.000000005") * d("0.1")).toString(), "0.000000001");
}

TEST(DecimalTest, DividesToTheStatedScale) {
    const struct {
        const char* a;
        const char* b;
        int scale;
        const char* expected;
    } cases[] = {
        {"10", "3", 3, "3.333"},     {"2", "3", 3, "0.667"},
        {"-2", "3", 3, "-0.667"},    {"2", "-3", 3, "-0.667"},
        {"-2", "-3", 3, "0.667"},    {"1", "8", 2, "0.13"},
        {"-1", "8", 2, "-0.13"},     {"100.000", "0.001", 0, "100000"},
        {"1.5", "0.25", 3, "6.000"}, {"123.4567", "1", 2, "123.46"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // The result has exactly the asked scale and is rounded half away from zero: 1 / 8 = 0.125
        // gives 0.13 or -0.13, and 2 / 3 gives 0.667.
        const Decimal result = Decimal::divide(d(c.a), d(c.b), c.scale);
        EXPECT_EQ(result.toString(), c.expected);
        EXPECT_EQ(result.scale(), c.scale);
    }
    // A zero divisor throws domain_error whatever its scale, even for 0 / 0.
    EXPECT_THROW(Decimal::divide(d("1"), d("0.000"), 3), std::domain_error);
    EXPECT_THROW(Decimal::divide(d("0"), d("0"), 3), std::domain_error);
}

TEST(DecimalTest, TakesPercentages) {
    // percentOf gives value × percent / 100 at the stated scale: 19.99 × 20 / 100 = 3.998, and
    // 10.005 × 50 / 100 = 5.0025, which rounds to 5.003.
    EXPECT_EQ(Decimal::percentOf(d("19.99"), d("20"), 3).toString(), "3.998");
    EXPECT_EQ(Decimal::percentOf(d("10.005"), d("50.000"), 3).toString(), "5.003");
    EXPECT_EQ(Decimal::percentOf(d("-10.005"), d("50.000"), 3).toString(), "-5.003");
    // 3 × 7 / 100 = 0.21, padded to five decimals.
    EXPECT_EQ(Decimal::percentOf(d("3"), d("7"), 5).toString(), "0.21000");
}

TEST(DecimalTest, ThrowsInsteadOfWrapping) {
    const Decimal max = Decimal::fromUnits(Max, 0);
    const Decimal min = Decimal::fromUnits(Min, 0);
    // Each case overflows a 64-bit unit count. Negating the minimum or taking its abs has no
    // positive match. Rounding the maximum to scale 3 needs its units × 1000, and dividing by
    // 0.001 multiplies by 1000. A percent of 200 doubles the value, and 9999999999.999 squared is
    // about 10^20 even as a value.
    const std::function<void()> overflows[] = {
        [&] { (void)(max + Decimal::fromInt(1)); },
        [&] { (void)(min - Decimal::fromInt(1)); },
        [&] { (void)-min; },
        [&] { (void)min.abs(); },
        [&] { (void)(max * Decimal::fromInt(2)); },
        [&] { (void)(d("9999999999.999") * d("9999999999.999")); },
        [&] { (void)max.rounded(3); },
        [&] { (void)(max + d("0.5")); }, // widening to the common scale overflows
        [&] { (void)Decimal::divide(max, d("0.001"), 0); },
        [&] { (void)Decimal::percentOf(max, d("200"), 0); },
    };
    for (std::size_t i = 0; i < std::size(overflows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(overflows[i](), std::overflow_error);
    }
    // fromUnits refuses a negative scale and any scale past MaxScale.
    EXPECT_THROW(Decimal::fromUnits(1, -1), std::invalid_argument);
    EXPECT_THROW(Decimal::fromUnits(1, Decimal::MaxScale + 1), std::invalid_argument);
}

TEST(DecimalTest, ComparesAcrossScales) {
    EXPECT_EQ(d("1.5"), d("1.500"));
    // Equality compares values, not representations, so trailing zeros and a negative zero make no
    // difference.
    EXPECT_EQ(d("0"), d("-0.000"));
    EXPECT_LT(d("1.5"), d("1.501"));
    EXPECT_GT(d("-1.5"), d("-1.501"));
    // Min at scale 9 is only about -9.2 × 10^9, far above Min at scale 0.
    EXPECT_LT(Decimal::fromUnits(Min, 0), Decimal::fromUnits(Min, 9));
    EXPECT_NE(d("0.1"), d("0.01"));

    // normalized drops trailing zeros, so 1.500 (1500 at scale 3) becomes 15 at scale 1.
    const Decimal normal = d("1.500").normalized();
    EXPECT_EQ(normal.units(), 15);
    EXPECT_EQ(normal.scale(), 1);
}

TEST(DecimalTest, WholePartTowardsZero) {
    // Truncation is toward zero, so -7.9 gives -7, not -8.
    EXPECT_EQ(d("-7.9").truncatedToInt(), -7);
    EXPECT_EQ(d("7.9").truncatedToInt(), 7);
    EXPECT_TRUE(d("3.000").isWhole());
    EXPECT_FALSE(d("-3.001").isWhole());
}
