#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/DateTime.h"
#include "common/Decimal.h"

namespace velmora::db {

using common::Date;
using common::Decimal;
using common::Time;
using common::Timestamp;

// One SQL value: a parameter to bind or a column read back. Integer columns without a scale read
// as Int, NUMERIC columns as Decimal (exact), text and text BLOBs as UTF-8 strings.
class Value {
public:
    using Variant = std::variant<std::monostate, std::int64_t, Decimal, double, std::string, Date, Time, Timestamp,
                                 bool>;

    Value() = default; // NULL
    Value(std::nullopt_t) {}
    Value(int v) : m_v(std::int64_t{v}) {}
    Value(unsigned v) : m_v(std::int64_t{v}) {}
    Value(long v) : m_v(std::int64_t{v}) {}
    Value(long long v) : m_v(std::int64_t{v}) {}
    Value(short v) : m_v(std::int64_t{v}) {}
    Value(bool v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(const Decimal& v) : m_v(v) {}
    Value(std::string v) : m_v(std::move(v)) {}
    Value(std::string_view v) : m_v(std::string(v)) {}
    Value(const char* v) : m_v(std::string(v)) {}
    Value(const Date& v) : m_v(v) {}
    Value(const Time& v) : m_v(v) {}
    Value(const Timestamp& v) : m_v(v) {}
    template <class T> Value(const std::optional<T>& v) {
        if (v)
            *this = Value(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    const Variant& variant() const { return m_v; }

    // Conversions for reading; a NULL reads as zero, "" or the zero date. Impossible conversions
    // (a date as a number, "abc" as a number) throw Error of kind Usage.
    std::int64_t asInt64() const;
    std::int32_t asInt32() const;
    Decimal asDecimal() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    Date asDate() const;
    Time asTime() const;
    Timestamp asTimestamp() const;

    template <class T> T as() const;

    friend bool operator==(const Value& a, const Value& b) { return a.m_v == b.m_v; }

private:
    Variant m_v;
};

template <> inline std::int64_t Value::as<std::int64_t>() const { return asInt64(); }
template <> inline std::int32_t Value::as<std::int32_t>() const { return asInt32(); }
template <> inline std::int16_t Value::as<std::int16_t>() const { return static_cast<std::int16_t>(asInt32()); }
template <> inline Decimal Value::as<Decimal>() const { return asDecimal(); }
template <> inline double Value::as<double>() const { return asDouble(); }
template <> inline bool Value::as<bool>() const { return asBool(); }
template <> inline std::string Value::as<std::string>() const { return asString(); }
template <> inline Date Value::as<Date>() const { return asDate(); }
template <> inline Time Value::as<Time>() const { return asTime(); }
template <> inline Timestamp Value::as<Timestamp>() const { return asTimestamp(); }

} // namespace velmora::db
