#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/wait.h>

#include "db/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"
#include "tests/support/TilloProcess.h"

using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// How long a window may take to appear on a loaded machine; the program's end is held to 5 s.
constexpr auto Appear = 30s;
constexpr auto EndWithin = 5s;

// The real tillo program on a display of its own and a fresh demo restaurant.
class TilloOnADisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = VirtualDisplay::unavailable())
            GTEST_SKIP() << *why;
        display = std::make_unique<VirtualDisplay>();
        tillo = std::make_unique<TilloProcess>(*display, TILLO_BINARY, TilloProcess::demoIni(file.folder()));
    }

    // Tillo ends on the signal within the time, as closing it would: exit status 0.
    void expectCleanEndOn(int signal) {
        tillo->signal(signal);
        const auto status = tillo->waitForExit(EndWithin);
        ASSERT_TRUE(status) << "still running " << EndWithin.count() << " s after " << strsignal(signal)
                            << "\n" << tillo->log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << TilloProcess::describe(*status) << " on " << strsignal(signal) << "\n"
            << tillo->log();
    }

    // Logs in, opens table 5 for guest 1, rings three soups and presses F12. With a bill open F12
    // first says so, which shows that every key before it has been handled and the bill is open;
    // then it asks whether to end. The question's window, or nothing (the failure is reported).
    std::optional<std::string> ringABillAndAskToEnd(const std::string& codes = "3*12+") {
        if (!tillo->logIn("9", "9999")) {
            ADD_FAILURE() << "no log-in\n" << tillo->log();
            return std::nullopt;
        }
        display->type("5");
        display->press("Return");
        display->type("1");
        display->press("Return");
        display->type(codes);
        const auto before = display->windows("^Tillo$");
        display->press("F12");
        const auto notice = display->waitForFocus("^Tillo$", Appear, before);
        if (!notice) {
            ADD_FAILURE() << "F12 showed no open-bill message\n" << tillo->log();
            return std::nullopt;
        }
        display->press("Return");
        const auto question = display->waitForFocus("^Потвърждение$", Appear);
        if (!question)
            ADD_FAILURE() << "F12 asked nothing\n" << tillo->log();
        return question;
    }

    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<TilloProcess> tillo;
};

// SIGTERM (shutdown, a service manager), SIGINT, SIGHUP.
class TilloStopSignal : public TilloOnADisplay, public ::testing::WithParamInterface<int> {};

