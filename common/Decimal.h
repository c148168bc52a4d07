#pragma once

#include <compare>
#include <iosfwd>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::common {

// An exact fixed-point number: an integer count of units of 10^-scale.
// Money, prices and quantities use scale 3, recipe quantities 4, percentages 3;
// the database stores them as scaled integers of the same scale.
// Addition and subtraction are exact (the result takes the larger scale); multiplication is exact
// (the scales add up) and is brought back to a column's scale with rounded(); division always names
// the scale of its result. Rounding is half away from zero throughout. Results that do not fit in
// 64 bits throw std::overflow_error instead of wrapping.
class Decimal {
public:
    static constexpr int MaxScale = 9;

    constexpr Decimal() = default;
    // The value units * 10^-scale.
    static Decimal fromUnits(std::int64_t units, int scale);
    static Decimal fromInt(std::int64_t value) { return fromUnits(value, 0); }
    // Parses "-12.345", "12", ".5", "1,5" (a comma is taken as the decimal point, as typed on a
    // Bulgarian keyboard). Leading and trailing blanks are ignored. std::nullopt when not a number.
    static std::optional<Decimal> parse(std::string_view text);
    // Like parse, but throws std::invalid_argument.
    static Decimal fromString(std::string_view text);

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    // The units of this value at the given scale, rounded half away from zero.
    std::int64_t unitsAt(int scale) const { return rounded(scale).m_units; }

    // Rounded half away from zero (or widened exactly) to the given number of decimals.
    Decimal rounded(int scale) const;
    // The value with trailing zero decimals dropped.
    Decimal normalized() const;
    // "1234.50" with exactly `decimals` decimals (rounded half away from zero).
    std::string toString(int decimals) const;
    // With all of this value's own decimals.
    std::string toString() const { return toString(m_scale); }
    // The nearest double, for charts and other displays that need one; never for arithmetic.
    double toDouble() const;
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    Decimal abs() const { return m_units < 0 ? -*this : *this; }
    // The whole part towards zero, and whether there are no decimals.
    std::int64_t truncatedToInt() const;
    bool isWhole() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    // a / b with `scale` decimals, rounded half away from zero. Throws std::domain_error for b = 0.
    static Decimal divide(const Decimal& a, const Decimal& b, int scale);
    // a * percent / 100 with `scale` decimals.
    static Decimal percentOf(const Decimal& a, const Decimal& percent, int scale);

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    std::int64_t m_units = 0;
    int m_scale = 0;
};

// Prints toString(): for logs and test messages.
std::ostream& operator<<(std::ostream& out, const Decimal& value);

// The scales of the database's numeric columns.
inline constexpr int MoneyScale = 3;   // NUMERIC(18,3): money, prices, quantities
inline constexpr int RecipeScale = 4;  // NUMERIC(18,4): recipe ingredient quantities
inline constexpr int PercentScale = 3; // NUMERIC(9,3): percentages and small factors

} // namespace velmora::common
