// The cost of the database layer on the embedded engine: one prepared insert executed again and
// again against a prepare for every row, committed after each row or after every 100 rows.
// Forced writes are on, as in production, so a commit costs what it costs at the bar.
// Run: scripts/bench db [rows]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "db/Engine.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::db;

namespace {

constexpr const char* Insert = "insert into T (ID, NAME, PRICE) values (?, ?, ?)";

// Microseconds per row.
double insertRows(bool prepareOnce, int rowsPerCommit, int rows) {
    test::TempDir dir;
    ConnectionSettings s;
    s.database = dir.file("bench.fdb");
    Database db = Database::create(s);
    Transaction tr(db);
    exec(tr, "create table T (ID integer not null primary key, NAME varchar(64), PRICE numeric(18,3))");
    tr.commit();

    std::optional<Statement> prepared;
    if (prepareOnce)
        prepared.emplace(tr, Insert);
    const auto start = std::chrono::steady_clock::now();
    for (int id = 1; id <= rows; ++id) {
        const auto price = common::Decimal::fromUnits(id * 10, 3);
        if (prepareOnce) {
            prepared->execute(id, "Шопска салата", price);
        } else {
            Statement st(tr, Insert);
            st.execute(id, "Шопска салата", price);
        }
        if (id % rowsPerCommit == 0)
            tr.commitRetaining();
    }
    tr.commit();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / rows;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::printf("%d rows per case, embedded engine, forced writes on\n\n", rows);
    std::printf("%-18s %16s %18s %8s\n", "commit", "prepared once", "prepare per row", "ratio");
    for (int perCommit : {1, 100}) {
        const double once = insertRows(true, perCommit, rows);
        const double each = insertRows(false, perCommit, rows);
        std::printf("%-18s %13.1f us %15.1f us %7.2fx\n", perCommit == 1 ? "after every row" : "after 100 rows",
                    once, each, each / once);
    }
    Engine::exitProcess(0);
}
