// The cost of a bill at the register on the demo restaurant: ring 20 codes, send the kitchen
// order (TL), close the bill (F10) — against the bare inserts of the same rows into tables of
// the same shape without triggers, indexes or look-ups, with the same commits.
// Forced writes are on, as in production (VELMORA_BENCH_NO_SYNC=1 turns them off to show what the
// engine itself costs). Run: scripts/bench pos [bills]
#include <algorithm>
#include <chrono>
#include <numeric>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/IniFile.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "pos/core/PosSession.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Pages the engine has written so far, all attachments of this process: a count that does not
// drift with the disk's mood, beside the times.
std::int64_t pageWrites(db::Database& db) {
    db::Transaction tr(db, db::TransactionKind::LookUp); // a fresh monitoring snapshot
    return db::query01(tr, "select sum(mon$page_writes) from mon$io_stats where mon$stat_group = 1")
        ->get<std::int64_t>("SUM");
}

std::vector<int> menuCodes(db::Database& db) {
    db::Transaction tr(db, db::TransactionKind::LookUp);
    db::Statement st(tr, "select first 20 fld_plu from tbl_menu_items where fld_menu_id = 1 and fld_disable = 0 "
                         "order by fld_plu");
    st.open();
    std::vector<int> codes;
    while (st.fetch())
        codes.push_back(std::atoi(st.get<std::string>("FLD_PLU").c_str()));
    return codes;
}

} // namespace

