// Several cash desks on one restaurant server. Each desk is a process of its own with its own
// connections on the register core: it opens a random table, rings a few codes of the demo menu
// and sends the kitchen order (TL) or closes the bill (F10), over and over; first one desk alone,
// then N at once, each phase on a fresh demo restaurant on a Firebird server of the bench's own
// (loopback, forced writes). Every desk writes down what it believes it stored; afterwards the
// database is read back and held against those beliefs. The exit status is 1 when any check
// fails, 77 when no server can run here.
//
// Run: scripts/bench desks [N] [SECONDS] [--operators each] [--pause-server-at S]
//                          [--kill-server-at S] [--one-desk-seconds S] [--logs DIR]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/IniFile.h"
#include "common/Password.h"
#include "common/Text.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "pos/core/PosSession.h"
#include "tests/support/TestServer.h"

using namespace velmora;
using common::Decimal;
using pos::Failure;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Tables = 40;
constexpr int PressesPerBill = 3;  // an operator looks at a reloaded bill and presses again, twice at most
constexpr auto RetryPause = std::chrono::milliseconds(200); // between tries while the server is away
constexpr auto PauseLength = std::chrono::seconds(5);
constexpr int SkipStatus = 77; // ctest's SKIP_RETURN_CODE

// ---- what a desk believes it stored, as its log file holds it ----
//   K <order id> <kitchen order> <stock id>:<quantity>:<price> ...   a kitchen order stored
//   B <bill> <day number> <order id> <total>                         a bill closed
//   U <as K>, V <as B>       the same sent to a commit whose answer never came (the connection was
//                            lost): stored or not, the desk cannot tell
//   P <TL|F10> <failure> <microseconds>                              one press and what it came to
//   G <TL|F10>                                                       given up after three presses
//   O                                                                a table of another operator, skipped
//   E <message>                                                      anything else that went wrong

struct Line {
    int stockId = 0;
    std::string quantity, price; // scale 3: "1.000"
    auto operator<=>(const Line&) const = default;
};

// A kitchen order and a bill as a desk stored them, or sent them to a commit that went unanswered.
struct KitchenOrder {
    int desk = 0;
    int orderId = 0;
    int number = 0;
    std::vector<Line> lines; // sorted
};

struct ClosedBill {
    int desk = 0;
    int number = 0;
    int day = 0;
    int orderId = 0;
    Decimal total;
};

std::string linesText(const std::vector<Line>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += (text.empty() ? "" : " ") + std::to_string(l.stockId) + ":" + l.quantity + ":" + l.price;
    return text;
}

const char* pressName(bool close) { return close ? "F10" : "TL"; }

// ---- desk mode ----

struct DeskArgs {
    int number = 0;
    std::string dataPath; // "127.0.0.1/PORT:/folder/"
    std::string operatorCode, operatorPassword;
    std::string logFile;
};

// The fiscal printer of a desk: prints nothing, notes the bill it was given (inside the closing,
// before the commit).
class NotedReceipts : public pos::NoReceipts {
public:
    pos::ReceiptResult printFiscalReceipt(const pos::TBon& bill, const pos::Operator&) override {
        printed = bill;
        return {pos::ReceiptOutcome::Printed, {}};
    }
    std::optional<pos::TBon> printed;
};

class Desk {
public:
    Desk(int number, pos::PosSession& session, NotedReceipts& receipts, std::FILE* log)
        : m_session(session), m_receipts(receipts), m_log(log), m_random(static_cast<unsigned>(number) * 7919u) {
        // Told of every kitchen order written and about to be committed: the register's journal
        // notes the same.
        m_session.commands().onStoring = [this](const pos::TBon& bill) { m_storing = kitchenOrderOf(bill); };
        m_codes = menuCodes();
    }

