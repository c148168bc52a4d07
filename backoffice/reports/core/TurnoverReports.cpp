/*
 * Reads turnover by day, by hour and by operator from stored procedures into plain vectors, in the
 * order the procedures return them. Further helpers turn those vectors into totals, chart bars and
 * a period caption. Sums stay Decimal for totals and text; they become double only for a bar's
 * height.
 */
#include "backoffice/reports/core/TurnoverReports.h"

#include <QDate>

#include "db/Statement.h"

namespace velmora::backoffice::reports {

namespace {

QDate qdate(const common::Date& d) {
    return QDate(d.year, d.month, d.day);
}

QString twoDecimals(const common::Decimal& value) {
    return QString::fromStdString(value.toString(2));
}

} // namespace

std::vector<DayTurnover> turnoverByDay(db::Transaction& tr, const common::Date& first,
                                       const common::Date& last) {
    // Both bounds go in as dates, so the period is whole days.
    db::Statement st(tr, "select FIDATA, FDATA, FSUMA from REP_OBOROT_DAY(?, ?)");
    st.open(first, last);
    std::vector<DayTurnover> days;
    while (st.fetch())
        days.push_back({st.get<std::int32_t>("FIDATA"), st.get<common::Date>("FDATA"),
                        st.get<common::Decimal>("FSUMA")});
    return days;
}

std::vector<HourTurnover> turnoverByHour(db::Transaction& tr, const common::Date& first,
                                         const common::Date& last) {
    db::Statement st(tr, "select FITIME, FTOTAL from REP_TIME_OBOROT(?, ?)");
    st.open(first, last);
    std::vector<HourTurnover> hours;
    while (st.fetch())
        hours.push_back({st.get<std::int32_t>("FITIME"), st.get<common::Decimal>("FTOTAL")});
    return hours;
}

// The operator report takes a start and an end, each a date with its time.
std::vector<OperatorTurnover> turnoverByOperator(db::Transaction& tr, const Period& period) {
    db::Statement st(tr, "select ID, NAME, TOTALCOUNT, TOTALSUMA from REP_OBOROT_CUSERS(?, ?, ?)");
    st.open(period.start, period.end, 0);
    std::vector<OperatorTurnover> operators;
    while (st.fetch())
        operators.push_back({st.get<std::int32_t>("ID"), st.get<std::string>("NAME"),
                             st.get<std::int64_t>("TOTALCOUNT"), st.get<common::Decimal>("TOTALSUMA")});
    return operators;
}

// Sums in Decimal, not in the doubles used for bars, so the total matches the 2-decimal texts.
common::Decimal totalOf(const std::vector<DayTurnover>& days) {
    common::Decimal total;
    for (const DayTurnover& d : days)
        total += d.sum;
    return total;
}

common::Decimal totalOf(const std::vector<OperatorTurnover>& operators) {
    common::Decimal total;
    for (const OperatorTurnover& o : operators)
        total += o.sum;
    return total;
}

// Pairs each day with its time to give the period's start and end.
Period operatorPeriod(const common::Date& firstDay, const common::Time& firstTime,
                      const common::Date& lastDay, const common::Time& lastTime) {
    return {{firstDay, firstTime}, {lastDay, lastTime}};
}

// ISO weekdays 6 and 7 (Saturday and Sunday) get blue bars; Monday to Friday get red.
BarColour dayColour(const common::Date& day) {
    return day.isoWeekday() >= 6 ? BarColour::Blue : BarColour::Red;
}

// Each bar has a label in the program's date format, a height as a double, the sum as text with 2
// decimals, and the day's colour.
std::vector<ChartBar> dayBars(const std::vector<DayTurnover>& days, const QString& dateFormat) {
    std::vector<ChartBar> bars;
    bars.reserve(days.size());
    for (const DayTurnover& d : days)
        bars.push_back(
            {qdate(d.day).toString(dateFormat), d.sum.toDouble(), twoDecimals(d.sum), dayColour(d.day)});
    return bars;
}

std::vector<ChartBar> hourBars(const std::vector<HourTurnover>& hours) {
    std::vector<ChartBar> bars;
    bars.reserve(hours.size());
    // The label is the hour number, and every hour bar is red.
    for (const HourTurnover& h : hours)
        bars.push_back({QString::number(h.hour), h.total.toDouble(), twoDecimals(h.total), BarColour::Red});
    return bars;
}

// Both dates use the same format, for example "за периода от 01.03.2024 до 31.03.2024" with format
// "dd.MM.yyyy".
QString periodLine(const common::Date& first, const common::Date& last, const QString& dateFormat) {
    return QStringLiteral("за периода от %1 до %2")
        .arg(qdate(first).toString(dateFormat), qdate(last).toString(dateFormat));
}

} // namespace velmora::backoffice::reports
