#include <gtest/gtest.h>

#include "common/Decimal.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora::test;
using namespace std::chrono_literals;
using velmora::common::Decimal;

// Orvane on a display of its own and a fresh demo restaurant, driven from the keyboard only: the manager
// opens "Доставки", enters a new delivery of three lines (two by code, one through the stock choice),
// chooses the vendor and saves; the goods' quantities rise. The delivery opened again from the list is
// annulled, and the quantities fall back.
TEST(OrvaneE2E, ADeliveryIsEnteredFromTheKeyboardAndAnnulled) {
    if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    const auto quantity = [&](int id) {
        velmora::db::Database database = file.connect();
        velmora::db::Transaction tr(database);
        return velmora::db::query1(tr, "select FLD_QUAN from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 0",
                                   id)
            .get<Decimal>("FLD_QUAN");
    };
    const auto deliveries = [&](int status) {
        velmora::db::Database database = file.connect();
        velmora::db::Transaction tr(database);
        return velmora::db::query1(tr, "select count(*) as N from TBL_IN where FLD_STATUS = ?", status)
            .get<int>("N");
    };
    const Decimal water = quantity(1), soda = quantity(2), cola = quantity(3);
    const int posted = deliveries(0), annulled = deliveries(1); // the demo restaurant's own

    VirtualDisplay display;
    TilloProcess orvane(display, ORVANE_BINARY, "[Firm1]\nDataPath=" + file.folder() + "\nMenu=Демо\n");
    const auto window = display.waitForFocus("^Velmora v2\\.6$", 30s);
    ASSERT_TRUE(window) << "no main window\n" << orvane.log();
    ASSERT_TRUE(
        display.pressUntilFocused({"Escape", "alt+Cyrillic_ef", "Right", "Return"}, TilloProcess::LogInTitle))
        << "\"Файл\", \"Склад\" showed no log-in\n"
        << orvane.log();
    ASSERT_TRUE(orvane.logIn("admin", "admin")) << "the log-in did not close\n" << orvane.log();

    // "Операции", three entries along the menu bar from "Файл": its first entry is "Доставки"; F4 there
    // opens a new delivery with the keyboard in the code column of the first row.
    const auto editor = display.pressUntilFocused(
        {"Escape", "alt+Cyrillic_ef", "Right", "Right", "Right", "Return", "F4"}, "^Доставки$");
    ASSERT_TRUE(editor) << "\"Доставки\", F4 showed no delivery\n" << orvane.log();
    display.type("101"); // 000101: the mineral water
    display.press("Return");
    display.press("Right"); // "Грамаж"
    display.press("Right"); // "Количество"
    display.type("6");
    display.press("Return");
    display.press("Down");
    display.press("Left");
    display.press("Left");
    display.press("Left"); // the code column of the new row
    display.type("102");
    display.press("Return");
    display.press("Right");
    display.press("Right");
    display.type("4");
    display.press("Return");
    display.press("Down");
    display.press("Left");
    display.press("Left");
    const auto choice = display.pressUntilFocused({"space"}, "^Избор на стока$", 3);
    ASSERT_TRUE(choice) << "Space showed no stock choice\n" << orvane.log();
    // The cola by its code in the code filter (before the name): letters of another alphabet typed
    // through the display's keymap may arrive garbled, digits do not.
    display.press("shift+Tab");
    display.type("000103");
    display.press("Tab"); // back to the name, from where the arrows move into the list
    display.press("Down");
    display.press("Return");
    ASSERT_TRUE(display.waitUntilGone(*choice, 10s)) << "no goods chosen\n" << orvane.log();
    display.focus(*editor);
    display.press("Right");
    display.press("Right");
    display.type("3");
    display.press("Return");
    const auto vendors = display.pressUntilFocused({"F9"}, "^Избор контрагент$", 3);
    ASSERT_TRUE(vendors) << "F9 showed no vendor choice\n" << orvane.log();
    display.press("Return");
    ASSERT_TRUE(display.waitUntilGone(*vendors, 10s)) << "no vendor chosen\n" << orvane.log();
    display.focus(*editor);
    display.press("F2"); // "Запис"
    ASSERT_TRUE(display.waitUntilGone(*editor, 10s)) << "the delivery was not saved\n" << orvane.log();
    EXPECT_EQ(deliveries(0), posted + 1);
    EXPECT_EQ(quantity(1), water + Decimal::fromInt(6));
    EXPECT_EQ(quantity(2), soda + Decimal::fromInt(4));
    EXPECT_EQ(quantity(3), cola + Decimal::fromInt(3));

    // F3 opens the delivery the list shows; F8 annuls it; Escape leaves.
    display.focus(*window);
    const auto again = display.pressUntilFocused({"F5", "F3"}, "^Доставки$", 3);
    ASSERT_TRUE(again) << "F3 opened no delivery\n" << orvane.log();
    display.press("F8");
    display.press("Escape");
    ASSERT_TRUE(display.waitUntilGone(*again, 10s)) << "the delivery stayed open\n" << orvane.log();
    EXPECT_EQ(deliveries(0), posted);
    EXPECT_EQ(deliveries(1), annulled + 1);
    EXPECT_EQ(quantity(1), water);
    EXPECT_EQ(quantity(2), soda);
    EXPECT_EQ(quantity(3), cola);
}
