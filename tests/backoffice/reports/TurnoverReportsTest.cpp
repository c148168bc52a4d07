/*
 * Checks the turnover reports at two levels: the functions that turn database answers into day,
 * hour and operator rows, bars and totals, and the stored procedures behind them. One test
 * compares those procedures with procedures of the first-written form, created on the spot. Each
 * fixture test stores a few bills through storeBill, commits them retaining the transaction and
 * queries through the same transaction. Annulled bills, with a status other than 0, are stored
 * beside counted ones to show they are left out. The last test checks that SalesCountFilter binds
 * each chosen value as a parameter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "backoffice/reports/core/SalesCountFilter.h"
#include "backoffice/reports/core/TurnoverReports.h"
#include "db/Statement.h"
#include "tests/backoffice/reports/ReportBills.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice::reports;
using common::Date;
using common::Decimal;
using common::Time;
using velmora::test::ReportBill;
using velmora::test::storeBill;

namespace {

// Builds Decimals from text, so expected sums compare exactly rather than as doubles.
Decimal dec(const char* text) {
    return Decimal::fromString(text);
}

// 2026-03-06 is a Friday.
const Date Friday{2026, 3, 6}, Saturday{2026, 3, 7}, Sunday{2026, 3, 8}, Monday{2026, 3, 9};

class TurnoverReportsTest : public ::testing::Test {
protected:
    test::TestDatabase database;
    db::Database db = database.connect();
    db::Transaction tr{db};

    // Commits while keeping tr open, so the reports, which read through tr, see the bills.
    void store(std::initializer_list<ReportBill> bills) {
        for (const ReportBill& b : bills)
            storeBill(tr, b);
        tr.commitRetaining();
    }
};

TEST_F(TurnoverReportsTest, OneDayGivesOneBarOneRowAndAFooterEqualToIt) {
    store({{Friday, {9, 15}, 1, "12.50"},
           {Friday, {21, 40}, 2, "7.25"},
           {Friday, {21, 55}, 2, "100", 1}, // annulled
           {Saturday, {10, 0}, 1, "40"}});

    // Friday's counted bills give 12.50 + 7.25 = 19.75; the annulled 100 and Saturday's 40 stay
    // out.
    const auto days = turnoverByDay(tr, Friday, Friday);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].ordinal, 1);
    EXPECT_EQ(days[0].day, Friday);
    EXPECT_EQ(days[0].sum, dec("19.75"));
    EXPECT_EQ(totalOf(days), days[0].sum);

    // The format string decides the bar label, and the value text keeps two decimals.
    const auto bars = dayBars(days, "dd.MM.yyyy");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].label, "06.03.2026");
    EXPECT_EQ(bars[0].valueText, "19.75");

    // Every hour of the day, those that sold nothing at 0.
    const auto hours = turnoverByHour(tr, Friday, Friday);
    ASSERT_EQ(hours.size(), 24u);
    // Hour 21 holds only 7.25, because the annulled 100 at 21:55 is not counted.
    for (const HourTurnover& h : hours)
        EXPECT_EQ(h.total, h.hour == 9 ? dec("12.5") : h.hour == 21 ? dec("7.25") : Decimal()) << h.hour;
}

TEST_F(TurnoverReportsTest, DaysWithoutBillsAreShownAndAReversedPeriodGivesNothing) {
    store({{Friday, {12, 0}, 1, "10"}, {Monday, {12, 0}, 1, "5"}});

    // Friday to Monday is four days, so the row count comes from the period, not from the bills:
    // Saturday and Sunday appear with zero sums, and ordinals run from 1 to 4.
    const auto days = turnoverByDay(tr, Friday, Monday);
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[1].day, Saturday);
    EXPECT_TRUE(days[1].sum.isZero());
    EXPECT_EQ(days[3].ordinal, 4);
    EXPECT_EQ(totalOf(days), dec("15"));

    // The page passes the dates as they are; the procedures answer a first day after the last with nothing.
    EXPECT_TRUE(turnoverByDay(tr, Monday, Friday).empty());
}

// A leap day and weekend days on either side of a year's end check the weekday across month and
// year boundaries.
TEST(DayColours, SaturdayAndSundayAreBlueEveryOtherDayRed) {
    const struct {
        Date day;
        BarColour colour;
    } cases[] = {{Friday, BarColour::Red},          {Saturday, BarColour::Blue},
                 {Sunday, BarColour::Blue},         {Monday, BarColour::Red},
                 {{2024, 2, 29}, BarColour::Red},   // a Thursday
                 {{2025, 12, 27}, BarColour::Blue}, // a Saturday across the year's end
                 {{2026, 1, 4}, BarColour::Blue}};  // a Sunday
    for (const auto& c : cases)
        EXPECT_EQ(dayColour(c.day), c.colour) << c.day.year << "-" << c.day.month << "-" << c.day.day;

    // dayBars colours each bar from its row's day, so the Saturday and Sunday bars are blue
    // whatever their sums.
    const auto bars =
        dayBars({{1, Friday, dec("1")}, {2, Saturday, dec("2")}, {3, Sunday, dec("3")}}, "dd.MM");
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[1].label, "07.03");
    EXPECT_EQ(bars[0].colour, BarColour::Red);
    EXPECT_EQ(bars[1].colour, BarColour::Blue);
    EXPECT_EQ(bars[2].colour, BarColour::Blue);
}

TEST_F(TurnoverReportsTest, EqualDaysAndMidnightTimesMakeTheOperatorsPeriodOneInstant) {
    store({{Monday, {0, 0, 0}, 1, "3"},
           {Monday, {0, 0, 1}, 1, "4"},
           {Sunday, {23, 59, 59}, 1, "5"},
           {Monday, {0, 0, 0}, 2, "6", 1}}); // annulled

    // Both moments are Monday 00:00:00, so start equals end and only bills stored at that exact
    // second count.
    const Period instant = operatorPeriod(Monday, {0, 0, 0}, Monday, {0, 0, 0});
    EXPECT_EQ(instant.start, instant.end);
    const auto atMidnight = turnoverByOperator(tr, instant);
    ASSERT_EQ(atMidnight.size(), 1u);
    EXPECT_EQ(atMidnight[0].id, 1);
    EXPECT_EQ(atMidnight[0].count, 1);
    // The 00:00:01 bill lies one second past the instant and the annulled 6 is excluded, which
    // leaves operator 1's single 3.
    EXPECT_EQ(atMidnight[0].sum, dec("3"));

    // Both ends belong to the period.
    const Period night = operatorPeriod(Sunday, {23, 59, 59}, Monday, {0, 0, 1});
    // Sunday 23:59:59 to Monday 00:00:01 holds three counted bills of operator 1, 3 + 4 + 5 = 12,
    // boundary bills included; operator 2's only bill is annulled, so that operator gets no row.
    const auto all = turnoverByOperator(tr, night);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].count, 3);
    EXPECT_EQ(all[0].sum, dec("12"));
}

TEST_F(TurnoverReportsTest, OperatorsAreCountedApartWithTheirNames) {
    // Only operator 51 gets a TBL_USERS row; operator 52 has none, yet still gets a row of its
    // own.
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME) values (?, 1, ?)", 51, "Мария");
    store({{Friday, {10, 0}, 51, "10.10"}, {Friday, {11, 0}, 51, "0.90"}, {Friday, {12, 0}, 52, "2"}});

    const auto operators = turnoverByOperator(tr, operatorPeriod(Friday, {}, Friday, {23, 59, 59}));
    ASSERT_EQ(operators.size(), 2u);
    // Row order is not fixed, so operator 51's row is picked by id.
    const auto& maria = operators[0].id == 51 ? operators[0] : operators[1];
    EXPECT_EQ(maria.name, "Мария");
    EXPECT_EQ(maria.count, 2);
    // Operator 51 has 10.10 + 0.90 = 11, and operator 52's 2 brings the total to 13.
    EXPECT_EQ(maria.sum, dec("11"));
    EXPECT_EQ(totalOf(operators), dec("13"));
}

// The reports as first written: one scan of the bills per hour of the day, and one grouped scan of the
// whole period per operator.
constexpr const char* FirstWritten[] = {R"(
create procedure REP_TIME_OBOROT_BY_HOUR (FIRST_DAY date, LAST_DAY date)
returns (FITIME integer, FTOTAL numeric(18,3)) as
begin
  FITIME = 0;
  while (FITIME < 24) do
  begin
    select coalesce(sum(FLD_TOTAL), 0) from TBL_BON
      where FLD_DATA >= :FIRST_DAY and FLD_DATA <= :LAST_DAY and FLD_STATUS = 0
        and extract(hour from FLD_TIME) = :FITIME
      into :FTOTAL;
    suspend;
    FITIME = FITIME + 1;
  end
end)",
                                        R"(
create procedure REP_OBOROT_CUSERS_WHOLE (FROM_MOMENT timestamp, TO_MOMENT timestamp, OPERATOR_ID integer)
returns (ID integer, NAME varchar(64), TOTALCOUNT integer, TOTALSUMA numeric(18,3)) as
begin
  for select b.FLD_USER, count(*), sum(b.FLD_TOTAL) from TBL_BON b
      where b.FLD_STATUS = 0 and b.FLD_DATETIME >= :FROM_MOMENT and b.FLD_DATETIME <= :TO_MOMENT
        and (:OPERATOR_ID = 0 or b.FLD_USER = :OPERATOR_ID)
      group by b.FLD_USER
      into :ID, :TOTALCOUNT, :TOTALSUMA do
  begin
    NAME = null;
    select first 1 FLD_NAME from TBL_USERS where FLD_ID = :ID order by FLD_TYPE desc into :NAME;
    suspend;
  end
end)"};

// Every row of a select as text, for comparing two procedures' answers.
std::vector<std::string> rowsOf(db::Transaction& tr, const std::string& select,
                                std::span<const db::Value> params) {
    // Opens the select with the given parameters and renders each fetched row as its columns, each
    // followed by "|".
    db::Statement st(tr, select);
    st.openWith(params);
    std::vector<std::string> rows;
    while (st.fetch()) {
        std::string row;
        // NULL is written as the word null, so a null column and a zero or empty one give
        // different rows.
        for (const std::string& column : st.columnNames())
            row += (st.isNull(column) ? std::string("null") : st.get<std::string>(column)) + "|";
        rows.push_back(row);
    }
    return rows;
}

// Creates the first-written procedures, then gives both forms the same random bills and the same
// parameters and requires identical rows.
TEST_F(TurnoverReportsTest, TheOnePassReportsAnswerAsTheFirstWrittenOnes) {
    for (const char* procedure : FirstWritten)
        db::exec(tr, procedure);
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME) values (3, 1, 'Иван')");
    tr.commitRetaining();
    // Two months of random bills of four operators (and bills of none): some annulled, some without a time,
    // a moment or a total, a few with a moment on another day than their own.
    std::mt19937 random(26);
    const Date first{2026, 1, 1};
    for (int i = 0; i < 3000; ++i) {
        // Days fall within the 60 days that start at first.
        const Date day = first.addDays(static_cast<int>(random() % 60));
        const Time time{static_cast<int>(random() % 24), static_cast<int>(random() % 60),
                        static_cast<int>(random() % 60)};
        // Totals range from -10000 to 189999 units, so negative totals are included.
        const auto total = Decimal::fromUnits(static_cast<std::int64_t>(random() % 200000) - 10000, 3);
        // About one bill in ten is annulled.
        const int status = random() % 10 == 0 ? 1 : 0;
        std::optional<Time> storedTime = time;
        std::optional<Decimal> storedTotal = total;
        std::optional<common::Timestamp> moment = common::Timestamp{day, time};
        std::optional<int> user = 1 + static_cast<int>(random() % 4);
        if (random() % 50 == 0) storedTime.reset();
        if (random() % 50 == 0) storedTotal.reset();
        if (random() % 50 == 0) moment.reset();
        if (random() % 50 == 0) user.reset();
        // This runs after the moment may have been cleared, so it can also give a bill its moment
        // back.
        if (random() % 50 == 0) moment = common::Timestamp{day.addDays(1), {0, 0, 0}};
        // Bill numbers start at 100000; the extra bill below takes number 1.
        db::exec(
            tr,
            "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_DATA, FLD_TIME, FLD_USER, FLD_TOTAL, FLD_DATETIME, "
            "FLD_STATUS) values (?, 1, ?, ?, ?, ?, ?, ?)",
            100000 + i, day, storedTime, user, storedTotal, moment, status);
    }
    // A day whose only bill has no total: its hour shows 0, as before.
    db::exec(
        tr,
        "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_DATA, FLD_TIME, FLD_USER, FLD_TOTAL, FLD_DATETIME, "
        "FLD_STATUS) values (1, 1, ?, ?, 1, null, ?, 0)",
        Date{2026, 5, 1}, Time{13, 0}, common::Timestamp{{2026, 5, 1}, {13, 0}});
    tr.commitRetaining();

    // Every period is checked for both the hour report and the operator report.
    const std::pair<Date, Date> periods[] = {
        {first, first.addDays(59)},             // all of it
        {first.addDays(10), first.addDays(10)}, // one day
        {first.addDays(20), first.addDays(5)},  // reversed
        {{2025, 6, 1}, {2025, 6, 30}},          // no bills
        {{2026, 5, 1}, {2026, 5, 1}},           // a bill without a total
        {{2025, 12, 31}, first.addDays(30)}};   // begins before the first bill
    for (const auto& [from, to] : periods) {
        const db::Value days[] = {from, to};
        EXPECT_EQ(rowsOf(tr, "select * from REP_TIME_OBOROT(?, ?)", days),
                  rowsOf(tr, "select * from REP_TIME_OBOROT_BY_HOUR(?, ?)", days));
        // The operators between moments inside days, at midnight, and one instant.
        const common::Timestamp moments[][2] = {{{from, {0, 0, 0}}, {to, {23, 59, 59}}},
                                                {{from, {13, 30, 0}}, {to, {9, 15, 0}}},
                                                {{from, {0, 0, 0}}, {to.addDays(1), {0, 0, 0}}},
                                                {{from, {0, 0, 0}}, {from, {0, 0, 0}}}};
        // For a one-day period, the second pair runs from 13:30 back to 9:15 on the same day, a
        // reversed range; the third ends at the next midnight, which can take in bills whose
        // moment was moved there.
        for (const auto& m : moments)
            for (const int user : {0, 2}) {
                // Operator 0 asks for every operator, as the OPERATOR_ID = 0 test in the
                // first-written procedure shows, and 2 asks for one operator.
                const db::Value params[] = {m[0], m[1], user};
                EXPECT_EQ(rowsOf(tr, "select * from REP_OBOROT_CUSERS(?, ?, ?)", params),
                          rowsOf(tr, "select * from REP_OBOROT_CUSERS_WHOLE(?, ?, ?)", params));
            }
    }
    // The compared answers are not all empty: the whole period has every hour and operator.
    const db::Value whole[] = {first, first.addDays(59)};
    EXPECT_EQ(rowsOf(tr, "select * from REP_TIME_OBOROT(?, ?) where FTOTAL <> 0", whole).size(), 24u);
}

TEST(SalesCountFilter, KeepsOnlyWhatWasChosenWithEveryValueBound) {
    // A filter with nothing chosen yields no where clause at all.
    EXPECT_EQ(SalesCountFilter{}.sqlFilter().where(), "");

    SalesCountFilter f;
    f.group = 3;
    f.measure = 2;
    // withoutZero adds FTQUAN <> 0 as text with no parameter, so the four other chosen values make
    // four parameters, the third of them the PLU.
    f.withoutZero = true;
    f.plu = "12  ";
    f.name = "Бира%";
    const db::SqlFilter sql = f.sqlFilter();
    const std::string where = sql.where();
    EXPECT_NE(where.find("FGROUP = ?"), std::string::npos) << where;
    EXPECT_NE(where.find("FMEASURE = ?"), std::string::npos) << where;
    EXPECT_NE(where.find("FTQUAN <> 0"), std::string::npos) << where;
    // No FTRMARK condition appears for the fields set here.
    EXPECT_EQ(where.find("FTRMARK"), std::string::npos) << where;
    EXPECT_EQ(where.find("Бира"), std::string::npos) << "values are bound, never written into the text";
    ASSERT_EQ(sql.params().size(), 4u);
    // The PLU's trailing spaces are dropped and a % is appended, so "12  " is bound as the prefix
    // pattern "12%".
    EXPECT_EQ(sql.params()[2].asString(), "12%");
}

} // namespace
