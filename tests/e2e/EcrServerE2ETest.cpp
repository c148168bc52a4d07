/*
 * Runs the ECR server binary as a child process against a copy of the demo database and a
 * simulated line of registers, then ends it with SIGTERM and checks both what the simulator
 * recorded and what the server logged. Each test writes a settings file that points the server at
 * the database, the simulator's port and a log file. ServerProcess starts the server and reaps it.
 * menuLine and expectedAnswer rebuild, from the database, the answer a register should get. Any
 * database change has to be committed before the server starts, and the exchanges and the log are
 * read only after endWith has reaped the server, so the log is complete.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include "common/Text.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "devices/DatecsFrame.h"
#include "devices/sim/EcrNetworkSim.h"
#include "tests/support/TestDatabase.h"

// posix_spawn passes this to the server, so the server inherits the test's environment.
extern char** environ;

using namespace velmora;
using namespace velmora::test;
using devices::sim::EcrNetworkSim;
using namespace std::chrono_literals;

namespace {

// The program as a process of the test's own, ended by a signal.
class ServerProcess {
public:
    // The argv array must end with nullptr. m_started only records whether posix_spawn returned 0,
    // and each test asserts it before relying on the process.
    explicit ServerProcess(const std::string& iniPath) {
        const char* argv[] = {ECR_SERVER_BINARY, "--ini", iniPath.c_str(), nullptr};
        m_started =
            posix_spawn(&m_pid, ECR_SERVER_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
    }
    // The server is killed and reaped here only if endWith never reaped it, so a test that stops
    // at a failed assertion leaves neither a running server nor a zombie behind.
    ~ServerProcess() {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool started() const { return m_started; }
    // The exit status after the signal, or -1 when the program has not ended within `limit`.
    int endWith(int signal, std::chrono::milliseconds limit) {
        ::kill(m_pid, signal);
        // Polls with WNOHANG every 20 ms instead of blocking in waitpid, so a server that never
        // ends shows up as -1 rather than stalling the test. A death by signal is reported
        // shell-style as 128 plus the signal number: a server killed outright by SIGTERM (15)
        // gives 143, so an expected 0 proves the server ended on its own.
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        // m_ended stays false here, so the destructor still kills the server.
        return -1;
    }

private:
    // Stays -1 until posix_spawn fills it in.
    pid_t m_pid = -1;
    bool m_started = false;
    // Set once waitpid has reaped the process, so it is never signalled or waited for again.
    bool m_ended = false;
};

// Reads the whole file into one string; it is used for the server's log, which is attached to
// failure messages.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct MenuLine {
    std::string name;
    common::Decimal price;
};

// Looks up the line by PLU on menu 1, the menu the settings name as WorkMenu, and reads its name
// and first selling price.
MenuLine menuLine(db::Transaction& tr, const char* code) {
    const db::Row row = db::query1(
        tr, "select FLD_NAME, FLD_SELL_PR1 from TBL_MENU_ITEMS where FLD_MENU_ID = 1 and FLD_PLU = ?",
        std::string(code));
    return {row.get<std::string>("FLD_NAME"), row.get<common::Decimal>("FLD_SELL_PR1")};
}

// The register's answer for a menu line: its name as the register's character set has it, its price.
std::string expectedAnswer(const MenuLine& line, const std::string& code = "0") {
    // Builds "code;name;price;1000.0000;0;0;0;flag;0;", with the price at two decimals and the
    // flag "1" only when a code other than "0" is given. For example, the soup at 4.50 with the
    // default code gives "0;<name>;4.50;1000.0000;0;0;0;0;0;". The name goes through the
    // register's character set and back, so it compares equal to what the register actually
    // receives.
    return common::formatText("%s;%s;%.2f;1000.0000;0;0;0;%s;0;", code,
                              devices::datecs::fromRegisterText(devices::datecs::toRegisterText(line.name)),
                              line.price, code == "0" ? "0" : "1");
}

// velmora-ecr-server on the demo restaurant against four simulated registers for a bounded time: one
// asking, one silent, one sending frames with wrong CRCs, one the settings do not know.
TEST(EcrServerE2E, AnswersTheRegistersFromTheMenuAndEndsOnSigterm) {
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    {
        // A barcode on the cola's deliveries: the barcode query finds the cola's menu line through it.
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "update TBL_INITEMS set FLD_BARCODE = '5449000000996' where FLD_STOCK_ID = 3");
        tr.commit();
    }

    // Cash id "1001" at line address 1. The prefix it puts on its queries is "1001;01;", which the
    // checks below strip.
    EcrNetworkSim::Register bar{"1001", 1, EcrNetworkSim::Behaviour::Answering, {}};
    bar.queries = {EcrNetworkSim::codeQuery(bar, 1),
                   EcrNetworkSim::codeQuery(bar, 12, "2.000"),
                   EcrNetworkSim::codeQuery(bar, 999), // no such code
                   EcrNetworkSim::codeQuery(bar, 26),  // a disabled menu line
                   EcrNetworkSim::barcodeQuery(bar, "5449000000996"),
                   EcrNetworkSim::barcodeQuery(bar, "2000000000000"), // no such barcode
                   EcrNetworkSim::endOfReceipt(bar, 41, 2, "18.30", "20.00", "1.70"),
                   EcrNetworkSim::operation(bar, "118.40", "10")};
    // Never answers a poll. The settings give SilentAfter=2, and the test waits past that so the
    // server logs this register.
    EcrNetworkSim::Register silent{"1002", 2, EcrNetworkSim::Behaviour::Silent, {}};
    EcrNetworkSim::Register noisy{"1003", 3, EcrNetworkSim::Behaviour::BadCrc, {}};
    noisy.queries = {EcrNetworkSim::codeQuery(noisy, 1),
                     EcrNetworkSim::endOfReceipt(noisy, 9, 1, "6.90", "6.90", "0")};
    EcrNetworkSim::Register stranger{"7777", 4, EcrNetworkSim::Behaviour::Answering, {}};
    stranger.queries = {EcrNetworkSim::codeQuery(stranger, 1)};
    EcrNetworkSim line({bar, silent, noisy, stranger});
    // Paces each register's queries on the simulated line.
    line.setQueryInterval(100ms);

    TempDir dir;
    const std::string logPath = dir.file("ecr-server.log");
    {
        std::ofstream ini(dir.file("ecr-server.ini"));
        // WorkMenu=1 matches the FLD_MENU_ID used by menuLine, and Port is the simulator's device
        // path.
        ini << "[Server]\nDataPath=" << file.path() << "\nWorkMenu=1\nSilentAfter=2\nLog=" << logPath
            << "\n[Database]\nUser=" << file.settings().user << "\nPassword=" << file.settings().password
            << "\n[ECR]\nPort=" << line.path() << "\n";
        // Register sections only for addresses 1 to 3.
        for (const auto& r : {bar, silent, noisy})
            ini << "[Register" << r.number << "]\nCashID=" << r.cashId << "\nCashNumber=" << r.number << "\n";
        // The stranger is on the line at address 4, but the settings poll only 1 to 3: it is never asked.
    }
    ServerProcess server(dir.file("ecr-server.ini"));
    ASSERT_TRUE(server.started());

    // Bounded: until the asking register went through its queries twice, or 30 s.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Counts the exchanges of register 1001. The loop waits for two full rounds of its eight
    // queries (16 exchanges) or the 30 s deadline, whichever comes first.
    const auto barExchanges = [&] {
        int n = 0;
        for (const auto& e : line.exchanges())
            n += e.cashId == "1001";
        return n;
    };
    while (barExchanges() < 2 * static_cast<int>(bar.queries.size()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    // Waits 2.5 s, past SilentAfter=2.
    std::this_thread::sleep_for(2500ms); // past SilentAfter, counted from the start
    // An exit status of 0 shows the server handled SIGTERM itself and ended normally.
    EXPECT_EQ(server.endWith(SIGTERM, 10s), 0) << fileText(logPath);
    const std::string log = fileText(logPath);

    db::Database db = file.connect();
    db::Transaction tr(db, db::TransactionKind::LookUp);
    // PLUs 0001 and 0012 are the codes 1 and 12 that the register asks for, and 0063 is the cola
    // found through the barcode set above.
    const MenuLine salad = menuLine(tr, "0001"), soup = menuLine(tr, "0012"), cola = menuLine(tr, "0063");
    int answered = 0, refused = 0, taken = 0, rejected = 0;
    for (const auto& e : line.exchanges()) {
        SCOPED_TRACE(EcrNetworkSim::describe(e));
        // Every exchange from the register with bad CRCs must be Rejected. These are counted
        // separately and kept out of the checks below.
        if (e.cashId == "1003") {
            EXPECT_EQ(e.outcome, EcrNetworkSim::Outcome::Rejected);
            ++rejected;
            continue;
        }
        // Stops at the first exchange from any register other than 1001, so the silent register
        // and the one missing from the settings must produce none.
        ASSERT_EQ(e.cashId, "1001") << "only the registers polled speak";
        // Drops the 8-character prefix "1001;01;". For example, "1001;01;1;12;;2.000;" leaves
        // "1;12;;2.000;", where a leading 1 is a code query and 7 a barcode query.
        const std::string query = e.query.substr(8);
        if (query == "1;1;;;")
            EXPECT_EQ(e.answer, expectedAnswer(salad));
        else if (query == "1;12;;2.000;")
            EXPECT_EQ(e.answer, expectedAnswer(soup));
        else if (query == "7;5449000000996;;;")
            EXPECT_EQ(e.answer, expectedAnswer(cola, "0063"));
        else if (query == "1;999;;;" || query == "1;26;;;" || query == "7;2000000000000;;;")
            EXPECT_EQ(e.outcome, EcrNetworkSim::Outcome::Refused);
        else
            EXPECT_EQ(e.outcome, EcrNetworkSim::Outcome::Taken);
        // Over at least two rounds: three answered queries give 6, the three with no article give
        // 6 refusals, and the receipt end and the operation report give 4 taken.
        answered += e.outcome == EcrNetworkSim::Outcome::Answered;
        refused += e.outcome == EcrNetworkSim::Outcome::Refused;
        taken += e.outcome == EcrNetworkSim::Outcome::Taken;
    }
    EXPECT_GE(answered, 6);
    EXPECT_GE(refused, 6);
    EXPECT_GE(taken, 4);
    // Each of the bad-CRC register's two queries is rejected at least once.
    EXPECT_GE(rejected, 2);

    // The server logs the code padded to six digits, the quantity with three decimals and the menu
    // line it found.
    EXPECT_NE(log.find("register 1001 (01): article 000012 x2.000 -> 0012 Пилешка супа 4.50"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("register 1001 (01): article 000999 x1.000 -> not found"), std::string::npos) << log;
    // Fields 9 and 11 to 13 carry the receipt number and the three amounts passed to endOfReceipt.
    EXPECT_NE(
        log.find("register 1001 (01): receipt ended: fields 4=0 5=2 9=000041 10= 11=18.30 12=20.00 13=1.70"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("register 1001 (01): operation report: total 118.40, percent 10"), std::string::npos)
        << log;
    EXPECT_NE(log.find("register 1002 (02) has sent nothing readable"), std::string::npos) << log;
    // The bad-CRC frame is reported by the address polled, because a frame that fails its CRC is
    // not trusted to name its register.
    EXPECT_NE(log.find("a frame with a wrong CRC after register 03 was polled"), std::string::npos) << log;
    EXPECT_EQ(log.find("register 1003 (03):"), std::string::npos) << "nothing acted on from the bad frames\n"
                                                                  << log;
    // Shows the server took the SIGTERM path of its own.
    EXPECT_NE(log.find("ending on Terminated"), std::string::npos) << log;
}

// What a hostile line does to the program: a frame cut short and noise holding a frame start while the
// only register waits for its address, then queries carrying no article (a code of 23 digits, a barcode
// longer than deliveries keep, an empty barcode) or no quantity (1e308, NaN). Each is refused and logged
// for what it was; polling goes on and the register's good queries are answered throughout.
TEST(EcrServerE2E, ANoisyLineAndHostileQueriesAreRefusedAndPollingGoesOn) {
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    EcrNetworkSim::Register bar{"1001", 1, EcrNetworkSim::Behaviour::Answering, {}};
    bar.queries = {EcrNetworkSim::codeQuery(bar, 1),
                   "1001;01;1;12345678901234567890123;;;",
                   EcrNetworkSim::barcodeQuery(bar, "123456789012345678901"),
                   EcrNetworkSim::barcodeQuery(bar, ""),
                   EcrNetworkSim::codeQuery(bar, 1, "1e308"),
                   EcrNetworkSim::codeQuery(bar, 1, "NaN")};
    // A single register, with queries paced at 50 ms.
    EcrNetworkSim line({bar});
    line.setQueryInterval(50ms);

    TempDir dir;
    const std::string logPath = dir.file("ecr-server.log");
    {
        std::ofstream ini(dir.file("ecr-server.ini"));
        ini << "[Server]\nDataPath=" << file.path() << "\nWorkMenu=1\nSilentAfter=0\nLog=" << logPath
            << "\n[Database]\nUser=" << file.settings().user << "\nPassword=" << file.settings().password
            << "\n[ECR]\nPort=" << line.path() << "\n[Register1]\nCashID=1001\nCashNumber=1\n";
    }
    ServerProcess server(dir.file("ecr-server.ini"));
    ASSERT_TRUE(server.started());

    // Counts Answered exchanges only from index `from` on, so each wait sees only what happened
    // after a given point.
    const auto answeredSince = [&](std::size_t from) {
        const auto all = line.exchanges();
        int n = 0;
        for (std::size_t i = from; i < all.size(); ++i)
            n += all[i].outcome == EcrNetworkSim::Outcome::Answered;
        return n;
    };
    // Polls every 50 ms for up to 30 s and returns the final check, so a condition met right at
    // the deadline still counts.
    const auto waitFor = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        return done();
    };
    // The first answer arrives before any noise is injected, so the noise lands on a poll loop
    // that is already running.
    ASSERT_TRUE(waitFor([&] { return answeredSince(0) >= 1; })) << fileText(logPath);
    // The second string gives its length of 7 explicitly, so all seven bytes are sent.
    for (const std::string& noise :
         {std::string("\x0A") + "1001;01;1;1", std::string("\x91\x0A\x37\x22\xC4\x0A\x55", 7)}) {
        ASSERT_TRUE(line.inject(noise));
        // Records the count after the injection and then demands two fresh answers, which shows
        // polling resumed after that noise.
        const std::size_t from = line.exchanges().size();
        EXPECT_TRUE(waitFor([&] { return answeredSince(from) >= 2; })) << "polling stopped\n"
                                                                       << fileText(logPath);
    }
    EXPECT_EQ(server.endWith(SIGTERM, 10s), 0) << fileText(logPath);
    const std::string log = fileText(logPath);

    for (const auto& e : line.exchanges()) {
        SCOPED_TRACE(EcrNetworkSim::describe(e));
        // Only the first query, the one good code query, may be answered. Rejected is accepted for
        // it as well, and every hostile query must go unanswered.
        if (e.query == bar.queries[0])
            EXPECT_TRUE(e.outcome == EcrNetworkSim::Outcome::Answered ||
                        e.outcome == EcrNetworkSim::Outcome::Rejected);
        else
            EXPECT_NE(e.outcome, EcrNetworkSim::Outcome::Answered);
    }
    // "did not end within" is logged for the cut-short frame. The quantities appear upper-cased in
    // the refusals.
    for (const char* expected :
         {"did not end within",
          "query refused: code \"12345678901234567890123\" is not a code of up to six digits",
          "barcode 123456789012345678901 is longer than 20 characters: query refused",
          "query refused: empty barcode", "query refused: quantity \"1E308\" is not a number",
          "query refused: quantity \"NAN\" is not a number"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    EXPECT_EQ(log.find("-00001"), std::string::npos) << log;
    // These are database error texts, so their absence shows no hostile value reached a statement.
    EXPECT_EQ(log.find("Dynamic SQL Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("arithmetic exception"), std::string::npos) << log;
}

} // namespace
