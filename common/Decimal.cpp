/*
 * Implements exact fixed-point arithmetic on a 64-bit unit count with a scale of 0..MaxScale
 * decimals. Each operation widens the units to the 128-bit Wide type and brings its operands to a
 * common or requested scale with rescale. When decimals are dropped, divideRounded rounds half
 * away from zero. The result then passes through narrow, which throws std::overflow_error when it
 * leaves 64 bits. fromUnits is the one place that stores units and scale, so every result has its
 * scale checked.
 */
#include "common/Decimal.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace velmora::common {

namespace {

using Wide = __int128;

constexpr Wide pow10(int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

void checkScale(int scale) {
    if (scale < 0 || scale > Decimal::MaxScale)
        throw std::invalid_argument("decimal scale out of range: " + std::to_string(scale));
}

bool fits(Wide value) {
    return value >= std::numeric_limits<std::int64_t>::min() &&
           value <= std::numeric_limits<std::int64_t>::max();
}

// The arithmetic below stores its results only through narrow, so an overflow is reported instead
// of wrapping.
std::int64_t narrow(Wide value) {
    if (!fits(value)) throw std::overflow_error("decimal value does not fit in 64 bits");
    return static_cast<std::int64_t>(value);
}

// n / d rounded half away from zero; d != 0. The remainder is smaller than d, so doubling it cannot
// overflow for any divisor we build (at most 10^28).
Wide divideRounded(Wide n, Wide d) {
    // Example: -25 / 10 gives quotient -2 and remainder -5. Twice |−5| reaches 10 and the signs
    // differ, so the result is -3; that is, -2.5 rounds to -3, while 24 / 10 stays 2.
    Wide quotient = n / d;
    Wide remainder = n % d;
    if (remainder < 0) remainder = -remainder;
    const Wide absDivisor = d < 0 ? -d : d;
    if (2 * remainder >= absDivisor) quotient += ((n < 0) != (d < 0)) ? -1 : 1;
    return quotient;
}

// Multiplication that refuses to leave the 128-bit range instead of wrapping.
Wide multiplyChecked(Wide a, Wide b) {
    Wide result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        throw std::overflow_error("decimal intermediate does not fit in 128 bits");
    return result;
}

// Units at `fromScale` expressed at `toScale`, rounded half away from zero when decimals are dropped.
Wide rescale(Wide units, int fromScale, int toScale) {
    // Example: 12345 at scale 3 (12.345) becomes 1234500 at scale 5. At scale 1 it becomes 123,
    // because the remainder 45 doubled is below 100.
    if (toScale >= fromScale) return multiplyChecked(units, pow10(toScale - fromScale));
    return divideRounded(units, pow10(fromScale - toScale));
}

std::string wideToString(Wide value) {
    if (value == 0) return "0";
    std::string digits;
    const bool negative = value < 0;
    while (value != 0) {
        // C++ % keeps the dividend's sign, so a negative value yields negative digits that are
        // flipped one at a time; the value itself is never negated.
        const int digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
        value /= 10;
    }
    if (negative) digits.insert(digits.begin(), '-');
    return digits;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

Decimal Decimal::fromUnits(std::int64_t units, int scale) {
    checkScale(scale);
    Decimal d;
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

// Example: " -1,50 " is trimmed, marked negative and read as 150 at scale 2, giving -150 units.
// "5." gives 5 at scale 0, while "." and "" have no digits and give std::nullopt.
std::optional<Decimal> Decimal::parse(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    Wide units = 0;
    int scale = 0;
    int digits = 0;
    bool pointSeen = false;
    for (const char c : text) {
        if (c == '.' || c == ',') {
            if (pointSeen) return std::nullopt;
            pointSeen = true;
        } else if (c >= '0' && c <= '9') {
            // A tenth decimal digit pushes scale past MaxScale and rejects the text instead of
            // rounding it.
            if (pointSeen && ++scale > MaxScale) return std::nullopt;
            units = units * 10 + (c - '0');
            // Stop before the accumulator itself could overflow; such a number never fits anyway.
            if (units > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return fromUnits(static_cast<std::int64_t>(negative ? -units : units), scale);
}

Decimal Decimal::fromString(std::string_view text) {
    if (auto value = parse(text)) return *value;
    throw std::invalid_argument("not a number: \"" + std::string(text) + "\"");
}

Decimal Decimal::rounded(int scale) const {
    checkScale(scale);
    // Widening multiplies and narrowing rounds; either way, a result too large for 64 bits is
    // reported by narrow.
    return fromUnits(narrow(rescale(m_units, m_scale, scale)), scale);
}

Decimal Decimal::normalized() const {
    Decimal d = *this;
    // Example: 1500 at scale 3 becomes 15 at scale 1, and zero at any scale becomes 0 at scale 0.
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

std::string Decimal::toString(int decimals) const {
    if (decimals < 0) throw std::invalid_argument("negative number of decimals");
    // Work in 128 bits and append extra zeros as text, so printing never overflows or throws.
    const int kept = decimals < m_scale ? decimals : m_scale;
    const Wide units = rescale(m_units, m_scale, kept);
    const Wide divisor = pow10(kept);
    const Wide magnitude = units < 0 ? -units : units;

    // The sign comes from the units, not the whole part, so -5 units at scale 3 print "-0.005",
    // while a value that rounds to zero prints no sign.
    std::string result = units < 0 ? "-" : "";
    result += wideToString(magnitude / divisor);
    if (decimals > 0) {
        std::string fraction = kept > 0 ? wideToString(magnitude % divisor) : "";
        // Leading zeros restore the place value: remainder 5 with kept 3 becomes "005".
        fraction.insert(0, static_cast<std::size_t>(kept) - fraction.size(), '0');
        fraction.append(static_cast<std::size_t>(decimals - kept), '0');
        result += '.';
        result += fraction;
    }
    return result;
}

double Decimal::toDouble() const {
    return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale));
}

std::int64_t Decimal::truncatedToInt() const {
    // Integer division truncates toward zero, so -1.7 gives -1.
    return static_cast<std::int64_t>(m_units / pow10(m_scale));
}

bool Decimal::isWhole() const {
    return m_units % pow10(m_scale) == 0;
}

Decimal Decimal::operator-() const {
    // The negation is done in 128 bits, so the lowest 64-bit value throws through narrow instead
    // of wrapping.
    return fromUnits(narrow(-static_cast<Wide>(m_units)), m_scale);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    return Decimal::fromUnits(
        narrow(rescale(a.m_units, a.m_scale, scale) + rescale(b.m_units, b.m_scale, scale)), scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    return Decimal::fromUnits(
        narrow(rescale(a.m_units, a.m_scale, scale) - rescale(b.m_units, b.m_scale, scale)), scale);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    Wide units = static_cast<Wide>(a.m_units) * b.m_units;
    int scale = a.m_scale + b.m_scale;
    // Trailing zero decimals carry no information: dropping them keeps the product exact and lets
    // amount x quantity stay in 64 bits for large amounts.
    while (scale > 0 && units % 10 == 0 && (scale > Decimal::MaxScale || !fits(units))) {
        units /= 10;
        --scale;
    }
    // Two 9-decimal factors can ask for 18 decimals; no column of ours keeps more than MaxScale.
    if (scale > Decimal::MaxScale) {
        units = divideRounded(units, pow10(scale - Decimal::MaxScale));
        scale = Decimal::MaxScale;
    }
    return Decimal::fromUnits(narrow(units), scale);
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
    checkScale(scale);
    if (b.m_units == 0) throw std::domain_error("division by zero");
    // result units = a.units * 10^(scale + b.scale - a.scale) / b.units
    const int exponent = scale + b.m_scale - a.m_scale;
    Wide numerator = a.m_units;
    Wide denominator = b.m_units;
    if (exponent >= 0)
        numerator *= pow10(exponent); // at most 2^63 * 10^18, inside 128 bits
    else
        denominator *= pow10(-exponent);
    return fromUnits(narrow(divideRounded(numerator, denominator)), scale);
}

Decimal Decimal::percentOf(const Decimal& a, const Decimal& percent, int scale) {
    checkScale(scale);
    // result units = a.units * percent.units / (100 * 10^(a.scale + percent.scale - scale))
    const Wide product = static_cast<Wide>(a.m_units) * percent.m_units; // below 2^126
    // Example: 200.000 and 20.000 percent at scale 3 give the product 200000 × 20000 = 4000000000
    // and exponent 3. Dividing by 100 × 1000 gives 40000, which is 40.000.
    const int exponent = a.m_scale + percent.m_scale - scale;
    if (exponent >= 0) return fromUnits(narrow(divideRounded(product, 100 * pow10(exponent))), scale);
    return fromUnits(narrow(divideRounded(multiplyChecked(product, pow10(-exponent)), 100)), scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    // Comparing at the common scale makes 1.5 and 1.50 equal, and the header's operator== relies
    // on this.
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    return rescale(a.m_units, a.m_scale, scale) <=> rescale(b.m_units, b.m_scale, scale);
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.toString(); }

} // namespace velmora::common
