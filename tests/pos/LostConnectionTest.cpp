#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/pos/RegisterFixture.h"
#include "tests/support/TestServer.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Between the desk and the server: passes everything, until told to let the next request through
// and then drop the connections before the server's answer reaches the desk — a cable pulled at
// the very moment a commit is done on the server.
class AnswerCuttingProxy {
public:
    explicit AnswerCuttingProxy(int serverPort) : m_serverPort(serverPort) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listen, 8) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the proxy cannot listen");
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~AnswerCuttingProxy() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        m_acceptor.join(); // no pump is started after this
        dropAll();
        for (auto& t : m_pumps)
            t.join();
        close(m_listen);
    }
    int port() const { return m_port; }
    void cutAfterNextRequest() { m_cut = true; }

private:
    void acceptLoop() {
        while (!m_stop) {
            const int desk = accept(m_listen, nullptr, nullptr);
            if (desk < 0)
                return;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(m_serverPort));
            if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(desk);
                close(server);
                continue;
            }
            std::lock_guard lock(m_mutex);
            m_open.push_back(desk);
            m_open.push_back(server);
            m_pumps.emplace_back([this, desk, server] { pump(desk, server); });
        }
    }
    void pump(int desk, int server) {
        char buffer[65536];
        pollfd fds[] = {{desk, POLLIN, 0}, {server, POLLIN, 0}};
        bool cutting = false;
        for (int waited = 0; poll(fds, 2, 100) >= 0;) {
            if (cutting && (fds[1].revents != 0 || (waited += 100) >= 2000)) {
                // The server has answered (or had its time): what it was sent is done.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                dropAll();
                return;
            }
            const int from = fds[0].revents != 0 ? desk : fds[1].revents != 0 ? server : -1;
            if (from < 0)
                continue;
            const ssize_t n = read(from, buffer, sizeof buffer);
            // A side the proxy shut down must not end the test process with SIGPIPE.
            if (n <= 0 || send(from == desk ? server : desk, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n)
                return;
            if (from == desk && m_cut.exchange(false))
                cutting = true;
        }
    }
    void dropAll() {
        std::lock_guard lock(m_mutex);
        for (int fd : m_open)
            shutdown(fd, SHUT_RDWR);
    }

    int m_serverPort, m_port = 0, m_listen = -1;
    std::atomic<bool> m_stop{false}, m_cut{false};
    std::mutex m_mutex;
    std::vector<int> m_open;
    std::thread m_acceptor;
    std::vector<std::thread> m_pumps;
};

// A desk on a Firebird server on loopback whose server goes away and comes back while the
// register runs: the bill on the screen stays, the operator is told, the next command connects
// again.
class LostConnectionTest : public RegisterTest {
protected:
    std::unique_ptr<TestServer> server;

    void SetUp() override {
        if (auto why = TestServer::unavailable())
            GTEST_SKIP() << *why;
        server = std::make_unique<TestServer>();
        std::filesystem::copy_file(file.folder() + "orvane.gdb", server->dataFile("orvane.gdb"));
    }
    PosSettings settings(const std::string& ini) override {
        PosSettings s = demoSettings(file, ini);
        s.dataPath = server->database("");
        s.dbUser = "SYSDBA";
        s.dbPassword = TestServer::Password;
        return s;
    }
    int storedLines() {
        db::Database db = db::Database::attach(server->settings("orvane.gdb"));
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return db::query1(tr, "select count(*) as N from tbl_rorderitems").get<int>("N");
    }
};

TEST_F(LostConnectionTest, TheBillStaysAndTheNextCommandConnectsAgain) {
    startAs("9", "9999");
    type("5\n1\n12+1+");
    ASSERT_EQ(bill().lines.size(), 2u);

    server->stop();
    type("11+"); // a code that is not on the bill: its look-up needs the server
    EXPECT_EQ(screen().info, "НЯМА ВРЪЗКА С БАЗАТА ДАННИ!");
    EXPECT_EQ(screen().code.text, "");
    const auto sent = desk->session.commands().sendOrder(bill(), desk->session.currentOperator());
    EXPECT_EQ(sent.failure, pos::Failure::ConnectionLost);
    EXPECT_NE(sent.message.find("Няма връзка с базата данни"), std::string::npos) << sent.message;
    EXPECT_EQ(bill().lines.size(), 2u);
    EXPECT_EQ(bill().total, dec("11.4"));

    server->start();
    type("11+");
    EXPECT_EQ(screen().info, "");
    ASSERT_EQ(bill().lines.size(), 3u);
    prompter.logIns = {{"9", "9999"}};
    reg->pressTL();
    EXPECT_EQ(storedLines(), 3);
}

