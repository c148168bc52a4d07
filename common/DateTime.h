#pragma once

#include <compare>
#include <cstdint>

namespace velmora::common {

// A calendar date (proleptic Gregorian).
struct Date {
    int year = 1858;
    int month = 11;
    int day = 17;

    bool isValid() const;
    // Days since 1858-11-17 (the database's day number); negative before.
    std::int32_t dayNumber() const;
    static Date fromDayNumber(std::int32_t days);
    Date addDays(int days) const { return fromDayNumber(dayNumber() + days); }
    // 1 = Monday ... 7 = Sunday.
    int isoWeekday() const;
    static Date today();

    auto operator<=>(const Date&) const = default;
};

// A time of day to 1/10000 s, the database's resolution.
struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0; // 1/10000 s, 0..9999

    bool isValid() const;
    // Units of 1/10000 s since midnight.
    std::uint32_t ticks() const;
    static Time fromTicks(std::uint32_t ticks);
    static Time now();

    auto operator<=>(const Time&) const = default;
};

struct Timestamp {
    Date date;
    Time time;

    static Timestamp now();

    auto operator<=>(const Timestamp&) const = default;
};

} // namespace velmora::common
