/*
 * Checks the date and time value types and the pattern-driven formatting and parsing built on
 * them. Dates map to a signed day count and times to ticks of one ten-thousandth of a second, and
 * both must convert back exactly. formatDateTime, formatDate and formatTime read a pattern of
 * tokens and quoted literals. parseDate reads typed text against a date pattern. The last test
 * ties the two together over every entry of DataFormatChoices.
 */
#include "common/DateTime.h"
#include "common/DateFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using namespace velmora::common;

TEST(DateTimeTest, DayNumbersFollowTheDatabase) {
    const struct {
        Date date;
        int dayNumber;
    } cases[] = {
        {{1858, 11, 17}, 0},
        {{1858, 11, 16}, -1},
        {{2000, 1, 1}, 51544},
        {{2024, 2, 29}, 60369},
    };
    // Day 0 is 17 November 1858, the Modified Julian Day epoch, so 2000-01-01 is day 51544 and the
    // day before the epoch is -1.
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.dayNumber(), c.dayNumber);
        EXPECT_EQ(Date::fromDayNumber(c.dayNumber), c.date);
    }
    // Steps of 37 over ±100000 days sample dates about 274 years on each side of the epoch, and
    // each must convert both ways.
    for (int n = -100000; n <= 100000; n += 37) {
        const Date date = Date::fromDayNumber(n);
        ASSERT_TRUE(date.isValid()) << n;
        ASSERT_EQ(date.dayNumber(), n);
    }
    // ISO numbering counts Monday as 1, so Saturday 1 January 2000 is 6.
    EXPECT_EQ((Date{2000, 1, 1}).isoWeekday(), 6);
    EXPECT_EQ((Date{2026, 2, 28}).addDays(1), (Date{2026, 3, 1}));
    // 2026 is not a leap year, which is also why the day after 28 February is 1 March.
    EXPECT_FALSE((Date{2026, 2, 29}).isValid());
}

TEST(DateTimeTest, TimeTicksInTenThousandthsOfASecond) {
    const Time last{23, 59, 59, 9999};
    // ticks = ((h*60 + m)*60 + s)*10000 + fraction, so 86399 seconds give 863990000, plus 9999.
    EXPECT_EQ(last.ticks(), 863999999u);
    EXPECT_EQ(Time::fromTicks(last.ticks()), last);
    // 12:34:56 is 45296 seconds, which times 10000 is 452960000, plus 7.
    EXPECT_EQ((Time{12, 34, 56, 7}).ticks(), 452960007u);
    EXPECT_EQ(Time::fromTicks(452960007u), (Time{12, 34, 56, 7}));
    EXPECT_FALSE((Time{24, 0, 0, 0}).isValid());
    // The fraction runs from 0 to 9999, one tick short of a second.
    EXPECT_FALSE((Time{0, 0, 0, 10000}).isValid());
}

TEST(DateTimeTest, FormatsThePatternsOfTheProduct) {
    // The fraction 1234 is 0.1234 s, so zzz prints 123.
    const Timestamp afternoon{{2026, 3, 5}, {14, 7, 9, 1234}};
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dd.mm.yyyy", "05.03.2026"},
        {"hh:nn dd/mm/yyyy", "14:07 05/03/2026"},
        {"hh:nn  dd/mm/yyyy", "14:07  05/03/2026"},
        {"dd/MM/yyyy", "05/03/2026"},
        {"DD.MM.YYYY", "05.03.2026"},
        {"yyyymmdd", "20260305"},
        {"hh:nn:ss", "14:07:09"},
        {"dd.mm.yyyy hh:nn:ss", "05.03.2026 14:07:09"},
        {"dd/MM/yyyy hh:nn:ss", "05/03/2026 14:07:09"},
        {"ddmmyy", "050326"},
        {"dd.MM.yyyy", "05.03.2026"},
        {"MM.dd.yyyy", "03.05.2026"},
        {"yyyy.MM.dd", "2026.03.05"},
        {"d.m.yy", "5.3.26"},
        {"hh:mm", "14:07"}, // m right after h is minutes ...
        {"h:m:s", "14:7:9"},
        {"hh:mm dd.mm", "14:07 05.03"}, // ... and after a day token the month again
        {"s.zzz", "9.123"},
        {"'Date:' dd \"hh\"", "Date: 05 hh"},
        {"h:nn am/pm", "2:07 pm"},
        {"h AM/PM", "2 PM"},
        {"'unclosed dd", "unclosed dd"},
    };
    // Day, month and year tokens take either case. Text in single or double quotes is copied, and
    // an unclosed quote copies to the end. am/pm and AM/PM switch to a 12-hour clock and keep the
    // pattern's case, so hour 14 prints as 2 pm.
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(c.pattern, afternoon), c.expected) << c.pattern;

    // Hour 0 shows as 12 on the 12-hour clock, and a/p prints a single letter.
    EXPECT_EQ(formatDateTime("h:nn a/p", {{2026, 3, 5}, {0, 5, 0, 0}}), "12:05 a");
    EXPECT_EQ(formatDate("dd.mm.yyyy", {1999, 12, 31}), "31.12.1999");
    EXPECT_EQ(formatTime("hh:nn:ss", {8, 5, 3, 0}), "08:05:03");
}

