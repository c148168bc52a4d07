/*
 * Converts between calendar dates, a signed day count from 1858-11-17 and times of day in 1/10000
 * s, using std::chrono calendar types for the date arithmetic. Date::today, Time::now and
 * Timestamp::now all read the clock through localNow, so they share one path to local time.
 */
#include "common/DateTime.h"

#include <chrono>
#include <ctime>

namespace velmora::common {

namespace {
using namespace std::chrono;

// Day number zero is the same date as Date's default members, so a default Date has dayNumber() 0.
constexpr sys_days epoch = sys_days{year{1858} / November / 17};

// Reads the system clock once. When fraction is given, it also receives the sub-second part in
// 1/10000 s: 123456 µs past the second gives 1234.
std::tm localNow(int* fraction) {
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (fraction) {
        const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
        *fraction = static_cast<int>(micros / 100);
    }
    return tm;
}
} // namespace

bool Date::isValid() const {
    return year_month_day{std::chrono::year{year}, std::chrono::month(static_cast<unsigned>(month)),
                          std::chrono::day(static_cast<unsigned>(day))}
        .ok();
}

std::int32_t Date::dayNumber() const {
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(day))};
    return static_cast<std::int32_t>((sys_days{ymd} - epoch).count());
}

// Inverse of dayNumber: 1 gives 1858-11-18, and negative counts go back before the epoch.
Date Date::fromDayNumber(std::int32_t days) {
    const year_month_day ymd{epoch + std::chrono::days{days}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int Date::isoWeekday() const {
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(day))};
    return static_cast<int>(weekday{sys_days{ymd}}.iso_encoding());
}

Date Date::today() {
    const std::tm tm = localNow(nullptr);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

bool Time::isValid() const {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           fraction >= 0 && fraction < 10000;
}

// Example: 01:02:03 with fraction 4 gives (62 * 60 + 3) * 10000 + 4 = 37230004.
std::uint32_t Time::ticks() const {
    return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 10000 + fraction);
}

Time Time::fromTicks(std::uint32_t ticks) {
    Time t;
    t.fraction = static_cast<int>(ticks % 10000);
    ticks /= 10000;
    t.second = static_cast<int>(ticks % 60);
    ticks /= 60;
    t.minute = static_cast<int>(ticks % 60);
    // The hour is taken modulo 24, so ticks beyond one day wrap: 25 hours of ticks gives hour 1.
    t.hour = static_cast<int>(ticks / 60 % 24);
    return t;
}

// Taken from Timestamp::now so the time comes from the same localNow reading as a timestamp.
Time Time::now() { return Timestamp::now().time; }

Timestamp Timestamp::now() {
    int fraction = 0;
    const std::tm tm = localNow(&fraction);
    return {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, {tm.tm_hour, tm.tm_min, tm.tm_sec, fraction}};
}

} // namespace velmora::common
