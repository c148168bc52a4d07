#include <gtest/gtest.h>

#include "db/ErrorWords.h"
#include "pos/core/CommandResult.h"
#include "tests/pos/RegisterFixture.h"

#include <cerrno>
#include <ibase.h>
#include <iberror.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Settings that leave the register unable to sell are said at the start: MAXQUAN not above 0 refuses
// every quantity, a WorkMenu without lines makes every code a missing article.
TEST(StartUpWarnings, SettingsThatLeaveNothingToSellAreSaid) {
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "insert into TBL_MENU (FLD_ID, FLD_NAME) values (9, 'Празно меню')");
        tr.commit();
    }
    const struct {
        const char* name;
        int workMenu;
        int maxQuan;
        std::vector<std::string> warnings;
    } cases[] = {
        {"the demo menu and the default", 1, 15, {}},
        {"a menu that does not exist",
         77,
         15,
         {"Меню 77 (WorkMenu в tillo.ini) не съществува: всеки код ще бъде „ЛИПСВАЩ АРТИКУЛ!“. Задайте "
          "номера на "
          "работното меню."}},
        {"a menu without lines",
         9,
         15,
         {"Меню 9 „Празно меню“ (WorkMenu в tillo.ini) няма нито един разрешен артикул: всеки код ще бъде "
          "„ЛИПСВАЩ АРТИКУЛ!“."}},
        {"MAXQUAN 0",
         1,
         0,
         {"MAXQUAN в tillo.ini е 0: касата няма да приеме нито едно количество. Задайте най-голямото "
          "количество, "
          "което се приема (обикновено 15)."}},
        {"both",
         77,
         -3,
         {"MAXQUAN в tillo.ini е -3: касата няма да приеме нито едно количество. Задайте най-голямото "
          "количество, "
          "което се приема (обикновено 15).",
          "Меню 77 (WorkMenu в tillo.ini) не съществува: всеки код ще бъде „ЛИПСВАЩ АРТИКУЛ!“. Задайте "
          "номера на "
          "работното меню."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PosSettings settings = demoSettings(file);
        settings.workMenu = c.workMenu;
        settings.maxQuan = c.maxQuan;
        Desk desk(settings);
        EXPECT_EQ(desk.session.startUpWarnings(), c.warnings);
    }
}

// What the database cannot keep, met when a bill is closed (F10 with a receipt, F2 without), is told in
// words naming the cause, never in the engine's text; the bill stays on the screen and nothing is stored.
class RegisterErrorsTest : public RegisterTest {};

TEST_F(RegisterErrorsTest, WhatTheDatabaseCannotKeepIsToldInWordsAndTheBillStays) {
    const struct {
        const char* name;
        std::string ini;
        bool hugeTurnover;
        pos::FunctionKey key;
        const char* words;
    } cases[] = {
        {"an emoji in the register's serial, F10", "[FP]\nECRID=K\xF0\x9F\x98\x80\n", false,
         pos::FunctionKey::Close, "Текстът съдържа знак, който базата данни не може да запази"},
        {"an emoji in the register's serial, F2", "[FP]\nECRID=K\xF0\x9F\x98\x80\n", false,
         pos::FunctionKey::CloseNoReceipt, "Текстът съдържа знак, който базата данни не може да запази"},
        {"a turnover at the end of its column, F10", "", true, pos::FunctionKey::Close,
         "Числото е твърде голямо, за да бъде записано в базата данни (числово препълване)."},
    };
    int table = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hugeTurnover) {
            db::Database db = file.connect();
            db::Transaction tr(db);
            db::exec(
                tr, "update or insert into TBL_OTCHET (FLD_CLEAR, FLD_USER, FLD_SUMA, FLD_TOTAL, FLD_NULL) "
                    "values (gen_id(OTCHET_ID_GEN, 0), (select FLD_ID from TBL_USERS where FLD_SNAME = '9'), "
                    "9223372036854775.000, 9223372036854775.000, 0)");
            tr.commit();
        }
        startAs("9", "9999", c.ini);
        prompter.messages.clear();
        type(std::to_string(table++) + "\n1\n1+"); // a table of its own: a failed close may leave an order
        ASSERT_EQ(bill().lines.size(), 1u);
        reg->pressButton(c.key);
        ASSERT_FALSE(prompter.messages.empty());
        const std::string shown = prompter.messages.back();
        EXPECT_EQ(shown.rfind(c.words, 0), 0u) << shown;
        for (const char* raw :
             {"Cannot transliterate", "arithmetic exception", "DatabaseError", "string truncation"})
            EXPECT_EQ(shown.find(raw), std::string::npos) << shown;
        EXPECT_EQ(bill().lines.size(), 1u) << "the bill stays";
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_BON").get<int>("N"), 0);
    }
}

// A full disk cannot be made here: the error as the engine reports it (an I/O error with the system's
// number) gives the register's words.
TEST(RegisterErrorWords, AFullDiskIsToldInWords) {
    db::Error full("I/O error during \"write\" operation for file \"orvane.gdb\"",
                   {isc_io_error, isc_io_write_err});
    full.setSystemError(ENOSPC);
    const pos::CommandResult result = pos::CommandResult::fromException(full);
    EXPECT_EQ(result.message,
              "Дискът на базата данни е пълен: нищо не е записано. Освободете място и опитайте отново.");
}

} // namespace