TEST(DateTimeTest, ParsesTypedDates) {
    const Date march5{2026, 3, 5};
    const struct {
        const char* text;
        const char* pattern;
        std::optional<Date> expected;
    } cases[] = {
        {"05.03.2026", "dd.MM.yyyy", march5},
        {"5.3.2026", "dd.MM.yyyy", march5},
        {" 5/3/26 ", "dd.MM.yyyy", march5},
        {"05032026", "dd.MM.yyyy", march5},
        {"03.05.2026", "MM.dd.yyyy", march5},
        {"2026.03.05", "yyyy.MM.dd", march5},
        {"2026-3-5", "yyyy.MM.dd", march5},
        {"20260305", "yyyymmdd", march5},
        {"050326", "ddmmyy", march5},
        {"29.02.2024", "dd.MM.yyyy", Date{2024, 2, 29}},
        {"29.02.2026", "dd.MM.yyyy", std::nullopt},
        {"31.02.2026", "dd.MM.yyyy", std::nullopt},
        {"31.04.2026", "dd.MM.yyyy", std::nullopt},
        {"00.01.2026", "dd.MM.yyyy", std::nullopt},
        {"1.13.2026", "dd.MM.yyyy", std::nullopt},
        {"5.3", "dd.MM.yyyy", std::nullopt},
        {"5.3.2026.1", "dd.MM.yyyy", std::nullopt},
        {"5x3x2026", "dd.MM.yyyy", std::nullopt},
        {".5.3.2026", "dd.MM.yyyy", std::nullopt},
        {"5.3.2026.", "dd.MM.yyyy", std::nullopt},
        {"5.3.202", "dd.MM.yyyy", std::nullopt},
        {"123.3.2026", "dd.MM.yyyy", std::nullopt},
        {"5032026", "dd.MM.yyyy", std::nullopt},
        {"050320261", "dd.MM.yyyy", std::nullopt},
        {"00000000000000000005.3.2026", "dd.MM.yyyy", std::nullopt},
        {"", "dd.MM.yyyy", std::nullopt},
    };
    // The pattern fixes only the field order: separators may be dot, slash, dash or none, days and
    // months may have one digit, surrounding spaces are trimmed, and yy 26 reads as 2026. Text is
    // refused for impossible days, missing or extra fields, stray separators at either end,
    // three-digit days or years, and unseparated runs of seven or nine digits.
    for (const auto& c : cases)
        EXPECT_EQ(parseDate(c.text, c.pattern), c.expected) << c.text << " as " << c.pattern;

    // A date pattern without a year, with hour tokens, or with a field twice throws
    // invalid_argument, unlike bad text, which gives nullopt.
    EXPECT_THROW(parseDate("1.1.2026", "dd.mm"), std::invalid_argument);
    EXPECT_THROW(parseDate("1.1.2026", "hh.mm.yyyy"), std::invalid_argument);
    EXPECT_THROW(parseDate("1.1.2026", "dd.dd.yyyy"), std::invalid_argument);
}

TEST(DateTimeTest, EveryDataFormatChoiceReadsBackWhatItWrites) {
    EXPECT_EQ(DataFormatChoices[0], "dd.MM.yyyy");
    // The dates cover a two-digit day and month, a single-digit day and month, and a leap day.
    for (const std::string_view choice : DataFormatChoices)
        for (const Date date : {Date{2026, 12, 31}, Date{2001, 1, 2}, Date{2024, 2, 29}})
            EXPECT_EQ(parseDate(formatDate(choice, date), choice), date) << choice;
}