    void run(Clock::time_point deadline) {
        m_deadline = deadline;
        while (Clock::now() < m_deadline) {
            const auto opened = openTable(pick(1, Tables));
            if (!opened)
                break;
            if (*opened == pos::StorageResult::OtherOperator) {
                std::fprintf(m_log, "O\n");
                continue;
            }
            const int codes = pick(1, 4);
            for (int i = 0; i < codes; ++i)
                ring(m_codes[static_cast<std::size_t>(pick(0, static_cast<int>(m_codes.size()) - 1))]);
            if (m_session.bill().currentOrderCount() > 0)
                press(pick(1, 3) == 1);
        }
        m_session.clearBill();
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool running() const { return Clock::now() < m_deadline; }

    std::vector<int> menuCodes() {
        db::Transaction tr(m_session.data().mainDatabase(), db::TransactionKind::LookUp);
        db::Statement st(tr, "select fld_plu from tbl_menu_items where fld_menu_id = 1 and fld_disable = 0");
        st.open();
        std::vector<int> codes;
        while (st.fetch())
            codes.push_back(std::atoi(st.get<std::string>("FLD_PLU").c_str()));
        return codes;
    }

    // The lines a kitchen order being stored writes: every line not stored yet.
    static KitchenOrder kitchenOrderOf(const pos::TBon& bill) {
        KitchenOrder k{0, bill.orderId, bill.orderNumber, {}};
        for (const auto& l : bill.lines)
            if (!l.stored)
                k.lines.push_back({l.stockId, l.quantity.toString(3), l.price.toString(3)});
        std::sort(k.lines.begin(), k.lines.end());
        return k;
    }

    // Table and guest 1 opened as the register opens them; nothing when the bench ended while the
    // server was away.
    std::optional<pos::StorageResult> openTable(int table) {
        for (;;) {
            m_session.clearBill();
            pos::TBon& bill = m_session.bill();
            bill.table = table;
            bill.guest = 1;
            try {
                const auto loaded = m_session.data().loadTableOrder(bill, m_session.currentOperator());
                bill.closed = false;
                return loaded;
            } catch (const db::Error&) {
                if (!running())
                    return std::nullopt;
                std::this_thread::sleep_for(RetryPause);
            }
        }
    }

    void ring(int code) {
        pos::TBon& bill = m_session.bill();
        while (!bill.sell(code, Decimal::fromInt(1), Decimal())) {
            if (bill.lastError != pos::LookUpResult::Unavailable) {
                std::fprintf(m_log, "E code %d refused (%d)\n", code, static_cast<int>(bill.lastError));
                return;
            }
            if (!running())
                return;
            std::this_thread::sleep_for(RetryPause);
        }
    }

    // TL or F10 as an operator presses it: again after the bill was loaded again (three presses at
    // most), again after a lost connection for as long as the bench runs.
    void press(bool close) {
        pos::TBon& bill = m_session.bill();
        const pos::Operator& op = m_session.currentOperator();
        int presses = 0;
        for (;;) {
            m_storing.reset();
            m_receipts.printed.reset();
            const auto start = Clock::now();
            const pos::CommandResult done =
                close ? m_session.commands().closeWithReceipt(bill, op) : m_session.commands().sendOrder(bill, op);
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            std::fprintf(m_log, "P %s %d %lld\n", pressName(close), static_cast<int>(done.failure),
                         static_cast<long long>(took.count()));
            // As the register judges it: no unsent line left means the kitchen order is stored
            // (an F10 whose closing failed may have stored it all the same).
            const bool lost = done.failure == Failure::ConnectionLost;
            if (m_storing)
                logKitchenOrder(bill.currentOrderCount() == 0 ? 'K' : lost ? 'U' : 0, *m_storing);
            if (done.ok()) {
                if (close && bill.billNumber != 0) // 0: the order was closed elsewhere, nothing left to bill
                    logBill('B', bill);
                return;
            }
            if (lost && m_receipts.printed)
                logBill('V', *m_receipts.printed);
            switch (done.failure) {
            case Failure::ConnectionLost:
                if (!running())
                    return;
                std::this_thread::sleep_for(RetryPause);
                continue;
            case Failure::OrderChanged:
                if (takenByAnotherOperator()) { // the operator leaves the table to its waiter
                    std::fprintf(m_log, "O\n");
                    return;
                }
                [[fallthrough]];
            case Failure::Conflict:
                if (++presses < PressesPerBill)
                    continue;
                std::fprintf(m_log, "G %s\n", pressName(close));
                return;
            case Failure::Refused: // nothing unsent on the bill as it was loaded again
                return;
            default:
                std::fprintf(m_log, "E %s: %s\n", pressName(close), done.message.c_str());
                return;
            }
        }
    }

    // Whether the table, loaded again, turned out to be another operator's since this desk opened it.
    bool takenByAnotherOperator() {
        pos::TBon probe = m_session.bill();
        probe.empty();
        probe.table = m_session.bill().table;
        probe.guest = m_session.bill().guest;
        try {
            return m_session.data().loadTableOrder(probe, m_session.currentOperator()) ==
                   pos::StorageResult::OtherOperator;
        } catch (const db::Error&) {
            return false;
        }
    }

    void logKitchenOrder(char kind, const KitchenOrder& k) {
        if (kind)
            std::fprintf(m_log, "%c %d %d %s\n", kind, k.orderId, k.number, linesText(k.lines).c_str());
    }
    void logBill(char kind, const pos::TBon& bill) {
        std::fprintf(m_log, "%c %d %d %d %s\n", kind, bill.billNumber, common::Date::today().dayNumber(), bill.orderId,
                     bill.total.toString(3).c_str());
    }

    pos::PosSession& m_session;
    NotedReceipts& m_receipts;
    std::FILE* m_log;
    std::mt19937 m_random;
    std::vector<int> m_codes;
    std::optional<KitchenOrder> m_storing;
    Clock::time_point m_deadline;
};

// A desk process: logs in, says "ready" on stdout, reads its deadline (steady clock, ns) from stdin.
[[noreturn]] void runDesk(const DeskArgs& args, const std::string& dbPassword) {
    common::IniFile ini;
    ini.loadFromString("[Global]\nWorkMenu=1\n[PATHS]\nDataPath=" + args.dataPath + "\n[FP]\nECRNum=" +
                       std::to_string(args.number) + "\n[Database]\nUser=SYSDBA\nPassword=" + dbPassword + "\n");
    pos::NoKitchenTickets tickets;
    NotedReceipts receipts;
    pos::PosSession session(pos::PosSettings::load(ini, "/nowhere"), tickets, receipts);
    if (!session.connect() || !session.logIn(args.operatorCode, args.operatorPassword)) {
        std::fprintf(stderr, "desk %d cannot start: %s\n", args.number, session.data().lastError().c_str());
        db::Engine::exitProcess(2);
    }
    std::FILE* log = std::fopen(args.logFile.c_str(), "w");
    if (!log)
        db::Engine::exitProcess(2);
    std::setvbuf(log, nullptr, _IOLBF, 0); // whole records even when the desk is killed
    Desk desk(args.number, session, receipts, log);
    std::printf("ready\n");
    std::fflush(stdout);
    long long deadline = 0;
    if (std::scanf("%lld", &deadline) != 1)
        db::Engine::exitProcess(2);
    desk.run(Clock::time_point(std::chrono::nanoseconds(deadline)));
    std::fclose(log);
    db::Engine::exitProcess(0);
}

// ---- the bench ----

struct Options {
    int desks = 8;
    int seconds = 60;
    int oneDeskSeconds = -1; // -1: as long as the N-desk phase; 0: no one-desk phase
    bool operatorEach = false;
    int pauseServerAt = -1;
    int killServerAt = -1;
    std::string logs; // keeps the desks' logs and each phase's database there; by default they go with the bench
};

struct DeskProcess {
    pid_t pid = -1;
    int toDesk = -1;
    std::FILE* fromDesk = nullptr;
    std::string logFile;
    int status = -1;
};

DeskProcess spawnDesk(const std::vector<std::string>& args, const std::string& logFile) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for a desk");
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) { // only what is safe between fork and exec in a process with threads
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    return {pid, in[1], fdopen(out[0], "r"), logFile, -1};
}

