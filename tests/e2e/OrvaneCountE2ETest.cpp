#include <gtest/gtest.h>

#include "common/Decimal.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora::test;
using namespace std::chrono_literals;
using velmora::common::Decimal;

// Orvane on a display of its own and a fresh demo restaurant, driven from the keyboard only: the manager
// opens "Ревизия" under "Операции", starts a count of the drinks group, types three counts (Enter moves to
// the next line's count) and closes it with F2; the counted drinks take the counted quantities and the
// drinks left uncounted are taken as none found.
TEST(OrvaneE2E, AStockCountOfOneGroupIsTypedAndClosedFromTheKeyboard) {
    if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    const auto quantity = [&](int id) {
        velmora::db::Database database = file.connect();
        velmora::db::Transaction tr(database);
        return velmora::db::query1(tr, "select FLD_QUAN from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 0",
                                   id)
            .get<Decimal>("FLD_QUAN");
    };
    const auto counts = [&](const char* sql) {
        velmora::db::Database database = file.connect();
        velmora::db::Transaction tr(database);
        return velmora::db::query1(tr, sql).get<int>("N");
    };

    VirtualDisplay display;
    TilloProcess orvane(display, ORVANE_BINARY, "[Firm1]\nDataPath=" + file.folder() + "\nMenu=Демо\n");
    const auto window = display.waitForFocus("^Velmora v2\\.6$", 30s);
    ASSERT_TRUE(window) << "no main window\n" << orvane.log();
    ASSERT_TRUE(
        display.pressUntilFocused({"Escape", "alt+Cyrillic_ef", "Right", "Return"}, TilloProcess::LogInTitle))
        << "\"Файл\", \"Склад\" showed no log-in\n"
        << orvane.log();
    ASSERT_TRUE(orvane.logIn("admin", "admin")) << "the log-in did not close\n" << orvane.log();

    // "Операции", three entries along the menu bar from "Файл", opens on its first entry; four down is
    // "Ревизия". Once its list is shown, F4 there asks for a new count's selection.
    // A letter the keymap lacks may be lost at its first press (see pressUntilFocused): the way is tried
    // again.
    std::optional<std::string> selection;
    for (int attempt = 0; attempt < 5 && !selection; ++attempt) {
        display.focus(*window);
        for (const char* key : {"Escape", "alt+Cyrillic_ef", "Right", "Right", "Right", "Down", "Down",
                                "Down", "Down", "Return"})
            display.press(key);
        display.focus(*window); // the list shown takes the keyboard from the menu
        selection = display.pressUntilFocused({"Tab", "F4"}, "^Нова ревизия$", 1);
    }
    ASSERT_TRUE(selection) << "\"Ревизия\", F4 showed no selection\n" << orvane.log();
    display.type("Склад"); // the name, where the dialog starts
    for (int i = 0; i < 5; ++i)
        display.press("shift+Tab"); // back over "Мярка", "Описание", "Търговска марка", "Подгрупа" to "Група"
    display.type("НАП");            // "НАПИТКИ"
    const auto count = display.pressUntilFocused({"Return"}, "^Ревизия$", 3);
    ASSERT_TRUE(count) << "\"Намери\" started no count\n" << orvane.log();
    ASSERT_EQ(counts("select count(*) as N from TBL_REVISION where FLD_STATUS = 2"), 1);
    ASSERT_EQ(counts("select count(distinct s.FLD_GROUP) as N from TBL_REVITEMS i join TBL_STOKI s on "
                     "s.FLD_ID = i.FLD_STOCK_ID and s.FLD_RECIPE = 0"),
              1);

    // The first line's count is open: water, soda and cola in code order.
    for (const char* typed : {"20", "22", "23.5"}) {
        display.type(typed);
        display.press("Return");
    }
    display.press("F2"); // "Запис"
    ASSERT_TRUE(display.waitUntilGone(*count, 10s)) << "the count was not closed\n" << orvane.log();
    EXPECT_EQ(counts("select count(*) as N from TBL_REVISION where FLD_STATUS = 0"), 1);
    EXPECT_EQ(quantity(1), Decimal::fromInt(20));
    EXPECT_EQ(quantity(2), Decimal::fromInt(22));
    EXPECT_EQ(quantity(3), Decimal::fromString("23.5"));
    EXPECT_EQ(quantity(7), Decimal()); // a beer of the same group, not counted
}