TEST_F(LostConnectionTest, AServerRestartedBetweenCommandsIsNotNoticedByTheOperator) {
    startAs("9", "9999");
    type("6\n1\n12+");
    server->stop();
    server->start();
    prompter.logIns = {{"9", "9999"}};
    reg->pressTL(); // the old connection is dead: connected again and stored in one go
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    EXPECT_EQ(storedLines(), 1);
}

TEST_F(LostConnectionTest, AKitchenOrderWhoseCommitLostItsAnswerIsNotSentTwice) {
    AnswerCuttingProxy proxy(server->port());
    PosSettings s = settings("");
    s.dataPath = "127.0.0.1/" + std::to_string(proxy.port()) + ":" + server->dataFile("");
    Desk desk(s);
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    auto& bill = desk.session.bill();
    desk.open(5, 1);
    ASSERT_TRUE(bill.sell(12, dec("1"), Decimal()));
    ASSERT_TRUE(bill.sell(1, dec("1"), Decimal()));
    // The kitchen order is written; the next request is its commit, whose answer never comes.
    desk.session.commands().onStoring = [&](const pos::TBon&) { proxy.cutAfterNextRequest(); };
    const auto& op = desk.session.currentOperator();
    desk.session.commands().sendOrder(bill, op);
    desk.session.commands().onStoring = nullptr;
    // Whether the commit went through or not, the operator presses again, twice.
    for (int press = 0; press < 2; ++press)
        desk.session.commands().sendOrder(bill, op);
    EXPECT_EQ(storedLines(), 2);
    ASSERT_TRUE(desk.session.commands().closeWithReceipt(bill, op).ok());
    db::Database db = db::Database::attach(server->settings("orvane.gdb"));
    db::Transaction tr(db, db::TransactionKind::LookUp);
    EXPECT_EQ(db::query1(tr, "select sum(fld_total) as T from tbl_bon").get<Decimal>("T"), dec("11.4"));
}

} // namespace

namespace {

// A fiscal printer that prints every receipt, counts them, and can stop the server while it prints.
struct CountingReceipts : pos::Receipts {
    int printed = 0;
    std::function<void()> whilePrinting;
    pos::ReceiptResult printFiscalReceipt(const pos::TBon&, const pos::Operator&) override {
        ++printed;
        if (auto during = std::exchange(whilePrinting, nullptr))
            during();
        return {pos::ReceiptOutcome::Printed, {}};
    }
    void printGuestBill(const pos::TBon&, const pos::Operator&, bool) override {}
};

// The receipt came out, then the database went away before the bill was stored: F10 pressed again on
// the same bill stores it without a second receipt.
TEST_F(LostConnectionTest, AReceiptPrintedBeforeTheDatabaseWentAwayIsNotPrintedAgain) {
    CountingReceipts printer;
    Desk desk(settings(""), &printer);
    auto& session = desk.session;
    ASSERT_TRUE(session.logIn("9", "9999"));
    auto& bill = session.bill();
    desk.open(5, 1);
    ASSERT_TRUE(bill.sell(12, dec("1"), Decimal()));
    ASSERT_TRUE(session.commands().sendOrder(bill, session.currentOperator()).ok());

    printer.whilePrinting = [&] { server->stop(); };
    const auto lost = session.commands().closeWithReceipt(bill, session.currentOperator());
    EXPECT_EQ(lost.failure, pos::Failure::ConnectionLost);
    EXPECT_NE(lost.message.find("бонът няма да се отпечата втори път"), std::string::npos) << lost.message;
    server->start();
    ASSERT_TRUE(session.commands().closeWithReceipt(bill, session.currentOperator()).ok());
    EXPECT_EQ(printer.printed, 1);
    db::Database db = db::Database::attach(server->settings("orvane.gdb"));
    db::Transaction tr(db, db::TransactionKind::LookUp);
    const auto stored = db::query1(tr, "select count(*) as N, min(fld_fiscal) as F from tbl_bon");
    EXPECT_EQ(stored.get<int>("N"), 1);
    EXPECT_EQ(stored.get<int>("F"), 1);
}

} // namespace
