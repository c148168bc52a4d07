#include <gtest/gtest.h>

#include <sys/wait.h>

#include "db/Services.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// Both programs with the database open, logged in, when their X display dies: each ends by itself with
// an exit status, never by a signal (the engine's shutdown crashed under Qt's exit), and the database
// the engine validates afterwards has no problem and still takes work.
TEST(DisplayLostE2E, BothProgramsEndWithoutASignalAndTheDatabaseStaysSound) {
    if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    {
        VirtualDisplay display;
        TilloProcess tillo(display, TILLO_BINARY, TilloProcess::demoIni(file.folder()));
        ASSERT_TRUE(tillo.logIn("9", "9999")) << tillo.log();
        display.goAway();
        const auto status = tillo.waitForExit(30s);
        ASSERT_TRUE(status) << "Tillo still runs without its display\n" << tillo.log();
        EXPECT_TRUE(WIFEXITED(*status)) << "Tillo " << TilloProcess::describe(*status) << "\n" << tillo.log();
    }
    {
        VirtualDisplay display;
        TilloProcess orvane(display, ORVANE_BINARY, "[Firm1]\nDataPath=" + file.folder() + "\nMenu=Демо\n");
        ASSERT_TRUE(display.waitForFocus("^Velmora v2\\.6$", 30s)) << "no main window\n" << orvane.log();
        ASSERT_TRUE(display.pressUntilFocused({"Escape", "alt+Cyrillic_ef", "Right", "Return"},
                                              TilloProcess::LogInTitle))
            << "\"Файл\", \"Склад\" showed no log-in\n"
            << orvane.log();
        ASSERT_TRUE(orvane.logIn("admin", "admin")) << orvane.log();
        display.goAway();
        const auto status = orvane.waitForExit(30s);
        ASSERT_TRUE(status) << "Orvane still runs without its display\n" << orvane.log();
        EXPECT_TRUE(WIFEXITED(*status)) << "Orvane " << TilloProcess::describe(*status) << "\n"
                                        << orvane.log();
    }
    // The engine's validation names what it checks; a table or an index with faults says "ERRORS found".
    std::vector<std::string> problems;
    db::Services(file.settings()).validate([&](const std::string& line) {
        if (line.find("ERRORS found") != std::string::npos) problems.push_back(line);
    });
    EXPECT_TRUE(problems.empty()) << problems.front();
    db::Database database = file.connect();
    db::Transaction tr(database);
    db::exec(tr, "update TBL_STOKI set FLD_NAME = FLD_NAME where FLD_ID > 0");
    tr.commit();
}

} // namespace
