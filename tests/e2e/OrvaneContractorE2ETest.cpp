#include <gtest/gtest.h>

#include <sys/wait.h>

#include "db/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora::test;
using namespace std::chrono_literals;

// Orvane on a display of its own and a fresh demo restaurant, driven from the keyboard only, as a
// manager without a mouse would: log in ("Файл", "Склад", the firm), open the nomenclature (its first
// page is the contractors), add a contractor, leave the program through "Файл", "Изход" and its
// question. The database then holds the contractor.
TEST(OrvaneE2E, AManagerAddsAContractorFromTheKeyboard) {
    if (auto why = VirtualDisplay::unavailable())
        GTEST_SKIP() << *why;
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    const auto count = [&](const char* name) {
        velmora::db::Database database = file.connect();
        velmora::db::Transaction tr(database);
        return velmora::db::query1(tr, "select count(*) as N from TBL_CONTR where FLD_NAME = ? and FLD_VATNUM = ?",
                                   std::string(name), std::string("204512345"))
            .get<int>("N");
    };
    ASSERT_EQ(count("Bar Supply 42"), 0);

    VirtualDisplay display;
    TilloProcess orvane(display, ORVANE_BINARY, "[Firm1]\nDataPath=" + file.folder() + "\nMenu=Демо\n");
    const auto window = display.waitForFocus("^Velmora v2\\.6$", 30s);
    ASSERT_TRUE(window) << "no main window\n" << orvane.log();
    ASSERT_TRUE(display.pressUntilFocused({"Escape", "alt+Cyrillic_ef", "Right", "Return"}, TilloProcess::LogInTitle))
        << "\"Файл\", \"Склад\" showed no log-in\n" << orvane.log();
    ASSERT_TRUE(orvane.logIn("admin", "admin")) << "the log-in did not close\n" << orvane.log();

    // "Номенклатура", five entries along the menu bar from "Файл", opens on the contractors with the
    // keyboard on its tabs, "Нов" two steps on. Choosing the module shown again only gives its tabs the
    // keyboard back, so a misread press is made again.
    const auto editor = display.pressUntilFocused(
        {"Escape", "alt+Cyrillic_ef", "Right", "Right", "Right", "Right", "Right", "Return", "Tab", "Tab", "space"},
        "^Контрагент$");
    ASSERT_TRUE(editor) << "\"Номенклатура\", \"Нов\" showed no contractor\n" << orvane.log();
    display.type("Bar Supply 42"); // the name, the first field
    display.press("Tab");          // the kind: a supplier, as it is
    display.press("Tab");
    display.type("204512345"); // the tax number
    display.press("Return");   // "Запис"
    ASSERT_TRUE(display.waitUntilGone(*editor, 10s)) << "the contractor was not saved\n" << orvane.log();
    display.focus(*window);

    const auto question =
        display.pressUntilFocused({"Escape", "alt+Cyrillic_ef", "Down", "Return"}, "^Потвърждение$");
    ASSERT_TRUE(question) << "\"Файл\", \"Изход\" asked nothing\n" << orvane.log();
    display.press("Return"); // Yes
    const auto status = orvane.waitForExit(10s);
    ASSERT_TRUE(status) << "still running after its exit\n" << orvane.log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << TilloProcess::describe(*status) << "\n" << orvane.log();

    EXPECT_EQ(count("Bar Supply 42"), 1);
}
