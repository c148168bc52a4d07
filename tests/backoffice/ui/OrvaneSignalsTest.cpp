#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <sys/wait.h>

#include "common/Password.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// The real orvane program on a display of its own, its settings pointing at a fresh demo restaurant.
// (The support's process class starts any of our programs with --ini.)
class OrvaneStopSignal : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (auto why = VirtualDisplay::unavailable())
            GTEST_SKIP() << *why;
        // A manager whose password is still in the old form: a log-in stores it hashed, which shows it worked.
        {
            velmora::db::Database database = file.connect();
            velmora::db::Transaction tr(database);
            velmora::db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_PASSWORD, "
                                  "FLD_RIGHTS) values (0, 0, 'Управител', 'BOSS', ?, ?)",
                              velmora::common::legacyScramble("boss1"), std::string(16, '$'));
            tr.commit();
        }
        display = std::make_unique<VirtualDisplay>();
        orvane = std::make_unique<TilloProcess>(*display, ORVANE_BINARY,
                                                "[Firm1]\nDataPath=" + file.folder() + "\nMenu=Демо\n");
    }

    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<TilloProcess> orvane;
};

} // namespace

// SIGTERM (shutdown, a service manager), SIGINT, SIGHUP: the program ends without its exit question,
// as closing it would, with exit status 0; here with a manager logged in from the keyboard ("Файл",
// "Склад", the firm), the connection open.
TEST_P(OrvaneStopSignal, EndsCleanlyWithAManagerLoggedIn) {
    ASSERT_TRUE(display->waitForFocus("^Velmora v2\\.6$", 30s)) << "no main window\n" << orvane->log();
    const bool shown =
        display->pressUntilFocused({"Escape", "alt+Cyrillic_ef", "Right", "Return"}, TilloProcess::LogInTitle)
            .has_value();
    ASSERT_TRUE(shown) << "\"Файл\", \"Склад\" showed no log-in\n" << orvane->log();
    ASSERT_TRUE(orvane->logIn("boss", "boss1")) << "no log-in dialog\n" << orvane->log();
    {
        velmora::db::Database database = file.connect();
        velmora::db::Transaction tr(database);
        EXPECT_TRUE(velmora::db::query1(tr, "select FLD_PASSWORD from TBL_USERS where FLD_SNAME = 'BOSS'")
                        .get<std::string>("FLD_PASSWORD")
                        .starts_with("$argon2id$"))
            << "not logged in\n" << orvane->log();
    }
    orvane->signal(GetParam());
    const auto status = orvane->waitForExit(5s);
    ASSERT_TRUE(status) << "still running 5 s after " << strsignal(GetParam()) << "\n" << orvane->log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << TilloProcess::describe(*status) << "\n" << orvane->log();
}

INSTANTIATE_TEST_SUITE_P(Signals, OrvaneStopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });
