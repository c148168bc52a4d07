// The turnover reports over a busy restaurant's bills: a year of 300,000 bills, then a second, earlier year
// of as many (600,000 in all). At each size every report is asked for the last year, its last week and its
// last day, as the back office asks them; medians of wall-clock and CPU time side by side, so that the
// second year's bills are seen not to slow the first year's reports. The hour and operator reports as they
// were first written run beside them, once each, for comparison.
//
// The bills are stored without their items (the reports read only the bills) and with the triggers that
// keep the stock books and the period's turnover (TBL_BON_BOOKS, TBL_BON_TURNOVER) inactive while they
// load: they would book every bill as the register does, which measures the register, not the reports.
// They are active again before anything is measured.
// Run: scripts/bench reports [runs]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backoffice/reports/core/TurnoverReports.h"
#include "db/Engine.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice::reports;
using common::Date;
using common::Decimal;
using common::Time;

namespace {

constexpr int BillsPerYear = 300000;
constexpr int Operators = 8;

// The reports as first written, for comparison: one scan of the period's bills for each hour of the day,
// and one grouped scan of the whole period for the operators.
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

void readAll(db::Transaction& tr, const char* select, const std::vector<db::Value>& params) {
    db::Statement st(tr, select);
    st.openWith(params);
    while (st.fetch()) {
    }
}

void setBookTriggers(db::Database& database, bool active) {
    db::Transaction tr(database);
    for (const char* trigger : {"TBL_BON_BOOKS", "TBL_BON_TURNOVER"})
        db::exec(tr, std::string("alter trigger ") + trigger + (active ? " active" : " inactive"));
    tr.commit();
}

// A year of bills from `first`, spread evenly over its days between 08:00 and 23:59; one bill in fifty
// annulled. Bill numbers continue from `firstNumber`.
void loadYear(db::Database& database, const Date& first, int firstNumber) {
    db::Transaction tr(database);
    db::Statement insert(
        tr, "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_DATA, FLD_TIME, FLD_ECR_NUM, FLD_USER, "
            "FLD_PAYMENT, FLD_TOTAL, FLD_DATETIME, FLD_STATUS) values (?, 1, ?, ?, 1, ?, 'B', ?, ?, ?)");
    std::uint32_t seed = 26;
    for (int i = 0; i < BillsPerYear; ++i) {
        seed = seed * 1103515245u + 12345u;
        const Date day = first.addDays(static_cast<int>(static_cast<std::int64_t>(i) * 365 / BillsPerYear));
        const int second = 8 * 3600 + static_cast<int>(seed % (16 * 3600));
        const Time time{second / 3600, second / 60 % 60, second % 60, 0};
        const Decimal total = Decimal::fromUnits(500 + static_cast<std::int64_t>(seed >> 8) % 95000, 3);
        insert.execute(firstNumber + i, day, time, 1 + static_cast<int>(seed >> 4) % Operators, total,
                       common::Timestamp{day, time}, i % 50 == 0 ? 1 : 0);
        if ((i + 1) % 20000 == 0) tr.commitRetaining();
    }
    tr.commit();
}

struct Times {
    double wall = 0, cpu = 0; // ms
};

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The medians over the runs; each run reads every row of the report on a fresh transaction.
Times measure(db::Database& database, int runs, const std::function<void(db::Transaction&)>& report) {
    std::vector<double> wall, cpu;
    for (int r = 0; r < runs; ++r) {
        db::Transaction tr(database, db::TransactionKind::LookUp);
        const double cpu0 = cpuMs();
        const auto start = std::chrono::steady_clock::now();
        report(tr);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(cpuMs() - cpu0);
        tr.commit();
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

struct Case {
    std::string name;
    std::function<void(db::Transaction&)> report;
    double limit; // ms
    Times at[2];
};

std::vector<Case> cases(const Date& yearStart) {
    const Date yearEnd = yearStart.addDays(364), weekStart = yearEnd.addDays(-6);
    struct Span {
        const char* name;
        Date first, last;
        double limit;
    };
    const Span spans[] = {
        {"year", yearStart, yearEnd, 300}, {"week", weekStart, yearEnd, 50}, {"day", yearEnd, yearEnd, 50}};
    std::vector<Case> all;
    for (const Span& s : spans) {
        const Date first = s.first, last = s.last;
        all.push_back({std::string("REP_OBOROT_DAY, ") + s.name,
                       [=](db::Transaction& tr) { turnoverByDay(tr, first, last); },
                       s.limit,
                       {}});
        all.push_back({std::string("REP_TIME_OBOROT, ") + s.name,
                       [=](db::Transaction& tr) { turnoverByHour(tr, first, last); },
                       s.limit,
                       {}});
        all.push_back({std::string("REP_OBOROT_CUSERS, ") + s.name,
                       [=](db::Transaction& tr) {
                           turnoverByOperator(tr, operatorPeriod(first, {0, 0, 0}, last, {23, 59, 59}));
                       },
                       s.limit,
                       {}});
    }
    all.push_back({"REP_TIME_OBOROT as first written, year",
                   [=](db::Transaction& tr) {
                       readAll(tr, "select * from REP_TIME_OBOROT_BY_HOUR(?, ?)", {yearStart, yearEnd});
                   },
                   0,
                   {}});
    all.push_back({"REP_OBOROT_CUSERS as first written, year",
                   [=](db::Transaction& tr) {
                       readAll(
                           tr, "select * from REP_OBOROT_CUSERS_WHOLE(?, ?, ?)",
                           {common::Timestamp{yearStart, {}}, common::Timestamp{yearEnd, {23, 59, 59}}, 0});
                   },
                   0,
                   {}});
    return all;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::TestDatabase file;
    db::Database database = file.connect();
    {
        db::Transaction tr(database);
        for (const char* procedure : FirstWritten)
            db::exec(tr, procedure);
        tr.commit();
    }

    const Date lastYear{2025, 1, 1}, yearBefore{2024, 1, 2};
    std::vector<Case> all = cases(lastYear);
    std::printf("Turnover reports, embedded engine, median of %d runs; load average %.1f at the start\n\n",
                runs, loadAverage());
    for (int size = 0; size < 2; ++size) {
        const auto start = std::chrono::steady_clock::now();
        setBookTriggers(database, false);
        // The first size is the last year; the second adds the year before it, so the same reports run over
        // the same year in a database twice as big.
        loadYear(database, size == 0 ? lastYear : yearBefore, size * BillsPerYear + 1);
        setBookTriggers(database, true);
        std::printf("%d bills stored in %.0f s\n", (size + 1) * BillsPerYear,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (Case& c : all)
            c.at[size] = measure(database, c.limit > 0 ? runs : 1, c.report); // the first written: once
    }

    std::printf("\n%-44s %21s %21s %8s\n", "report, period", "300,000 bills", "600,000 bills", "limit");
    std::printf("%-44s %10s %10s %10s %10s\n", "", "wall ms", "cpu ms", "wall ms", "cpu ms");
    for (const Case& c : all) {
        std::printf("%-44s %10.1f %10.1f %10.1f %10.1f", c.name.c_str(), c.at[0].wall, c.at[0].cpu,
                    c.at[1].wall, c.at[1].cpu);
        if (c.limit > 0) std::printf(" %8.0f", c.limit);
        std::printf("\n");
    }
    std::printf(
        "\nload average %.1f at the end (2 cores: figures above the limits on a loaded machine are the "
        "machine's, compare the CPU column)\n",
        loadAverage());
    db::Engine::exitProcess(0);
}
