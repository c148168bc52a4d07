#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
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

// The screen as the X server holds it, as xwd dumps it.
std::string screenshot(const VirtualDisplay& display) {
    const std::string command = "/usr/bin/xwd -root -silent -display " + display.name();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string image;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        image.append(buffer, n);
    ::pclose(pipe);
    return image;
}

template <typename Done> bool waitUntil(Done done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Tillo at a desk of its own (the journal survives a restart) on an FP-3530 that closes the receipt and
// then answers only "busy" (SYN bytes) for as long as the test wants.
class BusyPrinterE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
        display = std::make_unique<VirtualDisplay>();
    }
    void startTillo() {
        tillo = std::make_unique<TilloProcess>(*display, TILLO_BINARY,
                                               TilloProcess::demoIni(file.folder()) +
                                                   "[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() + "\n",
                                               desk.path().string());
    }
    // Logs in and rings table 5: two soups and a bread, 10.00; with `codes` empty only opens it.
    void openTable5(const std::string& codes) {
        ASSERT_TRUE(tillo->logIn("9", "9999")) << tillo->log();
        display->type("5");
        display->press("Return");
        display->type("1");
        display->press("Return");
        if (!codes.empty()) display->type(codes);
    }
    // F10 on the bill; returns once the printer has closed the receipt and turned busy.
    void pressF10IntoABusyPrinter() {
        printer.faults().busyAfter = 0x38;
        display->press("F10");
        ASSERT_TRUE(waitUntil([&] { return printer.receipts().size() == 1; }, 60s)) << tillo->log();
    }
    db::Row theBill() {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return db::query1(tr, "select count(*) as N, max(FLD_FISCAL) as FISCAL from TBL_BON");
    }

    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir desk;
    devices::sim::FP3530Sim printer;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<TilloProcess> tillo;
};

// While the printer stays busy Tillo repaints (the information line counts the seconds waited) and a
// SIGTERM ends it cleanly within 5 s; the bill is stored once, without the fiscal mark, as after a lost
// answer; after a restart nothing of it is printed again.
TEST_F(BusyPrinterE2E, TilloRepaintsAndEndsOnSigtermWhileThePrinterStaysBusy) {
    startTillo();
    openTable5("2*12+34+");
    pressF10IntoABusyPrinter();
    std::this_thread::sleep_for(1s);
    const std::string before = screenshot(*display);
    std::this_thread::sleep_for(2500ms);
    const std::string after = screenshot(*display);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(before, after) << "the screen did not change while the printer was busy";

    tillo->signal(SIGTERM);
    const auto status = tillo->waitForExit(5s);
    ASSERT_TRUE(status) << "still running 5 s after SIGTERM\n" << tillo->log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << TilloProcess::describe(*status) << tillo->log();
    printer.faults().busy = false;

    const auto stored = theBill();
    EXPECT_EQ(stored.get<int>("N"), 1);
    EXPECT_EQ(stored.get<int>("FISCAL"), 0);

    startTillo();
    openTable5("");
    display->press("F10"); // a new, empty bill: nothing to print, back to the log-in
    ASSERT_TRUE(display->waitForFocus(TilloProcess::LogInTitle, 60s)) << tillo->log();
    EXPECT_EQ(printer.receipts().size(), 1u) << tillo->log();
    EXPECT_EQ(theBill().get<int>("N"), 1);
}

// Killed while the printer stays busy after closing the receipt: after the restart F10 on the same table
// asks the printer, finds a receipt closed since, and stores the bill without printing it again.
TEST_F(BusyPrinterE2E, AfterAKillTheSameTableIsNotPrintedTwice) {
    startTillo();
    openTable5("2*12+34+");
    pressF10IntoABusyPrinter();
    tillo->signal(SIGKILL);
    ASSERT_TRUE(tillo->waitForExit(5s));
    printer.faults().busy = false;
    EXPECT_EQ(theBill().get<int>("N"), 0); // the run was killed before it stored the bill

    startTillo();
    openTable5("");
    const auto windows = display->windows("^Tillo$");
    display->press("F10");
    const auto notice = display->waitForFocus("^Tillo$", 60s, windows);
    ASSERT_TRUE(notice) << tillo->log();
    display->press("Return");
    ASSERT_TRUE(display->waitForFocus(TilloProcess::LogInTitle, 60s)) << tillo->log();
    EXPECT_EQ(printer.receipts().size(), 1u);
    const auto stored = theBill();
    EXPECT_EQ(stored.get<int>("N"), 1);
    EXPECT_EQ(stored.get<int>("FISCAL"), 0);
}

} // namespace
