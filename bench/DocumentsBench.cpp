// Deliveries: a 500-line delivery posted, annulled and posted again through the store, beside bare inserts
// of the same 500 rows into TBL_INITEMS, each with its time and the pages the attachment wrote (MON$IO_STATS)
// and the records it touched (MON$RECORD_STATS); then the delivery list over 100,000 deliveries opened
// lazily, against reading every row first. Medians over several runs, each on a fresh database.
// Then the bill list over a year of bills: first screen and footer sum of a day, a month and the year, beside
// a bare count of the same rows.
// Run: scripts/bench documents [runs] [bills]   ("bills": the bill list alone)
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backoffice/documents/core/BillList.h"
#include "backoffice/documents/core/DeliveryList.h"
#include "backoffice/documents/core/DocumentStore.h"
#include "backoffice/documents/core/StockCount.h"
#include "components/QueryModel.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice::documents;
using common::Decimal;

namespace {

constexpr int Lines = 500;
constexpr int Deliveries = 100000;

struct Io {
    std::int64_t pageWrites = 0, records = 0;
};

// What the attachment has written so far; a fresh transaction for a fresh monitoring snapshot.
Io io(db::Database& database) {
    db::Transaction look(database, db::TransactionKind::LookUp);
    const db::Row row = db::query1(
        look,
        "select io.MON$PAGE_WRITES as W, r.MON$RECORD_INSERTS + r.MON$RECORD_UPDATES + r.MON$RECORD_DELETES "
        "as R from MON$ATTACHMENTS a join MON$IO_STATS io on io.MON$STAT_ID = a.MON$STAT_ID "
        "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
        "where a.MON$ATTACHMENT_ID = current_connection");
    look.commit();
    return {row.get<std::int64_t>("W"), row.get<std::int64_t>("R")};
}

struct Sample {
    double ms = 0;
    std::int64_t pageWrites = 0, records = 0;
};

// The clock covers only work(); the two counter reads sit outside it. Example: W=120 before and
// W=180 after gives pageWrites 60.
Sample measure(db::Database& database, const std::function<void()>& work) {
    const Io before = io(database);
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const Io after = io(database);
    return {ms, after.pageWrites - before.pageWrites, after.records - before.records};
}

// The vector is taken by value, so sorting leaves the caller's samples in their order. An even
// count picks the upper middle: size 4 gives index 2, the third smallest. An empty vector has no
// valid index; main clamps runs to at least 1, which prevents this.
template <class T> T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Holds one printed row of results in three parallel vectors. Each median is taken on its own, so
// the printed time, pages and records may come from different runs.
struct Column {
    std::vector<double> ms;
    std::vector<std::int64_t> pages, records;
    void add(const Sample& s) {
        ms.push_back(s.ms);
        pages.push_back(s.pageWrites);
        records.push_back(s.records);
    }
    void print(const char* what) const {
        std::printf("%-44s %9.1f ms %10lld %10lld\n", what, median(ms), static_cast<long long>(median(pages)),
                    static_cast<long long>(median(records)));
    }
};

// Creates contractor 1, document type 2 and goods 1..Lines in a single execute block.
// commitRetaining makes them visible while keeping tr open for every later step. lpad turns good
// 42 into PLU '000042'.
void prepare(db::Transaction& tr) {
    db::exec(
        tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (1, 'Доставчик', '1', 0)");
    db::exec(tr, "insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_VAT, FLD_COUNTER) "
                 "values (2, 'Доставка', 'Д', 0, 0, 'DOST_COUNTER_GEN')");
    db::exec(tr,
             "execute block (N integer = ?) as declare i integer = 1; begin while (i <= N) do begin "
             "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_DOST_PR) values "
             "(:i, 0, lpad(:i, 6, '0'), 'Стока ' || :i, 1.5); i = i + 1; end end",
             Lines);
    tr.commitRetaining();
}

// Stock counts: a count of 5,000 goods started (the snapshot written) and closed, beside bare inserts of the
// same 5,000 rows one by one; then single counts typed on the 5,000 lines, each committed and shown as the
// database recorded it (the work between Enter and the next line's count).
void countsBench(int runs) {
    constexpr int Items = 5000, Typed = 200;
    Column bare, start, close;
    std::vector<double> typed;
    for (int run = 0; run < runs; ++run) {
        // A new database each run, so rows from an earlier run cannot grow the tables measured
        // here.
        test::TestDatabase file;
        db::Database database = file.connect();
        db::Transaction tr(database);
        db::exec(tr,
                 "execute block (N integer = ?) as declare i integer = 1; begin while (i <= N) do begin "
                 "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_BQUAN, FLD_DOST_PR, "
                 "FLD_SELL_PR) values (:i, 0, lpad(:i, 6, '0'), 'Стока ' || :i, mod(:i, 50), 1.5, 2.5); "
                 "i = i + 1; end end",
                 Items);
        tr.commitRetaining();
        backoffice::UnitOfWork work(tr);
        const common::Date day{2026, 3, 2};
        const common::Time nine{9, 0, 0, 0};

        // Serves as the floor: a header with id -1 and the 5,000 item rows written directly, with
        // the same quantities (i % 50) a count would start from.
        bare.add(measure(database, [&] {
            db::exec(
                tr,
                "insert into TBL_REVISION (FLD_ID, FLD_NAME, FLD_STATUS, FLD_DATA) values (-1, 'x', 2, ?)",
                day);
            db::Statement insert(tr, "insert into TBL_REVITEMS (FLD_ID, FLD_STATUS, FLD_DATA, FLD_TIME, "
                                     "FLD_STOCK_ID, FLD_QUAN, FLD_CALC_QUAN, FLD_RES_QUAN, FLD_DOST_PR, "
                                     "FLD_SELL_PR, FLD_USER) values (-1, 2, ?, ?, ?, ?, 0, ?, 1.5, 2.5, 1)");
            for (int i = 1; i <= Items; ++i)
                insert.execute(day, nine, i, Decimal::fromInt(i % 50), -Decimal::fromInt(i % 50));
            tr.commitRetaining();
        }));
        std::optional<int> id;
        // Only start is timed; loading the count back at 137 happens outside the measurement.
        start.add(measure(database, [&] { id = StockCount::start(work, {.name = "Склад"}, 1, day, nine); }));
        StockCount count = *StockCount::load(tr, *id);
        // Each count is timed with the bare clock and no monitoring reads. This keeps the extra
        // queries out of the per-Enter figure, but it also means no page figures are recorded for
        // typed counts.
        for (int i = 0; i < Typed; ++i) {
            const auto line = static_cast<std::size_t>(i * (Items / Typed));
            const auto begin = std::chrono::steady_clock::now();
            count.setCount(work, line, Decimal::fromInt(i % 40));
            typed.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        }
        close.add(measure(database, [&] { count.close(work); }));
    }
    std::printf("\nA stock count of %d goods, median of %d runs (fresh database each)\n\n", Items, runs);
    std::printf("%-44s %12s %10s %10s\n", "", "time", "page wr.", "records");
    bare.print("bare inserts of the 5,000 rows (committed)");
    start.print("start: header and snapshot");
    close.print("close: 5,000 differences booked");
    std::sort(typed.begin(), typed.end());
    // typed collects samples across all runs. With 5 runs it holds 1,000 entries, so the 95th
    // percentile is index 950 of the sorted vector.
    std::printf("\none count typed and committed on 5,000 lines: median %.2f ms, 95th %.2f ms, worst %.2f ms "
                "(%zu counts)\n",
                median(typed), typed[typed.size() * 95 / 100], typed.back(), typed.size());
}

// ---- the register's bills ----

constexpr int YearOfBills = 300000;

// The bill list over a year of bills of four cash desks and two operators (and one user who is not a cash
// user): the first screen and the footer sum of a day, a month and the whole year, each beside a bare
// count of the same rows.
void billListBench(int runs) {
    // Unlike the other benches, the data is built once; every run repeats its queries over the
    // same 300,000 bills.
    test::TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr(database);
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_SNAME, FLD_TYPE) values (1, 'КАСА1', 1)");
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_SNAME, FLD_TYPE) values (2, 'КАСА2', 1)");
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_SNAME, FLD_TYPE) values (3, 'СЕРВ', 2)");
    // Only the elapsed time of the generation is reported; its page and record counts are dropped.
    const auto generated = measure(database, [&] {
        // Bill i falls on day i*365/N at second mod(i, 86400). Bill 150000 gives day 182, which is
        // 2026-07-02. The desk is 1 + mod(i, 4) and the user is 1 + mod(i, 3), covering all three
        // users. The last bill, i = N, lands on day 365, which is 2027-01-01, outside every range
        // below.
        db::exec(
            tr,
            "execute block (N integer = ?) as declare i integer = 1; declare m timestamp; begin "
            "while (i <= N) do begin "
            "m = dateadd(mod(:i, 86400) second to dateadd((:i * 365 / :N) day to timestamp '2026-01-01 "
            "00:00:00')); "
            "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_DATA, FLD_TIME, FLD_ECR_NUM, FLD_USER, FLD_SUMA2, "
            "FLD_ENTERED, FLD_INVOICE, FLD_FISCAL, FLD_TOTAL, FLD_DATETIME) values (:i, 1 + :i / 1000, "
            "cast(:m as date), cast(:m as time), 1 + mod(:i, 4), 1 + mod(:i, 3), 12.5, 12.5, 0, 1, 12.5, "
            ":m); "
            "i = i + 1; end end",
            YearOfBills);
        tr.commitRetaining();
    });
    // Runs after the bulk insert has been committed and before any list query is built.
    db::Schema::refreshStatistics(database);
    std::printf("\nThe bill list over %d bills of one year (generated in %.1f s), median of %d runs\n",
                YearOfBills, generated.ms / 1000, runs);
    std::printf("%-44s %10s %10s %10s %10s\n", "", "first scr.", "footer", "bare count", "rows");
    const std::vector<components::QueryModel::Column> columns = {
        {"С", "STATUS_TEXT"}, {"Дата", "FLD_DATA"}, {"Час", "FLD_TIME"},     {"Каса", "FLD_ECR_NUM"},
        {"Оп.", "FLD_SNAME"}, {"Бон", "FLD_BON"},   {"Сума", "FLD_TOTAL", 2}};
    // Each range ends at 23:59:59 and is inclusive, matching the >= and <= bounds of the bare
    // count.
    struct Range {
        const char* what;
        common::Timestamp from, to;
    } ranges[] = {
        {"one day", {{2026, 6, 15}, {0, 0, 0, 0}}, {{2026, 6, 15}, {23, 59, 59, 0}}},
        {"one month", {{2026, 6, 1}, {0, 0, 0, 0}}, {{2026, 6, 30}, {23, 59, 59, 0}}},
        {"the whole year", {{2026, 1, 1}, {0, 0, 0, 0}}, {{2026, 12, 31}, {23, 59, 59, 0}}},
    };
    for (const Range& range : ranges) {
        // The query and the cash-user set are built once per range, outside any timing.
        const ListQuery q = billDocuments(range.from, range.to, {}, cashUsers(tr));
        std::vector<double> first, footer, bare;
        std::int64_t rows = 0;
        for (int run = 0; run < runs; ++run) {
            // A new model each run, so setQuery starts from an empty model every time. The
            // first-screen figure is setQuery alone, with no further fetching.
            components::QueryModel model(tr, columns);
            first.push_back(measure(database, [&] { model.setQuery(q.select, q.params); }).ms);
            footer.push_back(measure(database, [&] { readSums(tr, q); }).ms);
            bare.push_back(measure(database, [&] {
                               // rows is overwritten each run; the printed count comes from the
                               // last run.
                               rows =
                                   db::query1(tr,
                                              "select count(*) as N from TBL_BON where FLD_DATETIME >= ? and "
                                              "FLD_DATETIME <= ?",
                                              range.from, range.to)
                                       .get<std::int64_t>("N");
                           }).ms);
        }
        std::printf("%-44s %7.1f ms %7.1f ms %7.1f ms %10lld\n", range.what, median(first), median(footer),
                    median(bare), static_cast<long long>(rows));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which max raises to 1; with no argument the
    // default is 5 runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // "bills" is only recognised as the second argument, so the run count must be given first.
    if (argc > 2 && std::string(argv[2]) == "bills") {
        billListBench(runs);
        return 0;
    }

    Column bare, post, annul, repost;
    for (int run = 0; run < runs; ++run) {
        test::TestDatabase file;
        db::Database database = file.connect();
        db::Transaction tr(database);
        prepare(tr);
        DocumentStore store(tr, StoreSettings{Decimal::fromInt(20), 6, false, 1});

        Document doc = store.openNew(2, common::Date{2026, 3, 2});
        doc.header().contractor = 1;
        for (int i = 1; i <= Lines; ++i)
            doc.setLine(doc.addLine({i, "", "", 1, Decimal::fromString("1.5"), Decimal(), Decimal()}),
                        Decimal::fromInt(1), Decimal::fromInt(i % 7 + 1), Decimal::fromString("1.5"));

        // The same rows written by plain inserts under another number: the floor for writing them.
        bare.add(measure(database, [&] {
            // This runs before the store posts, so these rows are already in TBL_INITEMS when save
            // writes its own.
            db::Statement insert(
                tr, "insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, "
                    "FLD_STOCK_ID, FLD_DOC_NUM, FLD_PAYED, FLD_DATA, FLD_TIME, FLD_DOST, "
                    "FLD_PAC_QUAN, FLD_PACKET, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_HAS_VAT, FLD_SUMA, "
                    "FLD_SELL_PRICE, FLD_OLD_SPR, FLD_DOST_PR, FLD_LAST_PRICE) values "
                    "(999999, 0, 2, ?, ?, 999999, 1, ?, ?, 1, ?, ?, ?, ?, 0, 0, ?, 0, 0, ?, ?)");
            // The numeric fields are rounded to 3 places here, so the bare rows match the values
            // the document holds.
            for (const DocumentLine& l : doc.lines())
                insert.execute(l.recId, l.stockId, doc.header().date, common::Time::now(),
                               l.pacQuan.rounded(3), l.packet.rounded(3), l.quan, l.price.rounded(3), l.suma,
                               l.dostPr, l.lastPrice);
            tr.commitRetaining();
        }));
        // The order matters: annul acts on the posted document, and the second save posts the
        // annulled document again, all on the same doc object.
        post.add(measure(database, [&] { store.save(doc); }));
        annul.add(measure(database, [&] { store.annul(doc); }));
        repost.add(measure(database, [&] { store.save(doc); }));
    }

    std::printf("A delivery of %d lines, embedded engine, median of %d runs (fresh database each)\n\n", Lines,
                runs);
    std::printf("%-44s %12s %10s %10s\n", "", "time", "page wr.", "records");
    bare.print("bare inserts of the 500 rows (committed)");
    post.print("post through the store (new)");
    annul.print("annul");
    repost.print("post again (same number)");
    // max(1, ...) keeps the ratio finite when the bare inserts wrote no pages.
    std::printf("\nposting writes %.2fx the pages of the bare inserts\n\n",
                static_cast<double>(median(post.pages)) / std::max<std::int64_t>(1, median(bare.pages)));

    // The list over many deliveries.
    test::TestDatabase file;
    // The list bench uses one database for all runs, with the Lines goods and the contractor from
    // prepare.
    db::Database database = file.connect();
    db::Transaction tr(database);
    prepare(tr);
    // The status is mod(i, 10) / 9 in integer division, so only one delivery in ten (i % 10 = 9)
    // gets 1. mod(i * 7919, 365) scatters the dates over the year; for example, i = 1 falls on day
    // 249.
    db::exec(
        tr,
        "execute block (N integer = ?) as declare i integer = 1; begin while (i <= N) do begin "
        "insert into TBL_IN (FLD_COUNT, FLD_DOC_NUM, FLD_STATUS, FLD_DOST, FLD_TYPE, FLD_PAY_TYPE, "
        "FLD_PAYED, "
        "FLD_DATA, FLD_TIME, FLD_SUMA, FLD_VAT, FLD_TOTAL) values (:i, :i, mod(:i, 10) / 9, 1, 2, 0, 1, "
        "dateadd(mod(:i * 7919, 365) day to date '2026-01-01'), current_time, 10, 2, 12); i = i + 1; end end",
        Deliveries);
    tr.commitRetaining();
    // The range spans the whole year, so every generated delivery falls inside it.
    const ListQuery q = deliveryDocuments(common::Date{2026, 1, 1}, common::Date{2026, 12, 31}, {});
    const std::vector<components::QueryModel::Column> columns = {
        {"С", "STATUS_TEXT"},     {"Тип", "KIND_NAME"},         {"Номер", "NUMBER_TEXT"},
        {"Дата", "FLD_DATA"},     {"Доставчик", "VENDOR_NAME"}, {"Сума", "FLD_SUMA", 2},
        {"Общо", "FLD_TOTAL", 2}, {"Пл.", "PAID_TEXT"}};
    std::vector<double> lazy, eager, sums;
    int held = 0;
    for (int run = 0; run < runs; ++run) {
        components::QueryModel model(tr, columns);
        lazy.push_back(measure(database, [&] { model.setQuery(q.select, q.params); }).ms);
        // rowCount after a lazy setQuery gives the rows the model holds after its first fetch, not
        // the total.
        held = model.rowCount();
        components::QueryModel all(tr, columns);
        // Fetches until canFetchMore is false, so every row is loaded. The printed row count is
        // the Deliveries constant, not all.rowCount().
        eager.push_back(measure(database, [&] {
                            all.setQuery(q.select, q.params);
                            while (all.canFetchMore())
                                all.fetchMore();
                        }).ms);
        sums.push_back(measure(database, [&] { readSums(tr, q); }).ms);
    }
    std::printf("The delivery list over %d deliveries, median of %d runs\n", Deliveries, runs);
    std::printf("%-44s %9.1f ms %10d rows held\n", "first screen (lazy)", median(lazy), held);
    std::printf("%-44s %9.1f ms %10d rows held\n", "reading every row first", median(eager), Deliveries);
    std::printf("%-44s %9.1f ms\n", "footer sums", median(sums));

    // Both benches create and fill their own databases, so they do not depend on the data above.
    countsBench(runs);
    billListBench(runs);
    return 0;
}
