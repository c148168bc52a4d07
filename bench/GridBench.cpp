// The data grid on a big restaurant's contractors: a page of N rows (100,000 by default) opened, scrolled
// to its end and sorted by a column title, against reading every row before showing any (what a grid
// without fetch-on-demand does). Medians of five runs in one process; the rows the model holds and the
// memory the process uses (resident set, as the first run leaves it at each step) are reported beside
// the times.
// Run: scripts/bench grid [rows]
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "components/DataGrid.h"
#include "components/QueryModel.h"
#include "db/Engine.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using components::QueryModel;

namespace {

constexpr int Runs = 5;

double megabytesResident() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

double milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const std::vector<QueryModel::Column> Columns = {
    {"Дан. номер", "FLD_VATNUM"}, {"Контрагент", "FLD_NAME"}, {"Град", "FLD_TOWN"}, {"Телефон", "FLD_PHONE"},
    {"МОЛ", "FLD_MOL"}};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;

    test::TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr(database);
    // Names in an order other than the keys', so that sorting has work to do.
    db::exec(tr,
             "execute block (N integer = ?) as declare i integer = 1; begin "
             "while (i <= N) do begin "
             "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TOWN, FLD_PHONE, FLD_MOL) values (0, "
             "'Доставчик ' || lpad(mod(:i * 7919, :N), 6, '0'), lpad(:i, 10, '0'), 'Пловдив', '032 ' || :i, "
             "'Иван Петров'); i = i + 1; end end",
             rows);
    tr.commitRetaining();
    std::printf("%d contractors, embedded engine, offscreen grid 1000 x 700, median of %d runs\n\n", rows, Runs);

    std::vector<double> open, scroll, sort, eager;
    int heldAfterOpen = 0, heldAfterScroll = 0, heldAfterSort = 0, fetches = 0;
    double rssOpen = 0, rssScrolled = 0, rssEager = 0;
    const double rssStart = megabytesResident();
    for (int run = 0; run < Runs; ++run) {
        QueryModel model(tr, Columns);
        components::DataGrid grid;
        grid.resize(1000, 700);
        open.push_back(milliseconds([&] {
            model.setQuery("select * from TBL_CONTR");
            grid.setModel(&model);
            grid.show();
            QApplication::processEvents();
        }));
        heldAfterOpen = model.rowCount();
        if (run == 0)
            rssOpen = megabytesResident();
        fetches = 0;
        scroll.push_back(milliseconds([&] {
            while (model.canFetchMore()) {
                grid.view().scrollToBottom();
                QApplication::processEvents();
                ++fetches;
            }
        }));
        heldAfterScroll = model.rowCount();
        if (run == 0)
            rssScrolled = megabytesResident();
        sort.push_back(milliseconds([&] {
            grid.view().horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
            QApplication::processEvents();
        }));
        heldAfterSort = model.rowCount();

        // Every row read before the grid shows one.
        QueryModel all(tr, Columns);
        components::DataGrid eagerGrid;
        eagerGrid.resize(1000, 700);
        eager.push_back(milliseconds([&] {
            all.setQuery("select * from TBL_CONTR");
            while (all.canFetchMore())
                all.fetchMore();
            eagerGrid.setModel(&all);
            eagerGrid.show();
            QApplication::processEvents();
        }));
        if (run == 0)
            rssEager = megabytesResident();
    }

    std::printf("%-36s %10s %12s %14s\n", "", "median", "rows held", "resident MB");
    std::printf("%-36s %7.1f ms %12d %14.1f\n", "open the page (first chunk)", median(open), heldAfterOpen, rssOpen);
    std::printf("%-36s %7.1f ms %12d %14.1f\n", "scroll to the last row", median(scroll), heldAfterScroll,
                rssScrolled);
    std::printf("%-36s %7.1f ms %12d %14s\n", "sort by the name column (server)", median(sort), heldAfterSort, "");
    std::printf("%-36s %7.1f ms %12d %14.1f\n", "open reading every row first", median(eager), rows, rssEager);
    std::printf("\nfetches while scrolling to the end: %d; resident memory (first run) before opening %.1f MB\n",
                fetches, rssStart);
    std::printf("open: the lazy page is %.0fx quicker than reading every row first\n", median(eager) / median(open));
    db::Engine::exitProcess(0);
}