TEST_P(TilloStopSignal, EndsCleanlyAtTheRegisterWithABillOpen) {
    const auto question = ringABillAndAskToEnd();
    ASSERT_TRUE(question);
    display->press("Escape"); // No: the register goes on with the bill
    ASSERT_TRUE(display->waitUntilGone(*question, Appear));
    expectCleanEndOn(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, TilloStopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The dialog's own event loop is left too, and the program does not go on to the register.
TEST_F(TilloOnADisplay, EndsCleanlyOnSigtermWhileTheLogInDialogIsUp) {
    ASSERT_TRUE(display->waitForFocus(TilloProcess::LogInTitle, Appear)) << tillo->log();
    expectCleanEndOn(SIGTERM);
}

// A question in the middle of a command is answered as Esc would; the command ends, then Tillo.
TEST_F(TilloOnADisplay, EndsCleanlyOnSigtermWhileAQuestionIsUp) {
    ASSERT_TRUE(ringABillAndAskToEnd());
    expectCleanEndOn(SIGTERM);
}

// A desk killed with three lines rung and not sent: started again on the same desk, it offers them
// back when the table is opened, and they reach the database with the next TL.
TEST_F(TilloOnADisplay, LinesRungBeforeAKillAreOfferedBackAfterARestart) {
    TempDir desk;
    tillo = std::make_unique<TilloProcess>(*display, TILLO_BINARY, TilloProcess::demoIni(file.folder()),
                                           desk.path().string());
    const auto question = ringABillAndAskToEnd("12+1+2+");
    ASSERT_TRUE(question);
    display->press("Escape");
    ASSERT_TRUE(display->waitUntilGone(*question, Appear));
    tillo->signal(SIGKILL);
    ASSERT_TRUE(tillo->waitForExit(EndWithin));

    tillo = std::make_unique<TilloProcess>(*display, TILLO_BINARY, TilloProcess::demoIni(file.folder()),
                                           desk.path().string());
    ASSERT_TRUE(tillo->logIn("9", "9999")) << tillo->log();
    display->type("5");
    display->press("Return");
    display->type("1");
    display->press("Return");
    const auto offer = display->waitForFocus("^Неизпратени редове$", Appear);
    ASSERT_TRUE(offer) << "nothing offered\n" << tillo->log();
    display->press("Return"); // Yes
    ASSERT_TRUE(display->waitUntilGone(*offer, Appear));
    display->press("Return"); // TL: the kitchen order goes, the log-in comes back
    ASSERT_TRUE(display->waitForFocus(TilloProcess::LogInTitle, Appear)) << tillo->log();

    velmora::db::Database db = file.connect();
    velmora::db::Transaction tr(db, velmora::db::TransactionKind::LookUp);
    EXPECT_EQ(velmora::db::query1(tr, "select count(*) as N from tbl_rorderitems where fld_table = 5").get<int>("N"), 3);
}

// A stop signal while the desk offers the lines a killed run left is nobody's "No": they are offered
// again at the next start, and reach the database when taken then.
TEST_F(TilloOnADisplay, ASigtermWhileUnsentLinesAreOfferedKeepsThem) {
    TempDir desk;
    tillo = std::make_unique<TilloProcess>(*display, TILLO_BINARY, TilloProcess::demoIni(file.folder()),
                                           desk.path().string());
    const auto question = ringABillAndAskToEnd("12+1+2+");
    ASSERT_TRUE(question);
    display->press("Escape");
    ASSERT_TRUE(display->waitUntilGone(*question, Appear));
    tillo->signal(SIGKILL);
    ASSERT_TRUE(tillo->waitForExit(EndWithin));

    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped while asked" : "started again");
        tillo = std::make_unique<TilloProcess>(*display, TILLO_BINARY, TilloProcess::demoIni(file.folder()),
                                               desk.path().string());
        ASSERT_TRUE(tillo->logIn("9", "9999")) << tillo->log();
        display->type("5");
        display->press("Return");
        display->type("1");
        display->press("Return");
        const auto offer = display->waitForFocus("^Неизпратени редове$", Appear);
        ASSERT_TRUE(offer) << "nothing offered\n" << tillo->log();
        if (stop) {
            expectCleanEndOn(SIGTERM);
            continue;
        }
        display->press("Return"); // Yes
        ASSERT_TRUE(display->waitUntilGone(*offer, Appear));
        display->press("Return"); // TL
        ASSERT_TRUE(display->waitForFocus(TilloProcess::LogInTitle, Appear)) << tillo->log();
    }
    velmora::db::Database db = file.connect();
    velmora::db::Transaction tr(db, velmora::db::TransactionKind::LookUp);
    EXPECT_EQ(velmora::db::query1(tr, "select count(*) as N from tbl_rorderitems where fld_table = 5").get<int>("N"), 3);
}

// The restaurant's server stopped and started while Tillo runs: a failed TL is shown and keeps the
// bill, and the next TL, once the server is back, connects again and stores it.
TEST_F(TilloOnADisplay, TheServerRestartedWhileTilloRunsNeedsNoRestart) {
    if (auto why = TestServer::unavailable())
        GTEST_SKIP() << *why;
    TestServer server;
    std::filesystem::copy_file(file.folder() + "orvane.gdb", server.dataFile("orvane.gdb"));
    tillo = std::make_unique<TilloProcess>(*display, TILLO_BINARY,
                                           TilloProcess::demoIni(server.database("")) + "[Database]\nUser=SYSDBA\nPassword=" +
                                               TestServer::Password + "\n");
    const auto question = ringABillAndAskToEnd("12+1+");
    ASSERT_TRUE(question);
    display->press("Escape");
    ASSERT_TRUE(display->waitUntilGone(*question, Appear));

    server.stop();
    const auto before = display->windows("^Tillo$");
    display->press("Return"); // TL fails: the operator is told, the bill stays
    const auto failure = display->waitForFocus("^Tillo$", Appear, before);
    ASSERT_TRUE(failure) << "no message\n" << tillo->log();
    display->press("Return");
    ASSERT_TRUE(display->waitUntilGone(*failure, Appear));

    server.start();
    display->press("Return"); // TL again: stored, and the log-in comes back
    ASSERT_TRUE(display->waitForFocus(TilloProcess::LogInTitle, Appear)) << tillo->log();
    velmora::db::Database db = velmora::db::Database::attach(server.settings("orvane.gdb"));
    velmora::db::Transaction tr(db, velmora::db::TransactionKind::LookUp);
    EXPECT_EQ(velmora::db::query1(tr, "select count(*) as N from tbl_rorderitems where fld_table = 5").get<int>("N"), 2);
    EXPECT_FALSE(tillo->waitForExit(std::chrono::milliseconds(0))) << "Tillo ended\n" << tillo->log();
}

} // namespace