int main(int argc, char** argv) {
    const int bills = argc > 1 ? std::atoi(argv[1]) : 200;
    test::TempDir dir;
    db::ConnectionSettings cs;
    cs.database = dir.file("orvane.gdb");
    {
        db::Database::CreateOptions options;
        options.forcedWrites = std::getenv("VELMORA_BENCH_NO_SYNC") == nullptr;
        db::Database db = db::Schema::create(cs, options);
        db::Schema::addDemoData(db);
        db::Transaction tr(db);
        // Plain tables for the same rows, with nothing behind them.
        db::exec(tr, "create table BARE_TBL_RORDER (FLD_ID integer, FLD_TABLE smallint, FLD_CLIENT smallint, "
                     "FLD_CLOSED smallint, FLD_NEW_SALDO numeric(18,3))");
        db::exec(tr, "create table BARE_TBL_RORDERITEMS (FLD_ID integer, FLD_ORD_NUM smallint, FLD_STOCK_ID integer, "
                     "FLD_QUAN numeric(18,3), FLD_PRICE numeric(18,3), FLD_TOTAL numeric(18,3))");
        db::exec(tr, "create table BARE_TBL_BON (FLD_BON integer, FLD_DATA date, FLD_TOTAL numeric(18,3))");
        db::exec(tr, "create table BARE_TBL_BONITEMS (FLD_BON integer, FLD_DATA date, FLD_STOCK_ID integer, "
                     "FLD_QUAN numeric(18,3), FLD_PRICE numeric(18,3), FLD_TOTAL numeric(18,3))");
        tr.commit();
    }
    db::Database probe = db::Database::attach(cs);
    const std::vector<int> codes = menuCodes(probe);

    common::IniFile ini;
    ini.loadFromString("[Global]\nWorkMenu=1\n");
    pos::PosSettings settings = pos::PosSettings::load(ini, dir.path().string());
    pos::NoKitchenTickets tickets;
    pos::NoReceipts receipts;
    pos::PosSession session(settings, tickets, receipts);
    if (!session.connect() || !session.logIn("9", "9999")) {
        std::fprintf(stderr, "cannot start the register: %s\n", session.data().lastError().c_str());
        db::Engine::exitProcess(1);
    }

    Clock::duration ringing{}, sending{}, closing{};
    std::vector<double> closings;
    std::int64_t tlWrites = 0, f10Writes = 0; // what the bill's own statements and commits wrote
    std::vector<std::int64_t> f10WritesEach;
    for (int i = 0; i < bills; ++i) {
        auto& bill = session.bill();
        bill.table = 1 + i % 99;
        bill.guest = 1 + i / 99 % 99;
        const auto t0 = Clock::now();
        session.data().loadTableOrder(bill, session.currentOperator());
        for (int code : codes)
            bill.sell(code, common::Decimal::fromInt(1), common::Decimal());
        const std::int64_t beforeTl = pageWrites(probe);
        const auto t1 = Clock::now();
        session.commands().sendOrder(bill, session.currentOperator());
        const auto t2 = Clock::now();
        const std::int64_t beforeF10 = pageWrites(probe);
        tlWrites += beforeF10 - beforeTl;
        if (!session.commands().closeWithReceipt(bill, session.currentOperator()).ok())
            std::fprintf(stderr, "bill %d failed\n", i);
        closing += Clock::now() - t2;
        closings.push_back(micros(Clock::now() - t2));
        f10WritesEach.push_back(pageWrites(probe) - beforeF10);
        f10Writes += f10WritesEach.back();
        sending += t2 - t1;
        ringing += t1 - t0;
        session.clearBill();
    }
    const double register_ = micros(ringing + sending + closing) / bills;
    const double registerWrites = double(tlWrites + f10Writes) / bills;
    std::sort(closings.begin(), closings.end());

    // The same rows, inserted bare: 1 order header and 20 lines, commit; 1 bill and 20 lines and
    // the order update, commit.
    db::Database bare = db::Database::attach(cs);
    db::Transaction tr(bare);
    db::Statement order(tr, "insert into BARE_TBL_RORDER (FLD_ID, FLD_TABLE, FLD_CLIENT, FLD_CLOSED, FLD_NEW_SALDO) "
                            "values (?, 1, 1, 0, 10)");
    db::Statement orderLine(tr, "insert into BARE_TBL_RORDERITEMS (FLD_ID, FLD_ORD_NUM, FLD_STOCK_ID, FLD_QUAN, "
                                "FLD_PRICE, FLD_TOTAL) values (?, 1, 61, 1, 5, 5)");
    db::Statement close(tr, "update BARE_TBL_RORDER set FLD_CLOSED = 1 where FLD_ID = ?");
    db::Statement billHead(tr, "insert into BARE_TBL_BON (FLD_BON, FLD_DATA, FLD_TOTAL) values (?, current_date, 100)");
    db::Statement billLine(tr, "insert into BARE_TBL_BONITEMS (FLD_BON, FLD_DATA, FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, "
                               "FLD_TOTAL) values (?, current_date, 61, 1, 5, 5)");
    const std::int64_t bareWritesBefore = pageWrites(probe);
    const auto bareStart = Clock::now();
    for (int i = 0; i < bills; ++i) {
        order.execute(i);
        for (std::size_t k = 0; k < codes.size(); ++k)
            orderLine.execute(i);
        tr.commitRetaining();
        billHead.execute(i);
        for (std::size_t k = 0; k < codes.size(); ++k)
            billLine.execute(i);
        close.execute(i);
        tr.commitRetaining();
    }
    tr.commit();
    const double bareInserts = micros(Clock::now() - bareStart) / bills;
    const double bareWrites = double(pageWrites(probe) - bareWritesBefore) / bills;

    std::printf("%d bills of %zu codes, demo restaurant, embedded engine, forced writes %s\n\n", bills, codes.size(),
                std::getenv("VELMORA_BENCH_NO_SYNC") ? "off" : "on");
    std::printf("register (ring, TL, F10)   %10.0f us per bill\n", register_);
    std::printf("  ringing 20 codes         %10.0f us\n", micros(ringing) / bills);
    std::printf("  TL                       %10.0f us\n", micros(sending) / bills);
    std::printf("  F10                      %10.0f us (median %.0f us)\n", micros(closing) / bills,
                closings[closings.size() / 2]);
    std::printf("bare inserts, same rows    %10.0f us per bill\n", bareInserts);
    std::printf("ratio                      %10.2fx\n", register_ / bareInserts);
    std::printf("page writes per bill       %10.1f register (TL %.1f, F10 %.1f), %.1f bare inserts, %.2fx\n",
                registerWrites, double(tlWrites) / bills, double(f10Writes) / bills, bareWrites,
                registerWrites / bareWrites);
    // The stock books' index by item grows with every bill: a closing touches one of its pages per
    // item it moves once the index spans that many.
    const std::size_t tenth = std::max<std::size_t>(1, f10WritesEach.size() / 10);
    const auto mean = [&](auto from) { return double(std::accumulate(from, from + tenth, std::int64_t(0))) / tenth; };
    std::printf("F10 page writes, first and last tenth of the bills: %.1f, %.1f\n", mean(f10WritesEach.begin()),
                mean(f10WritesEach.end() - tenth));
    db::Engine::exitProcess(0);
}
