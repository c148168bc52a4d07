#include <gtest/gtest.h>

#include <filesystem>

#include "tests/pos/RegisterFixture.h"
#include "tests/support/TestServer.h"

using namespace velmora;
using namespace velmora::test;

namespace {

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

} // namespace
