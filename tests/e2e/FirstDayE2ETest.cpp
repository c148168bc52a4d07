/*
 * Drives a restaurant's first day from start to finish. The velmora-db tool creates an empty
 * database; the back-office shell, used in-process, creates the master data; the real Tillo binary
 * then sells on a simulated FP-3530. Finally the test checks the printed receipt, the stored bill
 * and the stock directly in the database. The shell's block has to finish before Tillo starts, and
 * Tillo reads the same folder the tool created. The IDs of the item and the stand carry the data
 * from one step to the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/Modules.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/menus/core/MenuLines.h"
#include "backoffice/stock/core/StockCard.h"
#include "db/Statement.h"
#include "devices/sim/FP3530Sim.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora;
using namespace velmora::backoffice;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// A linear search by field name that throws std::logic_error with the name when the field is
// missing, so a misspelt field fails the test instead of being used wrongly.
const MasterField& fieldOf(const MasterTableDef& def, const std::string& name) {
    for (const MasterField& f : def.fields)
        if (f.name == name) return f;
    throw std::logic_error(name);
}

// The first day of a restaurant: velmora-db create makes its database; the manager logs in to Orvane
// as ADMIN, adds a stand, a unit, a dish, its line on the menu and a waiter; the waiter logs in to the
// real tillo, rings the dish and closes the bill with F10 on a simulated FP-3530.
TEST(FirstDayE2E, ARestaurantCreatedByVelmoraDbLogsInToOrvaneAndClosesABillAtTillo) {
    // Tillo needs an X display, so the test is skipped when none can be started.
    if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    // Standard input comes from /dev/null so the tool cannot wait on a prompt, and all its output
    // goes to create.log in the same folder.
    const std::string create = std::string(VELMORA_DB_TOOL) +
                               " --admin-password 'шеф1' --manager-password 4711 --vat 9 create '" + folder +
                               "orvane.gdb' < /dev/null > '" + folder + "create.log' 2>&1";
    ASSERT_EQ(std::system(create.c_str()), 0) << create;

    // Orvane: a settings file that names only the folder; the firm's VAT rate is the database's.
    const std::string ini = folder + "orvane.ini";
    // The folder ends in "/", and the settings file names no VAT rate. The 9 checked below can
    // only come from the database, where --vat 9 put it.
    std::ofstream(ini) << "[Firm1]\nDataPath=" << folder << "\nMenu=Ресторант\n";
    int itemId = 0;
    {
        // The block ends the shell before Tillo is started.
        OrvaneShell orvane(ini, folder);
        orvane.chooseFirm(1);
        EXPECT_EQ(orvane.firmData().vat, common::Decimal::fromInt(9));
        // A wrong password is refused before the right one is accepted.
        EXPECT_EQ(orvane.logIn("ADMIN", "wrong"), LogInResult::Refused);
        ASSERT_EQ(orvane.logIn("ADMIN", "шеф1"), LogInResult::Ok);
        for (int module : {StockModule, MenuModule, NomenclatureModule, SystemModule})
            EXPECT_TRUE(orvane.mayOpen(module)) << module;
        // Every edit below goes through the shell's own transaction.
        db::Transaction& tr = orvane.data().trans();
        const int userId = orvane.user()->id;

        // The stand's id is kept for the menu line.
        MasterTable stands(tr, standsPage());
        MasterRecord stand = stands.blank();
        stand["FLD_NAME"] = "Кухня";
        const int standId = stands.insert(stand);
        MasterTable units(tr, unitsPage());
        MasterRecord unit = units.blank();
        unit["FLD_NAME"] = "Порция";
        unit["FLD_SNAME"] = "порц.";
        units.insert(unit);

        // Base quantity 20 and selling price 4.50. The item's id is kept for the stock check at
        // the end.
        StockCard card(tr, orvane.settings().pluLength, userId);
        card.openNew();
        card.setText("FLD_NAME", "Пилешка супа");
        card.setText("FLD_BQUAN", "20");
        card.setText("FLD_DOST_PR", "1.5");
        card.setText("FLD_SELL_PR", "4.50");
        card.save();
        itemId = card.id();

        MenuLineEdit line(tr, 1, std::nullopt, orvane.settings().pluMenuLength, userId);
        line.link(itemId);
        line.plu = "0001"; // typed in full: a short code is completed as a new code ("1" gives "1001")
        line.name = "Пилешка супа";
        line.stand = standId;
        // A price of 4.5 right after link shows that link takes the price from the item.
        EXPECT_EQ(line.price, common::Decimal::fromString("4.5"));
        line.save();

        MasterTable operators(tr, cashUsersPage());
        MasterRecord waiter = operators.blank();
        waiter["FLD_NAME"] = "Иван Петров";
        waiter["FLD_SNAME"] = "2";
        // The password is parsed through its field definition, so it is stored in that field's
        // form rather than as raw text.
        waiter["FLD_PASSWORD"] = MasterTable::parse(fieldOf(cashUsersPage(), "FLD_PASSWORD"), "2222");
        waiter["FLD_F10"] = 1;
        operators.insert(waiter);
        orvane.logOut();
    }

    devices::sim::FP3530Sim printer;
    VirtualDisplay display;
    TilloProcess tillo(display, TILLO_BINARY,
                       TilloProcess::demoIni(folder) + "[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() +
                           "\n");
    // The waiter logs in with the short name "2" and the password 2222 set above.
    ASSERT_TRUE(tillo.logIn("2", "2222")) << tillo.log();
    display.type("5");
    display.press("Return");
    display.type("1");
    display.press("Return");
    display.type("2*1+"); // two soups of menu code 0001
    display.press("F10");
    // The focus returning to the log-in window means F10 finished the bill.
    ASSERT_TRUE(display.waitForFocus(TilloProcess::LogInTitle, 60s)) << tillo.log();

    const auto receipts = printer.receipts();
    ASSERT_EQ(receipts.size(), 1u) << tillo.log();
    EXPECT_TRUE(receipts[0].closed);
    ASSERT_EQ(receipts[0].sales.size(), 1u);
    EXPECT_EQ(receipts[0].sales[0].name, "Пилешка супа");
    // 2 × 4.50 = 9.
    EXPECT_EQ(receipts[0].total(), common::Decimal::fromInt(9));

    db::ConnectionSettings settings;
    settings.database = folder + "orvane.gdb";
    // The connection settings name only the database file.
    db::Database db = db::Database::attach(settings);
    db::Transaction tr(db, db::TransactionKind::LookUp);
    const db::Row bill = db::query1(tr, "select b.FLD_FISCAL, b.FLD_TOTAL, u.FLD_NAME from TBL_BON b "
                                        "join TBL_USERS u on u.FLD_ID = b.FLD_USER");
    EXPECT_EQ(bill.get<int>("FLD_FISCAL"), 1);
    EXPECT_EQ(bill.get<common::Decimal>("FLD_TOTAL"), common::Decimal::fromInt(9));
    EXPECT_EQ(bill.get<std::string>("FLD_NAME"), "Иван Петров");
    // The soups went out of stock.
    EXPECT_EQ(db::query1(tr, "select FLD_QUAN from TBL_STOKI where FLD_ID = ?", itemId)
                  .get<common::Decimal>("FLD_QUAN"),
              common::Decimal::fromInt(18));
}

} // namespace
