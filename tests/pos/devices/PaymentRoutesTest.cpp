/*
 * Checks the routes a register can take to close a bill with a receipt. It compares the
 * cash-exchange file formats byte for byte, starts the external cash program with its file, has a
 * fiscal register refuse a sale line partway through, and prints the guest's bill on a text
 * receipt printer. Each fixture test calls start with a settings fragment, then ring and f10, and
 * reads the outcome from a simulator, the export folder or the TBL_BON count. A second start
 * replaces the devices but keeps the same database, so stored bills add up within a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "common/Text.h"
#include "db/Statement.h"
#include "devices/sim/ElkaSim.h"
#include "devices/sim/TextPrinterSim.h"
#include "pos/devices/CashExchange.h"
#include "pos/devices/ReceiptDevices.h"
#include "tests/pos/devices/DevicesFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened yields an empty string, which the polling loop below relies on
// while the program has not written yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A register closing bills by the receipt route its settings choose, on a fresh demo restaurant.
class PaymentRoutesTest : public DevicesTest {
protected:
    // Quantities come as text for dec to parse; any sale that fails stops the test before F10.
    void ring(std::initializer_list<std::pair<int, const char*>> codes) {
        desk->session.clearBill();
        desk->open(5, 1);
        for (const auto& [code, quantity] : codes)
            ASSERT_TRUE(bill().sell(code, dec(quantity), Decimal()));
    }
    pos::CommandResult f10() { return desk->session.commands().closeWithReceipt(bill(), desk->session.currentOperator()); }
    // Uses a fresh read-only look-up transaction, so it counts only what the close has committed.
    int bills() {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return db::query1(tr, "select count(*) as N from TBL_BON").get<int>("N");
    }
};

TEST(CashExchange, TheFilesByteForByte) {
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk desk(file);
    auto& bill = desk.session.bill();
    // Line one is 2 × 4.50 = 9.00 and line two is 12 × 123.45 = 1481.40, which gives the total of
    // 1490.40.
    bill.summary.resize(2);
    bill.summary[0].code = 12;
    bill.summary[0].receiptText = "Абвгдежзийклмнопрсту"; // 20 letters: 15 of them go to the file
    bill.summary[0].quantity = dec("2");
    bill.summary[0].price = dec("4.5");
    bill.summary[1].code = 34;
    bill.summary[1].receiptText = "Хляб";
    bill.summary[1].quantity = dec("12");
    bill.summary[1].price = dec("123.45");
    bill.total = dec("1490.4");
    // In the cash file the price is written with two decimals and the quantity with three, for
    // example 4.50;2.000.
    EXPECT_EQ(pos::cashFileText(bill),
              "H,1,______,_,__;\r\n"
              "S,1,______,_,__;" + common::utf8ToPrinter("Абвгдежзийклмно") + ";4.50;2.000;1;1;2;0;0;\r\n"
              "S,1,______,_,__;" + common::utf8ToPrinter("Хляб") + ";123.45;12.000;1;1;2;0;0;\r\n"
              "T,1,______,_,__;4;;;;;\r\n"
              "F,1,______,_,__;\r\n");
    // Each line is a four-digit code, the name cut or padded to 12 characters, the price as 8
    // digits in hundredths (00000450) and the quantity as 8 digits in thousandths (00002000).
    EXPECT_EQ(pos::sellBonText(bill, false),
              "0012" + common::toCp1251("Абвгдежзийкл") + "0000045000002000\r\n"
              "0034" + common::toCp1251("Хляб") + "        0001234500012000\r\n");
    // The total line uses code 0001 and quantity 1.000, with 1490.40 written as 00149040.
    EXPECT_EQ(pos::sellBonText(bill, true), "0001" + common::toCp1251("ОБЩА СУМА") + "   0014904000001000\r\n");
}

// Route 2: CASHFILE.INP, then the external cash program with its arguments, no shell in between; a
// program that cannot be started is named with the system's number, and the bill stays stored.
TEST_F(PaymentRoutesTest, TheExternalCashProgramGetsItsFileAndIsStarted) {
    const std::string program = dir.file("cashfile");
    const std::string ran = dir.file("ran");
    // The script writes its own arguments to `ran`, so the test sees exactly what the program was
    // handed.
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" > '" << ran << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    start("[FP]\nWORKING=1\nTYPE=2\n[PATHS]\nCashProgram=" + program + "\nCashArguments=--receipt ; rm -rf /\n");
    ring({{12, "2"}});
    const auto done = f10();
    ASSERT_TRUE(done.ok()) << done.message;
    EXPECT_TRUE(done.message.empty()) << done.message;
    EXPECT_NE(readFile(dir.file("CASHFILE.INP")).find(common::utf8ToPrinter("Пилешка супа") + ";4.50;2.000;"),
              std::string::npos);
    // The program runs on its own, so the test polls for at most 200 × 10 ms, about two seconds.
    for (int i = 0; i < 200 && readFile(ran).empty(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(readFile(ran), "--receipt ; rm -rf /\n"); // arguments, not a command line

    start("[FP]\nWORKING=1\nTYPE=2\n[PATHS]\nCashProgram=" + dir.file("missing") + "\n");
    ring({{12, "1"}});
    const auto missing = f10();
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.message, "Грешка при стартитане на CASHFILE.EXE. Номер: 2");
    // One bill is stored by each close, including the one whose program could not be started.
    EXPECT_EQ(bills(), 2);
}

// A line the fiscal register refuses (out of paper) leaves no receipt shorter than the bill: F10
// fails, nothing is stored, the bill stays on the register.
TEST_F(PaymentRoutesTest, ARefusedSaleLineKeepsTheBillAndClosesNoShortReceipt) {
    devices::sim::ElkaSim cashRegister;
    start("[FP]\nWORKING=1\nTYPE=1\nPort=" + cashRegister.path() + "\n");
    ring({{12, "1"}, {34, "1"}});
    std::atomic<bool> done{false};
    // The watcher turns on paper-out only after the matching request has reached the simulator, so
    // the first line goes through and a later one is refused.
    std::thread watch([&] {
        while (!done) {
            for (const auto& r : cashRegister.requests())
                if (r.command == 0x2D && r.data.find('\x0F') != std::string::npos) {
                    cashRegister.faults().paperOut = true; // after the first line is sold
                    return;
                }
            std::this_thread::sleep_for(2ms);
        }
    });
    const auto refused = f10();
    // Setting done only after F10 returns lets the watcher stop even if no request ever matched;
    // it is joined before anything is checked.
    done = true;
    watch.join();
    EXPECT_EQ(refused.failure, pos::Failure::Device);
    EXPECT_NE(refused.message.find("отказа реда"), std::string::npos) << refused.message;
    EXPECT_EQ(bill().lines.size(), 2u);
    EXPECT_EQ(bills(), 0);
    for (const auto& r : cashRegister.receipts())
        EXPECT_FALSE(r.closed) << "a receipt was closed with " << r.lines.size() << " lines";
}

// The guest's bill on the receipt printer after a fiscal receipt (PrintSmetka) and at F2.
TEST_F(PaymentRoutesTest, TheGuestsBillComesOutOfTheReceiptPrinter) {
    devices::sim::TextPrinterSim printer;
    start("[ESC_POS]\nWORKING=1\nTYPE=3\nPort=" + printer.path() + "\n[BON]\nPrintSmetka=1\nHEADER=Ресторант Велмора;;ул. Първа 1\n");
    ring({{12, "2"}});
    ASSERT_TRUE(f10().ok());
    // The printer may still be receiving after F10 returns, so the test waits for the twelve lines
    // it checks.
    const auto& lines = printer.waitForLines(12);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Ресторант Велмора");
    EXPECT_EQ(lines[1], "ул. Първа 1");
    EXPECT_EQ(lines[3], "Оператор: Георги Димитров   ");
    EXPECT_EQ(lines[5], "Маса:05   Клиент:01");
    EXPECT_EQ(lines[7], "Пилешка супа");
    // 2 × 4.50 gives 9.00 on the line after the dish name.
    EXPECT_NE(lines[8].find("9.00"), std::string::npos) << lines[8];
}

} // namespace
