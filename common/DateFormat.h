#pragma once

#include "common/DateTime.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::common {

// Date and time patterns as the settings files and report headers write them. Letters are
// case-insensitive ("dd/MM/yyyy" is "dd/mm/yyyy"):
//   d dd      day, without / with a leading zero
//   m mm      month; minutes when the previous letter token was h or hh ("hh:mm")
//   yy yyyy   year in two / four digits (y is yy, yyy is yyyy)
//   h hh      hour, n nn minutes, s ss seconds
//   z zzz     milliseconds, without / with leading zeros
//   am/pm a/p the half of the day, and h then counts 1..12
// Text in single or double quotes is copied without the quotes; every other character is copied.
// Runs of d or m longer than two are read as pairs ("ddd" is "dd" then "d"): day and month names are
// not part of our patterns.
std::string formatDateTime(std::string_view pattern, const Timestamp& timestamp);
std::string formatDate(std::string_view pattern, const Date& date);
std::string formatTime(std::string_view pattern, const Time& time);

// The short date formats the back office offers for Global/DataFormat; the first is the default.
inline constexpr std::array<std::string_view, 3> DataFormatChoices = {"dd.MM.yyyy", "MM.dd.yyyy",
                                                                      "yyyy.MM.dd"};

// Reads a date typed in a numeric pattern with one day, one month and one year field. The fields may be
// separated by any of ". / - , space" (leading zeros optional, a two-digit year means 20yy), or, when the
// text is digits only, must have exactly the pattern's field widths ("20260315" for "yyyymmdd").
// Impossible dates (31.02.2026) give std::nullopt. Throws std::invalid_argument for a pattern without
// exactly one day, month and year field.
std::optional<Date> parseDate(std::string_view text, std::string_view pattern);

} // namespace velmora::common