// Page writes of the database since the server opened it.
std::int64_t pageWrites(db::Database& db) {
    db::Transaction tr(db, db::TransactionKind::LookUp);
    return db::query1(tr, "select i.mon$page_writes as W from mon$database d "
                          "join mon$io_stats i on i.mon$stat_id = d.mon$stat_id")
        .get<std::int64_t>("W");
}

// One cash-desk operator per desk, no manager: a desk cannot take over another's table.
std::vector<std::pair<std::string, std::string>> addOperators(db::Database& db, int desks) {
    std::vector<std::pair<std::string, std::string>> logIns;
    db::Transaction tr(db);
    for (int k = 1; k <= desks; ++k) {
        const std::string code = std::to_string(100 + k), password = std::to_string(5000 + k);
        db::exec(tr,
                 "insert into tbl_users (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_PASSWORD, FLD_MAN, FLD_SERVICE, "
                 "FLD_SERV, FLD_F1, FLD_F2, FLD_F3, FLD_F4, FLD_F5, FLD_F6, FLD_F7, FLD_F8, FLD_F9, FLD_F10, FLD_F11) "
                 "values (?, 1, ?, ?, ?, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)",
                 100 + k, "Каса " + std::to_string(k), code, common::hashPassword(password));
        logIns.emplace_back(code, password);
    }
    tr.commit();
    return logIns;
}

struct PhaseResult {
    int desks = 0;
    double seconds = 0;
    std::vector<KitchenOrder> kitchenOrders, unansweredKitchenOrders;
    std::vector<ClosedBill> bills, unansweredBills;
    std::vector<double> tlMillis, f10Millis; // presses that stored
    std::map<Failure, int> failures;         // presses by what they came to
    int gaveUpTL = 0, gaveUpF10 = 0, otherOperator = 0;
    std::vector<std::string> errors;
    std::optional<std::int64_t> pageWrites;
    double cpuSeconds = 0;     // the server's and the desks' own, user and system
    bool forcedWrites = false; // as the server reports it for the phase's database
    bool desksKilled = false; // a desk hung and was killed: its last command may be stored unlogged
    std::vector<std::string> failed, inDoubt;
};

