/*
 * Runs the same database layer against a live Firebird server shared by the whole suite. It
 * creates and writes over the network, backs up and restores, refuses a truncated backup and a
 * wrong password, and reports a stopped server as a lost connection. The server is started once in
 * SetUpTestSuite. When it cannot be, every test is skipped. The last test stops the server, so the
 * tests that need it running must be declared before it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "db/Schema.h"
#include "db/Services.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/support/TestServer.h"

using namespace velmora;
using namespace velmora::db;

namespace {

// The same layer against a Firebird server, as several cash desks use it.
class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // When unavailable gives a reason, the suite is skipped with it and no server is started,
        // leaving server null.
        if (auto why = test::TestServer::unavailable())
            GTEST_SKIP() << *why;
        server = std::make_unique<test::TestServer>();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override {
        // Skips each test whose suite set-up left no server.
        if (!server)
            GTEST_SKIP();
    }
    static std::unique_ptr<test::TestServer> server;
};
std::unique_ptr<test::TestServer> ServerTest::server;

TEST_F(ServerTest, CreateWriteBackupRestoreOverTheNetwork) {
    const auto settings = server->settings("bar.fdb");
    {
        Database db = Schema::create(settings);
        Transaction tr(db);
        // The Cyrillic name with typographic quotes must survive the backup and restore unchanged.
        exec(tr, "update TBL_SETUP set FLD_NAME = ?", "Бар „Край морето“");
        tr.commit();
    }
    Services(settings).backup(server->dataFile("bar.fbk"));
    auto restored = server->settings("restored.fdb");
    Services(restored).restore(server->dataFile("bar.fbk"), false);
    Database db = Database::attach(restored);
    Transaction tr(db, TransactionKind::LookUp);
    EXPECT_EQ(query1(tr, "select FLD_NAME from TBL_SETUP").get<std::string>("FLD_NAME"), "Бар „Край морето“");

    // The command-line tool reaches the server with the password from its environment.
    const std::string cmd = "VELMORA_DB_PASSWORD='" + std::string(test::TestServer::Password) + "' " +
                            VELMORA_DB_TOOL + " status '" + server->database("restored.fdb") + "' > /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
}

// The server's engine reads a backup on the server itself: one that ends early must not restore.
TEST_F(ServerTest, ARestoreOfABackupCutShortFailsAndDropsWhatItBegan) {
    const auto settings = server->settings("whole.fdb");
    Schema::create(settings);
    Services(settings).backup(server->dataFile("whole.fbk"));
    // Copies the first 100000 bytes of the backup into cut.fbk, a backup that ends early.
    std::ifstream in(server->dataFile("whole.fbk"), std::ios::binary);
    std::string content(100000, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    std::ofstream(server->dataFile("cut.fbk"), std::ios::binary) << content;

    try {
        Services(server->settings("cut.fdb")).restore(server->dataFile("cut.fbk"), false);
        ADD_FAILURE() << "a backup cut short was restored";
    } catch (const Error& e) {
        // The restore must fail with a message saying the backup is incomplete.
        EXPECT_NE(std::string(e.what()).find("the backup is incomplete"), std::string::npos) << e.what();
    }
    // No database file may be left behind by the failed restore.
    EXPECT_FALSE(std::filesystem::exists(server->dataFile("cut.fdb")));
}

TEST_F(ServerTest, WrongPasswordIsRefusedWithTheServersMessage) {
    Schema::create(server->settings("a.fdb"));
    auto wrong = server->settings("a.fdb");
    wrong.password = "not-it";
    try {
        Database::attach(wrong);
        FAIL() << "logged in with a wrong password";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
    }
}

// Declared last: it stops the server the suite shares when the tests run in one process.
TEST_F(ServerTest, LostServerIsReportedAsAConnectionLoss) {
    Database db = Schema::create(server->settings("lost.fdb"));
    Transaction tr(db);
    // The transaction was opened before the stop, so the next query has to go to a server that is
    // gone. Its error must be of kind ConnectionLost.
    server->stop();
    try {
        query1(tr, "select FLD_NAME from TBL_SETUP");
        FAIL() << "read from a stopped server";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::ConnectionLost) << e.what();
    }
}

} // namespace
