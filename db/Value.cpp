/*
 * Reads a Value back as each supported C++ type by visiting its variant with a set of lambdas, one
 * per alternative, joined by Overload. NULL reads as zero, an empty string or a default date or
 * time. An alternative with no conversion reaches a generic lambda or a final cannot(), which
 * throws a usage error. asInt32, asDouble and asBool build on asInt64 or asDecimal, and asString
 * formats dates and times itself.
 */
#include "db/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "db/Error.h"

namespace velmora::db {

namespace {
// Inherits the call operators of every lambda given, so std::visit picks the one matching the
// active alternative; the deduction guide lets Overload{...} be written without template
// arguments.
template <class... F> struct Overload : F... {
    using F::operator()...;
};
template <class... F> Overload(F...) -> Overload<F...>;

[[noreturn]] void cannot(const char* what) { throw Error::usage(std::string("The value cannot be read as ") + what); }

// Pads to two digits: 5 gives "05", 12 gives "12".
std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}
} // namespace

// Decimal values and strings go through Decimal rounding to zero places; Date, Time and Timestamp
// reach the generic lambda and throw.
std::int64_t Value::asInt64() const {
    return std::visit(Overload{[](std::monostate) -> std::int64_t { return 0; },
                               [](std::int64_t v) { return v; },
                               [](const Decimal& v) { return v.rounded(0).units(); },
                               [](double v) {
                                   // Refuses NaN, infinities and magnitudes above 9.2e18, which
                                   // stays below the int64 limit of about 9.22e18. llround then
                                   // rounds halves away from zero, so 2.5 reads as 3.
                                   if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
                                       cannot("an integer");
                                   return static_cast<std::int64_t>(std::llround(v));
                               },
                               [](bool v) -> std::int64_t { return v ? 1 : 0; },
                               [](const std::string& v) {
                                   auto d = Decimal::parse(v);
                                   if (!d)
                                       cannot("an integer");
                                   return d->rounded(0).units();
                               },
                               [](const auto&) -> std::int64_t { cannot("an integer"); }},
                      m_v);
}

std::int32_t Value::asInt32() const {
    // Converts through asInt64, so rounding and the NULL-as-zero rule are the same; 3000000000
    // passes asInt64 but fails here.
    const std::int64_t v = asInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        cannot("a 32-bit integer");
    return static_cast<std::int32_t>(v);
}

Decimal Value::asDecimal() const {
    return std::visit(Overload{[](std::monostate) { return Decimal(); },
                               [](std::int64_t v) { return Decimal::fromInt(v); },
                               [](const Decimal& v) { return v; },
                               [](double v) {
                                   // Only for FLOAT columns; nine decimals keep what a double holds.
                                   auto d = Decimal::parse(std::to_string(v));
                                   if (!d)
                                       cannot("a decimal");
                                   return *d;
                               },
                               [](bool v) { return Decimal::fromInt(v ? 1 : 0); },
                               [](const std::string& v) {
                                   auto d = Decimal::parse(v);
                                   if (!d)
                                       cannot("a decimal");
                                   return *d;
                               },
                               [](const auto&) -> Decimal { cannot("a decimal"); }},
                      m_v);
}

double Value::asDouble() const {
    if (auto p = std::get_if<double>(&m_v))
        return *p;
    // Any other alternative goes through asDecimal, so a date or a non-numeric string throws
    // there.
    return asDecimal().toDouble();
}

bool Value::asBool() const {
    if (auto p = std::get_if<bool>(&m_v))
        return *p;
    // Any nonzero integer reading is true; a string such as "abc" or a date throws from asInt64.
    return asInt64() != 0;
}

std::string Value::asString() const {
    return std::visit(
        Overload{[](std::monostate) { return std::string(); },
                 [](std::int64_t v) { return std::to_string(v); },
                 [](const Decimal& v) { return v.toString(); },
                 [](double v) {
                     char b[64];
                     // Fifteen significant digits: 0.1 prints as "0.1" and 1e20 as "1e+20".
                     std::snprintf(b, sizeof b, "%.15g", v);
                     return std::string(b);
                 },
                 [](bool v) { return std::string(v ? "1" : "0"); },
                 [](const std::string& v) { return v; },
                 [](const Date& d) { return two(d.day) + "." + two(d.month) + "." + std::to_string(d.year); },
                 [](const Time& t) { return two(t.hour) + ":" + two(t.minute) + ":" + two(t.second); },
                 [](const Timestamp& ts) {
                     // Joins the two formats with a space: dates are day.month.year with an
                     // unpadded year, times hour:minute:second, so day 3, month 7 at 9:05:00 gives
                     // "03.07." and the year, then " 09:05:00".
                     return Value(ts.date).asString() + " " + Value(ts.time).asString();
                 }},
        m_v);
}

Date Value::asDate() const {
    // A Timestamp yields its date part; Time, numbers and strings are refused.
    if (isNull())
        return {};
    if (auto p = std::get_if<Date>(&m_v))
        return *p;
    if (auto p = std::get_if<Timestamp>(&m_v))
        return p->date;
    cannot("a date");
}

Time Value::asTime() const {
    // A Timestamp yields its time part; a Date, numbers and strings are refused.
    if (isNull())
        return {};
    if (auto p = std::get_if<Time>(&m_v))
        return *p;
    if (auto p = std::get_if<Timestamp>(&m_v))
        return p->time;
    cannot("a time");
}

Timestamp Value::asTimestamp() const {
    if (isNull())
        return {};
    if (auto p = std::get_if<Timestamp>(&m_v))
        return *p;
    // A Date becomes a timestamp with a default-constructed Time.
    if (auto p = std::get_if<Date>(&m_v))
        return {*p, {}};
    cannot("a timestamp");
}

} // namespace velmora::db