void readLog(int desk, const std::string& file, PhaseResult& result) {
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        std::string kind;
        line >> kind;
        if (kind == "K" || kind == "U") {
            KitchenOrder k{desk, 0, 0, {}};
            line >> k.orderId >> k.number;
            std::string item;
            while (line >> item) {
                Line l;
                const auto a = item.find(':'), b = item.rfind(':');
                l.stockId = std::atoi(item.substr(0, a).c_str());
                l.quantity = item.substr(a + 1, b - a - 1);
                l.price = item.substr(b + 1);
                k.lines.push_back(l);
            }
            (kind == "K" ? result.kitchenOrders : result.unansweredKitchenOrders).push_back(std::move(k));
        } else if (kind == "B" || kind == "V") {
            ClosedBill b{desk, 0, 0, 0, {}};
            std::string total;
            line >> b.number >> b.day >> b.orderId >> total;
            b.total = Decimal::fromString(total);
            (kind == "B" ? result.bills : result.unansweredBills).push_back(b);
        } else if (kind == "P") {
            std::string which;
            int failure = 0;
            long long micros = 0;
            line >> which >> failure >> micros;
            result.failures[static_cast<Failure>(failure)]++;
            if (failure == static_cast<int>(Failure::None))
                (which == "TL" ? result.tlMillis : result.f10Millis).push_back(static_cast<double>(micros) / 1000.0);
        } else if (kind == "G") {
            std::string which;
            line >> which;
            ++(which == "TL" ? result.gaveUpTL : result.gaveUpF10);
        } else if (kind == "O") {
            ++result.otherOperator;
        } else if (kind == "E") {
            result.errors.push_back("desk " + std::to_string(desk) + ": " + text.substr(2));
        }
    }
}

// ---- the checks: the database read back against the desks' logs ----

struct StoredOrder {
    int table = 0, guest = 0, closed = 0, billNumber = 0;
};

struct StoredBill {
    int number = 0, day = 0;
    Decimal total;
};

struct Stored {
    std::map<int, StoredOrder> orders;
    std::map<std::pair<int, int>, std::vector<Line>> kitchenOrders; // (order id, kitchen order)
    std::map<int, Decimal> orderTotals;
    std::multimap<int, StoredBill> bills; // by number
};

Stored readBack(const db::ConnectionSettings& settings) {
    Stored s;
    db::Database db = db::Database::attach(settings);
    db::Transaction tr(db, db::TransactionKind::LookUp);
    db::Statement orders(tr, "select fld_id, fld_table, fld_client, fld_closed, fld_bon_id from tbl_rorder");
    orders.open();
    while (orders.fetch())
        s.orders[orders.get<int>("FLD_ID")] = {orders.get<int>("FLD_TABLE"), orders.get<int>("FLD_CLIENT"),
                                               orders.get<int>("FLD_CLOSED"), orders.get<int>("FLD_BON_ID")};
    db::Statement items(tr, "select fld_id, fld_ord_num, fld_stock_id, fld_quan, fld_price, fld_total "
                            "from tbl_rorderitems");
    items.open();
    while (items.fetch()) {
        const int order = items.get<int>("FLD_ID");
        s.kitchenOrders[{order, items.get<int>("FLD_ORD_NUM")}].push_back(
            {items.get<int>("FLD_STOCK_ID"), items.get<Decimal>("FLD_QUAN").toString(3),
             items.get<Decimal>("FLD_PRICE").toString(3)});
        s.orderTotals[order] += items.get<Decimal>("FLD_TOTAL");
    }
    for (auto& [key, lines] : s.kitchenOrders)
        std::sort(lines.begin(), lines.end());
    db::Statement bills(tr, "select fld_bon, fld_data, fld_total from tbl_bon");
    bills.open();
    while (bills.fetch())
        s.bills.emplace(bills.get<int>("FLD_BON"), StoredBill{bills.get<int>("FLD_BON"),
                                                              bills.get<db::Date>("FLD_DATA").dayNumber(),
                                                              bills.get<Decimal>("FLD_TOTAL")});
    return s;
}

