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
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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
#include <time.h>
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

std::int64_t pageWrites(db::Database& db);
double cpuSecondsOf(pid_t pid);

// ---- round trips ----

// A desk's connections to the server pass through here, on loopback: every burst the desk sends
// after the server last answered is one round trip, whatever the client library batches or defers.
class CountingProxy {
public:
    explicit CountingProxy(int serverPort) : m_serverPort(serverPort) {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no port for the counting proxy");
        m_port = ntohs(address.sin_port);
        std::thread([this] { acceptConnections(); }).detach();
    }
    int port() const { return m_port; }
    long roundTrips() const { return m_roundTrips.load(); }

private:
    void acceptConnections() {
        for (;;) {
            const int desk = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (desk < 0)
                return;
            std::thread([this, desk] { relay(desk); }).detach();
        }
    }

    void relay(int desk) {
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(m_serverPort));
        if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(desk);
            return;
        }
        bool answered = true; // the next bytes from the desk begin a round trip
        pollfd ends[2] = {{desk, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[65536];
        for (;;) {
            if (poll(ends, 2, -1) < 0)
                break;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    closed = true;
                    break;
                }
                if (i == 0 && answered)
                    ++m_roundTrips;
                answered = i == 1;
                for (ssize_t sent = 0; sent < n;) {
                    const ssize_t w = write(ends[1 - i].fd, buffer + sent, static_cast<std::size_t>(n - sent));
                    if (w <= 0) {
                        closed = true;
                        break;
                    }
                    sent += w;
                }
            }
            if (closed)
                break;
        }
        close(desk);
        close(server);
    }

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<long> m_roundTrips = 0;
};

double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

constexpr int BillLines = 20;

// A desk that closes bills of 20 codes one after another (ring, TL, F10 on a table of its own) and
// logs for each the round trips of its connections and the CPU of its register:
//   C <ring round trips> <TL round trips> <F10 round trips> <register CPU us> <TL page writes>
//     <F10 page writes> <TL us> <F10 us> <server CPU us>
// The server's CPU is taken from the bill's own moments, the page-write probes between them left out.
[[noreturn]] void runCostDesk(int serverPort, pid_t serverPid, const std::string& folder, const std::string& logFile,
                              int bills, const std::string& dbPassword) {
    CountingProxy proxy(serverPort);
    common::IniFile ini;
    ini.loadFromString("[Global]\nWorkMenu=1\n[PATHS]\nDataPath=127.0.0.1/" + std::to_string(proxy.port()) + ":" +
                       folder + "\n[FP]\nECRNum=1\n[Database]\nUser=SYSDBA\nPassword=" + dbPassword + "\n");
    pos::NoKitchenTickets tickets;
    NotedReceipts receipts;
    pos::PosSession session(pos::PosSettings::load(ini, "/nowhere"), tickets, receipts);
    if (!session.connect() || !session.logIn("9", "9999")) {
        std::fprintf(stderr, "the desk cannot start: %s\n", session.data().lastError().c_str());
        db::Engine::exitProcess(2);
    }
    std::FILE* log = std::fopen(logFile.c_str(), "w");
    if (!log)
        db::Engine::exitProcess(2);
    std::vector<int> codes;
    {
        db::Transaction tr(session.data().mainDatabase(), db::TransactionKind::LookUp);
        db::Statement st(tr, "select fld_plu from tbl_menu_items where fld_menu_id = 1 and fld_disable = 0 "
                             "order by fld_plu");
        st.open();
        while (st.fetch())
            codes.push_back(std::atoi(st.get<std::string>("FLD_PLU").c_str()));
    }
    // The database's page writes, on a connection that bypasses the proxy.
    db::ConnectionSettings direct;
    direct.database = "127.0.0.1/" + std::to_string(serverPort) + ":" + folder + pos::PosSettings::DatabaseFile;
    direct.password = dbPassword;
    db::Database probe = db::Database::attach(direct);
    const auto writes = [&] { return pageWrites(probe); };
    const pos::Operator& op = session.currentOperator();
    for (int b = 0; b < bills; ++b) {
        session.clearBill();
        pos::TBon& bill = session.bill();
        bill.table = b % Tables + 1;
        bill.guest = 1;
        const std::int64_t writes0 = writes();
        const double server0 = cpuSecondsOf(serverPid);
        const long trips0 = proxy.roundTrips();
        const double cpu0 = threadCpuMicros();
        session.data().loadTableOrder(bill, op);
        bill.closed = false;
        for (int i = 0; i < BillLines; ++i)
            bill.sell(codes[static_cast<std::size_t>(b * BillLines + i) % codes.size()], Decimal::fromInt(1), Decimal());
        const long trips1 = proxy.roundTrips();
        const auto t1 = Clock::now();
        const bool sent = session.commands().sendOrder(bill, op).ok();
        const auto t2 = Clock::now();
        const long trips2 = proxy.roundTrips();
        double cpu = threadCpuMicros() - cpu0;
        double server = cpuSecondsOf(serverPid) - server0;
        const std::int64_t writes1 = writes();
        const double server1 = cpuSecondsOf(serverPid);
        const double cpu1 = threadCpuMicros();
        const bool closed = session.commands().closeWithReceipt(bill, op).ok();
        const auto t3 = Clock::now();
        const long trips3 = proxy.roundTrips();
        cpu += threadCpuMicros() - cpu1;
        server += cpuSecondsOf(serverPid) - server1;
        const std::int64_t writes2 = writes();
        if (!sent || !closed)
            std::fprintf(log, "E bill %d not closed\n", b);
        std::fprintf(log, "C %ld %ld %ld %.0f %lld %lld %lld %lld %.0f\n", trips1 - trips0, trips2 - trips1, trips3 - trips2,
                     cpu, static_cast<long long>(writes1 - writes0), static_cast<long long>(writes2 - writes1),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(t2 - t1).count()),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(t3 - t2).count()), server * 1e6);
    }
    std::fclose(log);
    db::Engine::exitProcess(0);
}

