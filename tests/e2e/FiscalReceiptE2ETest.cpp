#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "db/Statement.h"
#include "devices/sim/FP3530Sim.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// The real tillo program on a display of its own, a fresh demo restaurant and an FP-3530 on a
// pseudo-terminal: a bill rung and closed from the keyboard comes out of the printer.
TEST(FiscalReceiptE2E, F10AtTilloPrintsTheBillOnTheFP3530) {
    if (auto why = VirtualDisplay::unavailable())
        GTEST_SKIP() << *why;
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    devices::sim::FP3530Sim printer;
    VirtualDisplay display;
    TilloProcess tillo(display, TILLO_BINARY,
                       TilloProcess::demoIni(file.folder()) + "[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() +
                           "\n[Service]\nHasService=1\nPercent=10\n");
    ASSERT_TRUE(tillo.logIn("2", "2222")) << tillo.log(); // an operator with service
    display.type("5");
    display.press("Return");
    display.type("1");
    display.press("Return");
    display.type("2*12+34+"); // two soups and a bread: 10.00
    display.press("F10");
    ASSERT_TRUE(display.waitForFocus(TilloProcess::LogInTitle, 60s)) << tillo.log();

    const auto receipts = printer.receipts();
    ASSERT_EQ(receipts.size(), 1u) << tillo.log();
    const auto& r = receipts[0];
    EXPECT_TRUE(r.closed);
    ASSERT_EQ(r.sales.size(), 3u);
    EXPECT_EQ(r.sales[0].name, "Пилешка супа");
    EXPECT_EQ(r.sales[0].quantity, common::Decimal::fromInt(2));
    EXPECT_EQ(r.sales[0].price, common::Decimal::fromString("4.5"));
    EXPECT_EQ(r.sales[1].name, "Хляб (порция)");
    EXPECT_EQ(r.sales[1].amount, common::Decimal::fromInt(1));
    EXPECT_EQ(r.sales[2].name, "Сервиз 10.00"); // the service line
    EXPECT_EQ(r.sales[2].amount, common::Decimal::fromInt(1));
    EXPECT_EQ(r.total(), common::Decimal::fromInt(11));
    std::cout << r.render() << '\n';

    db::Database db = file.connect();
    db::Transaction tr(db, db::TransactionKind::LookUp);
    const auto bill = db::query1(tr, "select FLD_FISCAL, FLD_TOTAL, FLD_SERVICE from TBL_BON");
    EXPECT_EQ(bill.get<int>("FLD_FISCAL"), 1);
    EXPECT_EQ(bill.get<common::Decimal>("FLD_TOTAL"), common::Decimal::fromInt(10));
    EXPECT_EQ(bill.get<common::Decimal>("FLD_SERVICE"), common::Decimal::fromInt(1));
}

} // namespace