void check(const Stored& db, PhaseResult& r) {
    auto fail = [&](std::string what) { r.failed.push_back(std::move(what)); };
    using common::formatText;

    // No order billed twice.
    std::map<int, std::vector<const ClosedBill*>> billsOfOrder;
    for (const auto& b : r.bills)
        billsOfOrder[b.orderId].push_back(&b);
    for (const auto& [order, bills] : billsOfOrder)
        if (bills.size() > 1)
            fail(formatText("order %d: closed by bill %d (desk %d) and bill %d (desk %d)", order, bills[0]->number,
                            bills[0]->desk, bills[1]->number, bills[1]->desk));
    std::map<int, int> closedOrdersNaming;
    for (const auto& [id, o] : db.orders) {
        if (!o.closed)
            continue;
        ++closedOrdersNaming[o.billNumber];
        const auto named = db.bills.count(o.billNumber);
        if (named != 1) {
            fail(formatText("order %d: closed, its FLD_BON_ID %d names %d bills", id, o.billNumber,
                            static_cast<int>(named)));
            continue;
        }
        // No stored line unbilled: the order's lines add up to the bill that closed it.
        const auto lines = db.orderTotals.find(id);
        const Decimal linesTotal = lines == db.orderTotals.end() ? Decimal() : lines->second;
        const Decimal billed = db.bills.find(o.billNumber)->second.total;
        if (linesTotal != billed)
            fail(formatText("order %d: its lines add up to %s, its bill %d totals %s", id,
                            linesTotal.toString(3).c_str(), o.billNumber, billed.toString(3).c_str()));
    }
    for (const auto& [number, bill] : db.bills)
        if (closedOrdersNaming[number] != 1)
            fail(formatText("bill %d: named by %d closed orders", number, closedOrdersNaming[number]));

    // Nothing a desk believes stored is missing.
    std::set<std::pair<int, int>> believed;
    for (const auto& k : r.kitchenOrders) {
        believed.insert({k.orderId, k.number});
        const auto stored = db.kitchenOrders.find({k.orderId, k.number});
        if (stored == db.kitchenOrders.end())
            fail(formatText("order %d, kitchen order %d (desk %d): missing", k.orderId, k.number, k.desk));
        else if (stored->second != k.lines)
            fail(formatText("order %d, kitchen order %d (desk %d): the desk stored %s, the database holds %s",
                            k.orderId, k.number, k.desk, linesText(k.lines).c_str(),
                            linesText(stored->second).c_str()));
    }
    std::map<std::pair<int, int>, const ClosedBill*> claimed; // (number, day)
    for (const auto& b : r.bills) {
        const auto [other, first] = claimed.emplace(std::pair(b.number, b.day), &b);
        if (!first)
            fail(formatText("bill %d: claimed by desk %d and desk %d", b.number, other->second->desk, b.desk));
        const auto range = db.bills.equal_range(b.number);
        const auto stored = std::find_if(range.first, range.second, [&](const auto& s) { return s.second.day == b.day; });
        if (stored == range.second)
            fail(formatText("bill %d (desk %d, order %d): missing", b.number, b.desk, b.orderId));
        else if (stored->second.total != b.total)
            fail(formatText("bill %d (desk %d): the desk closed %s, the database holds %s", b.number, b.desk,
                            b.total.toString(3).c_str(), stored->second.total.toString(3).c_str()));
        const auto order = db.orders.find(b.orderId);
        if (order == db.orders.end() || !order->second.closed || order->second.billNumber != b.number)
            fail(formatText("order %d: closed by bill %d at desk %d, the database has it %s", b.orderId, b.number,
                            b.desk, order == db.orders.end() ? "missing" : order->second.closed ? "closed by another bill" : "open"));
    }

    // No reused bill number.
    std::map<std::pair<int, int>, int> numberUses;
    for (const auto& [number, bill] : db.bills)
        if (++numberUses[{number, bill.day}] == 2)
            fail(formatText("bill number %d: stored twice on one day", number));

    // At most one open order per table and guest.
    std::map<std::pair<int, int>, int> open;
    for (const auto& [id, o] : db.orders)
        if (!o.closed && ++open[{o.table, o.guest}] == 2)
            fail(formatText("table %d, guest %d: two open orders (one is %d)", o.table, o.guest, id));

    // Stored though no desk believes it: only a commit whose answer never came (the connection was
    // lost, or the desk killed) may do that, and the desk's next press must then not store the
    // same lines again.
    for (const auto& [key, lines] : db.kitchenOrders) {
        if (believed.count(key))
            continue;
        const std::string what = formatText("order %d, kitchen order %d (%s): stored, no desk believes it",
                                             key.first, key.second, linesText(lines).c_str());
        const auto sent = std::find_if(r.unansweredKitchenOrders.begin(), r.unansweredKitchenOrders.end(), [&](auto& u) {
            return u.orderId == key.first && u.number == key.second && u.lines == lines;
        });
        if (sent == r.unansweredKitchenOrders.end()) {
            (r.desksKilled ? r.inDoubt : r.failed).push_back(what);
            continue;
        }
        r.inDoubt.push_back(what + formatText(", desk %d lost the connection committing it", sent->desk));
        for (const auto& again : r.kitchenOrders)
            if (again.desk == sent->desk && again.orderId == key.first && again.number > key.second &&
                again.lines == lines)
                fail(formatText("order %d: desk %d stored kitchen order %d again as kitchen order %d after the "
                                "connection was lost during its commit",
                                key.first, sent->desk, key.second, again.number));
    }
    for (const auto& [number, bill] : db.bills) {
        if (claimed.count({number, bill.day}))
            continue;
        const std::string what = formatText("bill %d: stored, no desk believes it closed it", number);
        const auto sent = std::find_if(r.unansweredBills.begin(), r.unansweredBills.end(),
                                       [&](auto& v) { return v.number == number && v.day == bill.day; });
        if (sent != r.unansweredBills.end())
            r.inDoubt.push_back(what + formatText(", desk %d lost the connection committing it", sent->desk));
        else
            (r.desksKilled ? r.inDoubt : r.failed).push_back(what);
    }
}