// ---- the bench ----

struct Options {
    int desks = 8;
    int seconds = 60;
    int oneDeskSeconds = -1; // -1: as long as the N-desk phase; 0: no one-desk phase
    int costBills = 50;      // bills of 20 codes closed by one desk, counted one by one; 0: none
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

// What one bill of 20 codes costs, bill by bill.
struct CostResult {
    std::vector<double> roundTrips, ringTrips, tlTrips, f10Trips, deskCpuMs, tlWrites, f10Writes, tlMs, f10Ms;
    double serverCpuMs = 0;       // per bill
    double bareTlWrites = 0, bareF10Writes = 0; // the same rows inserted bare, per bill
    std::vector<std::string> errors;
};

class Bench {
public:
    explicit Bench(Options options) : m_options(std::move(options)) {}

    CostResult runCost(int bills) {
        CostResult result;
        const std::string name = "cost";
        std::filesystem::create_directories(m_server.dataFile(name));
        const db::ConnectionSettings settings = m_server.settings(name + "/" + pos::PosSettings::DatabaseFile);
        {
            db::Database::CreateOptions forced;
            forced.forcedWrites = true;
            db::Database db = db::Schema::create(settings, forced);
            db::Schema::addDemoData(db);
        }
        std::optional<db::Database> monitor = db::Database::attach(settings);
        const std::string log = m_logs + "/cost-desk.log";
        DeskProcess desk = spawnDesk({"desks_bench", "--cost", std::to_string(m_server.port()),
                                      std::to_string(m_server.pid()),
                                      m_server.dataFile(name + "/"), log, std::to_string(bills)},
                                     log);
        rusage usage{};
        wait4(desk.pid, &desk.status, 0, &usage);
        close(desk.toDesk);
        std::fclose(desk.fromDesk);
        double serverCpuMicros = 0;
        if (!WIFEXITED(desk.status) || WEXITSTATUS(desk.status) != 0)
            result.errors.push_back("the desk ended with status " + std::to_string(desk.status));
        std::ifstream in(log);
        std::string text;
        while (std::getline(in, text)) {
            std::istringstream line(text);
            std::string kind;
            line >> kind;
            if (kind != "C") {
                result.errors.push_back(text);
                continue;
            }
            double ring = 0, tl = 0, f10 = 0, cpu = 0, tlW = 0, f10W = 0, tlUs = 0, f10Us = 0, server = 0;
            line >> ring >> tl >> f10 >> cpu >> tlW >> f10W >> tlUs >> f10Us >> server;
            serverCpuMicros += server;
            result.ringTrips.push_back(ring);
            result.tlTrips.push_back(tl);
            result.f10Trips.push_back(f10);
            result.roundTrips.push_back(ring + tl + f10);
            result.deskCpuMs.push_back(cpu / 1000);
            result.tlWrites.push_back(tlW);
            result.f10Writes.push_back(f10W);
            result.tlMs.push_back(tlUs / 1000);
            result.f10Ms.push_back(f10Us / 1000);
        }
        if (!result.roundTrips.empty())
            result.serverCpuMs = serverCpuMicros / 1000 / static_cast<double>(result.roundTrips.size());

        // The same rows inserted bare, on one connection: the order and its 20 lines, commit; the
        // bill, its 20 lines and the order closed, commit.
        {
            db::Transaction tr(*monitor);
            db::exec(tr, "create table BARE_RORDER (FLD_ID integer, FLD_TABLE smallint, FLD_CLIENT smallint, "
                         "FLD_CLOSED smallint, FLD_NEW_SALDO numeric(18,3))");
            db::exec(tr, "create table BARE_RORDERITEMS (FLD_ID integer, FLD_ORD_NUM smallint, FLD_STOCK_ID integer, "
                         "FLD_QUAN numeric(18,3), FLD_PRICE numeric(18,3), FLD_TOTAL numeric(18,3))");
            db::exec(tr, "create table BARE_BON (FLD_BON integer, FLD_DATA date, FLD_TOTAL numeric(18,3))");
            db::exec(tr, "create table BARE_BONITEMS (FLD_BON integer, FLD_DATA date, FLD_STOCK_ID integer, "
                         "FLD_QUAN numeric(18,3), FLD_PRICE numeric(18,3), FLD_TOTAL numeric(18,3))");
            tr.commit();
        }
        {
            db::Database bare = db::Database::attach(settings);
            db::Transaction tr(bare);
            db::Statement order(tr, "insert into BARE_RORDER (FLD_ID, FLD_TABLE, FLD_CLIENT, FLD_CLOSED, "
                                    "FLD_NEW_SALDO) values (?, 1, 1, 0, 10)");
            db::Statement orderLine(tr, "insert into BARE_RORDERITEMS (FLD_ID, FLD_ORD_NUM, FLD_STOCK_ID, FLD_QUAN, "
                                        "FLD_PRICE, FLD_TOTAL) values (?, 1, 61, 1, 5, 5)");
            db::Statement closeOrder(tr, "update BARE_RORDER set FLD_CLOSED = 1 where FLD_ID = ?");
            db::Statement billHead(tr, "insert into BARE_BON (FLD_BON, FLD_DATA, FLD_TOTAL) values (?, current_date, 100)");
            db::Statement billLine(tr, "insert into BARE_BONITEMS (FLD_BON, FLD_DATA, FLD_STOCK_ID, FLD_QUAN, "
                                       "FLD_PRICE, FLD_TOTAL) values (?, current_date, 61, 1, 5, 5)");
            std::int64_t tlWrites = 0, f10Writes = 0;
            for (int i = 0; i < bills; ++i) {
                const std::int64_t w0 = pageWrites(*monitor);
                order.execute(i);
                for (int k = 0; k < BillLines; ++k)
                    orderLine.execute(i);
                tr.commit();
                const std::int64_t w1 = pageWrites(*monitor);
                billHead.execute(i);
                for (int k = 0; k < BillLines; ++k)
                    billLine.execute(i);
                closeOrder.execute(i);
                tr.commit();
                tlWrites += w1 - w0;
                f10Writes += pageWrites(*monitor) - w1;
            }
            result.bareTlWrites = static_cast<double>(tlWrites) / bills;
            result.bareF10Writes = static_cast<double>(f10Writes) / bills;
        }
        return result;
    }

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

double median(const std::vector<double>& values) { return percentile(values, 0.5); }

// The cost of one bill, and what it says of the ceiling the desks could reach; false when a bill
// of the counted desk failed.
bool printCost(const CostResult& c, const PhaseResult& many, int desks) {
    std::printf("One desk, %zu bills of %d codes one after another (ring, TL, F10), medians per bill:\n",
                c.roundTrips.size(), BillLines);
    if (!c.roundTrips.empty()) {
        std::printf("  round trips, first line to the commit  %6.0f (ring %.0f, TL %.0f, F10 %.0f; the first bill %.0f)\n",
                    median(c.roundTrips), median(c.ringTrips), median(c.tlTrips), median(c.f10Trips),
                    c.roundTrips.front());
        std::printf("  CPU, server %.1f ms (mean), desk's register %.2f ms\n", c.serverCpuMs, median(c.deskCpuMs));
        std::printf("  page writes, TL %.0f / %.1f bare (%.2fx), F10 %.0f / %.1f bare (%.2fx)\n", median(c.tlWrites),
                    c.bareTlWrites, median(c.tlWrites) / std::max(c.bareTlWrites, 1e-9), median(c.f10Writes),
                    c.bareF10Writes, median(c.f10Writes) / std::max(c.bareF10Writes, 1e-9));
        std::printf("  TL %.1f ms, F10 %.1f ms\n", median(c.tlMs), median(c.f10Ms));
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        if (many.seconds > 0 && !many.bills.empty()) {
            // The most bills the cores allow at the CPU the desks and the server spent per bill
            // (the kitchen orders between the bills included).
            const double perBill = many.cpuSeconds / static_cast<double>(many.bills.size());
            const double ceiling = static_cast<double>(online) / perBill;
            std::printf("  %d desks: %.1f bills/s, %.0f %% of the %.1f bills/s that %ld cores allow at their CPU "
                        "per bill (%.1f ms)\n",
                        desks, billsPerSecond(many), 100 * billsPerSecond(many) / ceiling, ceiling, online,
                        1000 * perBill);
        }
    }
    for (const auto& e : c.errors)
        std::printf("cost desk: %s\n", e.c_str());
    return c.errors.empty();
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
        } else if (a == "--cost-bills") {
            o.costBills = intArgument(a, next), ++i;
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

    // desks_bench --cost SERVERPORT SERVERPID FOLDER LOGFILE BILLS: the desk whose bills are counted one by one.
    if (argc == 7 && std::strcmp(argv[1], "--cost") == 0)
        runCostDesk(std::atoi(argv[2]), static_cast<pid_t>(std::atoi(argv[3])), argv[4], argv[5], std::atoi(argv[6]),
                    test::TestServer::Password);

    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s\nUsage: desks_bench [N] [SECONDS] [--operators each] [--pause-server-at S] "
                             "[--kill-server-at S] [--one-desk-seconds S] [--cost-bills B] [--logs DIR]\n",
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
        std::optional<CostResult> cost;
        if (options.costBills > 0)
            cost = bench.runCost(options.costBills);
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
        if (cost)
            held = printCost(*cost, many, options.desks) && held;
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
