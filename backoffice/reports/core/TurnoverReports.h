#pragma once

// The turnover of the point of sale as the reports show it: by day, by hour of the day and by operator,
// as the report procedures compute it on the server. The pages only pass the period, show the rows and
// draw them; every value is bound as a parameter.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Decimal.h"
#include "db/Transaction.h"

namespace velmora::backoffice::reports {

struct DayTurnover {
    int ordinal = 0; // 1 for the first day of the period
    common::Date day;
    common::Decimal sum;
};

struct HourTurnover {
    int hour = 0; // 0 to 23
    common::Decimal total;
};

struct OperatorTurnover {
    int id = 0;
    std::string name;
    std::int64_t count = 0; // bills
    common::Decimal sum;
};

// The moments the operators' report runs between.
struct Period {
    common::Timestamp start, end;
};

// The first and the last day are passed as they are: a first day after the last is the procedures' to
// answer (with no rows).
std::vector<DayTurnover> turnoverByDay(db::Transaction& tr, const common::Date& first,
                                       const common::Date& last);
std::vector<HourTurnover> turnoverByHour(db::Transaction& tr, const common::Date& first,
                                         const common::Date& last);
// Every operator (the procedure's last argument is 0).
std::vector<OperatorTurnover> turnoverByOperator(db::Transaction& tr, const Period& period);

// The footers: the sums of the rows read, exact (the report is not run a second time for them).
common::Decimal totalOf(const std::vector<DayTurnover>& days);
common::Decimal totalOf(const std::vector<OperatorTurnover>& operators);

// Start = the first day at the first time, end = the last day at the last time. Equal days and times
// make one instant.
Period operatorPeriod(const common::Date& firstDay, const common::Time& firstTime,
                      const common::Date& lastDay, const common::Time& lastTime);

enum class BarColour { Red, Blue };

// One bar of a chart: where it stands, its label, its height and the value written on it.
struct ChartBar {
    QString label;
    double value = 0;
    QString valueText; // with 2 decimals
    BarColour colour = BarColour::Red;
};

// Saturdays and Sundays blue, every other day red.
BarColour dayColour(const common::Date& day);
// One bar per day, labelled with the day in the program's date format (Qt's pattern, e.g. "dd.MM.yyyy").
std::vector<ChartBar> dayBars(const std::vector<DayTurnover>& days, const QString& dateFormat);
// One red bar per hour, labelled with the hour.
std::vector<ChartBar> hourBars(const std::vector<HourTurnover>& hours);

// The second header line of the printouts: "за периода от <first> до <last>" in the program's date format.
QString periodLine(const common::Date& first, const common::Date& last, const QString& dateFormat);

} // namespace velmora::backoffice::reports