// User and system CPU a running process has used so far, from /proc (0 when it is gone).
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    const auto name = text.rfind(')'); // the command name may hold spaces
    if (name == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(name + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) // up to utime, the 14th field
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpuSecondsOf(const rusage& usage) {
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// ---- running a phase ----

class Bench {
public:
    explicit Bench(Options options) : m_options(std::move(options)) {}

    PhaseResult runPhase(const std::string& name, int desks, int seconds, bool interruptions) {
        PhaseResult result;
        result.desks = desks;
        std::filesystem::create_directories(m_server.dataFile(name));
        const db::ConnectionSettings settings = m_server.settings(name + "/" + pos::PosSettings::DatabaseFile);
        std::vector<std::pair<std::string, std::string>> logIns(static_cast<std::size_t>(desks), {"9", "9999"});
        {
            db::Database::CreateOptions forced;
            forced.forcedWrites = true;
            db::Database db = db::Schema::create(settings, forced);
            db::Schema::addDemoData(db);
            if (m_options.operatorEach)
                logIns = addOperators(db, desks);
        }
        // Kept attached through the phase, so that the server keeps the database and its counters open.
        std::optional<db::Database> monitor = db::Database::attach(settings);
        std::int64_t writesBefore = pageWrites(*monitor), writesLost = 0;
        {
            db::Transaction tr(*monitor, db::TransactionKind::LookUp);
            result.forcedWrites = db::query1(tr, "select mon$forced_writes as F from mon$database").get<int>("F") != 0;
        }

        std::vector<DeskProcess> processes;
        for (int k = 1; k <= desks; ++k) {
            const std::string log = m_logs + "/" + name + "-desk" + std::to_string(k) + ".log";
            processes.push_back(spawnDesk({"desks_bench", "--desk", std::to_string(k), m_server.database(name + "/"),
                                           logIns[static_cast<std::size_t>(k - 1)].first,
                                           logIns[static_cast<std::size_t>(k - 1)].second, log},
                                          log));
        }
        char ready[16];
        for (auto& p : processes)
            if (!std::fgets(ready, sizeof ready, p.fromDesk))
                throw std::runtime_error("a desk did not start");
        const auto start = Clock::now();
        double serverCpuBefore = cpuSecondsOf(m_server.pid()), serverCpuLost = 0;
        const auto deadline = start + std::chrono::seconds(seconds);
        const std::string when = std::to_string(deadline.time_since_epoch().count()) + "\n";
        for (auto& p : processes)
            if (write(p.toDesk, when.data(), when.size()) != static_cast<ssize_t>(when.size()))
                throw std::runtime_error("a desk did not take its deadline");

        // What happens to the server during the phase, in the order of the moments given.
        std::vector<std::pair<int, std::function<void()>>> events;
        if (interruptions && m_options.pauseServerAt >= 0)
            events.emplace_back(m_options.pauseServerAt, [&] {
                kill(m_server.pid(), SIGSTOP);
                std::this_thread::sleep_for(PauseLength);
                kill(m_server.pid(), SIGCONT);
            });
        if (interruptions && m_options.killServerAt >= 0)
            events.emplace_back(m_options.killServerAt, [&] {
                writesLost += pageWrites(*monitor) - writesBefore; // the counters go with the server
                serverCpuLost += cpuSecondsOf(m_server.pid()) - serverCpuBefore;
                m_server.stop();
                m_server.start();
                monitor.reset();
                monitor = db::Database::attach(settings);
                writesBefore = pageWrites(*monitor);
                serverCpuBefore = cpuSecondsOf(m_server.pid());
            });
        std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [at, event] : events) {
            std::this_thread::sleep_until(start + std::chrono::seconds(at));
            event();
        }

        waitForDesks(processes, deadline + std::chrono::seconds(120), result);
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.pageWrites = writesLost + pageWrites(*monitor) - writesBefore;
        result.cpuSeconds += serverCpuLost + cpuSecondsOf(m_server.pid()) - serverCpuBefore;
        monitor.reset();

        for (int k = 1; k <= desks; ++k)
            readLog(k, processes[static_cast<std::size_t>(k - 1)].logFile, result);
        check(readBack(settings), result);
        if (!m_options.logs.empty()) // every connection is gone: the server has closed the file
            std::filesystem::copy_file(m_server.dataFile(name + "/" + pos::PosSettings::DatabaseFile),
                                       m_options.logs + "/" + name + ".fdb",
                                       std::filesystem::copy_options::overwrite_existing);
        return result;
    }

private:
    // Every desk ends on its own after the deadline; one that hangs past the limit is killed.
    static void waitForDesks(std::vector<DeskProcess>& processes, Clock::time_point limit, PhaseResult& result) {
        std::size_t running = processes.size();
        while (running > 0) {
            for (std::size_t i = 0; i < processes.size(); ++i) {
                auto& p = processes[i];
                if (p.pid < 0)
                    continue;
                if (Clock::now() > limit) {
                    kill(p.pid, SIGKILL);
                    result.desksKilled = true;
                }
                rusage usage{};
                if (wait4(p.pid, &p.status, WNOHANG, &usage) != p.pid)
                    continue;
                result.cpuSeconds += cpuSecondsOf(usage);
                if (WIFSIGNALED(p.status))
                    result.failed.push_back(common::formatText("desk %d: killed by signal %d (%s)", static_cast<int>(i + 1),
                                                               WTERMSIG(p.status), result.desksKilled ? "hung past the end" : "crashed"));
                else if (WEXITSTATUS(p.status) != 0)
                    result.failed.push_back(common::formatText("desk %d: ended with status %d", static_cast<int>(i + 1),
                                                               WEXITSTATUS(p.status)));
                p.pid = -1;
                close(p.toDesk);
                std::fclose(p.fromDesk);
                --running;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    Options m_options;
    test::TestServer m_server;
    test::TempDir m_tempLogs;
    std::string m_logs = m_options.logs.empty() ? m_tempLogs.path().string() : m_options.logs;
};

// ---- the report ----

double percentile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

double cores(const PhaseResult& r) { return r.seconds > 0 ? r.cpuSeconds / r.seconds : 0; }

double billsPerSecond(const PhaseResult& r) { return r.seconds > 0 ? static_cast<double>(r.bills.size()) / r.seconds : 0; }

void printPhase(const char* name, const PhaseResult& r) {
    auto count = [&](Failure f) {
        const auto found = r.failures.find(f);
        return found == r.failures.end() ? 0 : found->second;
    };
    std::printf("%-10s %5d %7.1f %7zu %8.2f %7zu %7.1f %7.1f %7.1f %7.1f ", name, r.desks, r.seconds, r.bills.size(),
                billsPerSecond(r), r.kitchenOrders.size(), percentile(r.tlMillis, 0.5), percentile(r.tlMillis, 0.95),
                percentile(r.f10Millis, 0.5), percentile(r.f10Millis, 0.95));
    if (r.pageWrites && !r.bills.empty())
        std::printf("%8.1f", static_cast<double>(*r.pageWrites) / static_cast<double>(r.bills.size()));
    else
        std::printf("%8s", "-");
    std::printf(" %7d %6d %6d %6d %6d %6.2f %7.1f\n", count(Failure::OrderChanged), r.gaveUpF10,
                count(Failure::Conflict), count(Failure::ConnectionLost), r.otherOperator, cores(r),
                r.bills.empty() ? 0.0 : 1000 * r.cpuSeconds / static_cast<double>(r.bills.size()));
}

// Prints what failed; true when every check held.
bool printChecks(const char* name, const PhaseResult& r) {
    for (const auto& e : r.errors)
        std::printf("%s: error: %s\n", name, e.c_str());
    for (const auto& d : r.inDoubt)
        std::printf("%s: in doubt: %s\n", name, d.c_str());
    for (const auto& f : r.failed)
        std::printf("%s: FAILED: %s\n", name, f.c_str());
    if (r.gaveUpTL > 0)
        std::printf("%s: %d kitchen orders given up after three presses\n", name, r.gaveUpTL);
    return r.failed.empty();
}

int intArgument(const std::string& name, const char* value) {
    if (!value)
        throw std::invalid_argument(name + " needs a number");
    return std::atoi(value);
}

Options parseOptions(int argc, char** argv) {
    Options o;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--operators") {
            if (!next || std::strcmp(next, "each") != 0)
                throw std::invalid_argument("--operators takes: each");
            o.operatorEach = true;
            ++i;
        } else if (a == "--pause-server-at") {
            o.pauseServerAt = intArgument(a, next), ++i;
        } else if (a == "--kill-server-at") {
            o.killServerAt = intArgument(a, next), ++i;
        } else if (a == "--one-desk-seconds") {
            o.oneDeskSeconds = intArgument(a, next), ++i;
        } else if (a == "--logs") {
            if (!next)
                throw std::invalid_argument("--logs needs a folder");
            o.logs = next, ++i;
        } else if (a.rfind("--", 0) != 0 && positional < 2) {
            (positional++ == 0 ? o.desks : o.seconds) = std::atoi(a.c_str());
        } else {
            throw std::invalid_argument("unknown argument " + a);
        }
    }
    if (o.desks < 1 || o.seconds < 1)
        throw std::invalid_argument("N and SECONDS must be at least 1");
    if (o.oneDeskSeconds < 0)
        o.oneDeskSeconds = o.seconds;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    // desks_bench --desk K DATAPATH OPERATOR PASSWORD LOGFILE: one desk, started by the bench.
    if (argc == 7 && std::strcmp(argv[1], "--desk") == 0)
        runDesk({std::atoi(argv[2]), argv[3], argv[4], argv[5], argv[6]}, test::TestServer::Password);

    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s\nUsage: desks_bench [N] [SECONDS] [--operators each] [--pause-server-at S] "
                             "[--kill-server-at S] [--one-desk-seconds S] [--logs DIR]\n",
                     e.what());
        return 2;
    }
    if (auto why = test::TestServer::unavailable()) {
        std::printf("skipped: %s\n", why->c_str());
        return SkipStatus;
    }
    std::signal(SIGPIPE, SIG_IGN); // a desk that died is found by its exit status, not by a signal here

    bool held = true;
    try {
        Bench bench(options);
        std::optional<PhaseResult> one;
        if (options.oneDeskSeconds > 0)
            one = bench.runPhase("one-desk", 1, options.oneDeskSeconds, false);
        const PhaseResult many = bench.runPhase("desks", options.desks, options.seconds, true);

        std::printf("\nSeveral desks on one Firebird server (Super, loopback, forced writes %s), demo restaurant, "
                    "tables 1-%d, %s, each desk its own process\n",
                    many.forcedWrites ? "on" : "OFF", Tables,
                    options.operatorEach ? "one operator per desk" : "all desks the demo manager");
        if (options.pauseServerAt >= 0)
            std::printf("server paused (SIGSTOP) %d s into the %d-desk phase for %lld s\n", options.pauseServerAt,
                        options.desks, static_cast<long long>(PauseLength.count()));
        if (options.killServerAt >= 0)
            std::printf("server killed and started again %d s into the %d-desk phase\n", options.killServerAt,
                        options.desks);
        std::printf("\n%-10s %5s %7s %7s %8s %7s %7s %7s %7s %7s %8s %7s %6s %6s %6s %6s %6s %7s\n", "phase", "desks",
                    "s", "bills", "bills/s", "KOs", "TL p50", "TL p95", "F10 p50", "F10 p95", "pw/bill", "changed",
                    "F10x3", "confl", "lost", "other", "cores", "cpu/b");
        if (one)
            printPhase("one desk", *one);
        printPhase("N desks", many);
        if (one && billsPerSecond(*one) > 0) {
            std::printf("\nbills/s, %d desks against 1: %.2fx\n", options.desks, billsPerSecond(many) / billsPerSecond(*one));
            // However well the desks share the machine, they cannot keep more than its cores busy.
            const long online = sysconf(_SC_NPROCESSORS_ONLN);
            if (cores(*one) > 0)
                std::printf("one desk keeps %.2f cores busy: on %ld cores, desks could close at most %.2fx its bills "
                            "at its CPU per bill\n",
                            cores(*one), online, static_cast<double>(online) / cores(*one));
        }
        std::printf("(ms for TL and F10 presses that stored; pw/bill: database page writes / bills closed; changed: "
                    "presses answered OrderChanged; F10x3: F10 given up after three presses; confl: update conflicts "
                    "left after the retries; lost: presses answered ConnectionLost; other: tables skipped as another "
                    "operator's; cores: CPU seconds of the server and the desks per second; cpu/b: their CPU ms per "
                    "bill)\n\n");
        if (one)
            held = printChecks("one desk", *one) && held;
        held = printChecks("N desks", many) && held;
        std::printf(held ? "checks: every order billed once, every line billed, nothing believed stored missing, "
                           "no bill number reused, one open order per table and guest\n"
                         : "checks: FAILED\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "desks bench: %s\n", e.what());
        db::Engine::exitProcess(2);
    }
    db::Engine::exitProcess(held ? 0 : 1);
}
