#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "common/Text.h"
#include "devices/sim/FP3530Sim.h"
#include "devices/sim/TextPrinterSim.h"
#include "pos/devices/StandTickets.h"
#include "tests/pos/RegisterFixture.h"
#include "tests/pos/devices/DevicesFixture.h"
#include "db/Statement.h"
#include "tests/support/CupsServer.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// Lines as the raw ticket printer receives them: the printer code page, CR LF after each.
std::string printed(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const auto& l : lines)
        bytes += common::utf8ToPrinter(l) + "\r\n";
    return bytes;
}

// A register whose tickets go by the route its settings choose, at a fixed moment.
class StandTicketsTest : public DevicesTest {
protected:
    // Table 5, guest 1, the codes rung once each.
    void ring(std::initializer_list<int> codes) {
        desk->session.clearBill();
        desk->open(5, 1);
        for (int code : codes)
            ASSERT_TRUE(bill().sell(code, dec("1"), Decimal()));
    }
    pos::CommandResult sendOrder() { return desk->session.commands().sendOrder(bill(), desk->session.currentOperator()); }
    // The raw job of the bill's current kitchen order as the register would print it now.
    std::string rawJob(const std::vector<pos::Stand>& stands) { return rawJobOf(bill(), stands); }
    std::string rawJobOf(const pos::TBon& b, const std::vector<pos::Stand>& stands) {
        devices::TMatrixPrn printer;
        pos::rawKitchenOrderTickets(printer, {b, "Георги Димитров", stands, desk->session.settings(), Noon});
        return printer.Bytes();
    }
    // TL; the job it should have printed (the order's number is drawn by the TL itself).
    std::pair<pos::CommandResult, std::string> sendOrderExpecting() {
        pos::TBon pressed = bill();
        const auto sent = sendOrder();
        pressed.orderId = bill().orderId;
        return {sent, rawJobOf(pressed, desk->session.stands())};
    }
};

TEST_F(StandTicketsTest, AStandTicketByteForByte) {
    start("[BON]\nPRINTER=1\nSTAND=1\n[Global]\nShiftLine=1\n");
    ring({12});
    bill().lines[0].quantity = dec("2");
    bill().orderId = 7;
    const std::string expected =
        "\x0F\x0E" + printed({"         СЛУЖЕБЕН БОН"}) + "\x14" +
        printed({"Оператор: Георги Димитров                  Маса: 5 Клиент: 1",
                 "No:000007          12:34 13/12/2026    Кухня", std::string(60, '-'),
                 "No Наименование                         Кол. Ед.цена   Сума", std::string(60, '-'),
                 " 1 Пилешка супа                          2.00    4.50    9.00", std::string(60, '-'),
                 "Сума                                                   9.00", ""});
    EXPECT_EQ(rawJob(desk->session.stands()), expected);
}

TEST_F(StandTicketsTest, WhatEachSettingPrints) {
    const std::vector<pos::Stand> three = {{1, "Кухня", "", 0}, {2, "Бар", "", 0}, {3, "Скара", "", 0}};
    // Stands 1 and 3 of three: two stand tickets, in stand order.
    start("[BON]\nPRINTER=1\nSTAND=1\n");
    ring({12, 1});
    bill().lines[0].stand = 3;
    std::string job = common::printerToUtf8(rawJob(three));
    EXPECT_EQ(job.find("Бар"), std::string::npos);
    ASSERT_NE(job.find("Кухня"), std::string::npos);
    EXPECT_LT(job.find("Кухня"), job.find("Скара"));

    // The service ticket numbers the new lines by their places in the whole bill.
    start("[BON]\nPRINTER=1\nCLIENT=1\n");
    ring({1, 2, 3});
    ASSERT_TRUE(sendOrder().ok());
    ring({4, 5});
    job = common::printerToUtf8(rawJob(three));
    EXPECT_NE(job.find(" 4 Салата Снежанка"), std::string::npos) << job;
    EXPECT_NE(job.find(" 5 Картофена салата"), std::string::npos) << job;
    EXPECT_EQ(job.find("Шопска"), std::string::npos) << job;

    // A 40-character text widens its row: nothing is cut.
    start("[BON]\nPRINTER=1\nSTAND=1\n");
    ring({12});
    bill().lines.back().receiptText = std::string(40, 'X');
    job = common::printerToUtf8(rawJob(three));
    EXPECT_NE(job.find(" 1 " + std::string(40, 'X') + "  1.00    4.50    4.50\r\n"), std::string::npos) << job;

    // PRINTER=0 prints nothing, whatever else is on; so does route 3 on an Epson.
    for (const char* ini : {"[BON]\nPRINTER=0\nSTAND=1\nCLIENT=1\nCONTROL=1\n",
                            "[BON]\nPRINTER=3\nSTAND=1\n[FP]\nWORKING=1\nTYPE=6\nPort=/dev/null\n"}) {
        start(ini);
        ring({12});
        ASSERT_TRUE(sendOrder().ok());
        EXPECT_TRUE(tickets->runs().empty()) << ini;
    }
}

// The FP-3530 prints each stand's ticket as a non-fiscal receipt of its own.
TEST_F(StandTicketsTest, OnTheFiscalPrinterEachStandIsAServiceReceipt) {
    devices::sim::FP3530Sim printer;
    start("[BON]\nPRINTER=3\nSTAND=1\n[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() + "\n");
    ring({12, 51});
    ASSERT_TRUE(sendOrder().warning.empty());
    const auto receipts = printer.receipts();
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_FALSE(receipts[0].fiscal);
    EXPECT_EQ(receipts[0].texts, (std::vector<std::string>{"Кухня", "Пилешка супа", "   1.00 x 4.50"}));
    EXPECT_EQ(receipts[1].texts, (std::vector<std::string>{"Бар", "Еспресо", "   1.00 x 2.20"}));
}

// Each stand's ticket goes to the serial printer on the stand's port; the receipt printer's own port
// comes back after it. A stand whose port cannot be opened is named, and the others still print.
TEST_F(StandTicketsTest, OnTheReceiptPrinterEachStandPrintsOnItsOwnPort) {
    devices::sim::TextPrinterSim kitchen, bar, own;
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "update tbl_stands set fld_port = ? where fld_id = 1", kitchen.path());
        db::exec(tr, "update tbl_stands set fld_port = ? where fld_id = 2", bar.path());
        tr.commit();
    }
    start("[BON]\nPRINTER=2\nSTAND=1\n[ESC_POS]\nWORKING=1\nTYPE=3\nPort=" + own.path() + "\n");
    ring({12, 51});
    ASSERT_TRUE(sendOrder().warning.empty());
    const auto& k = kitchen.waitForLines(8);
    ASSERT_GE(k.size(), 8u);
    EXPECT_NE(k[1].find("Кухня"), std::string::npos);
    EXPECT_EQ(k[5], "Маса:05   Клиент:01");
    EXPECT_EQ(k[7], "Пилешка супа");
    const auto& b = bar.waitForLines(8);
    ASSERT_GE(b.size(), 8u);
    EXPECT_EQ(b[7], "Еспресо");
    EXPECT_EQ(own.pty().receive(50ms), "");
    EXPECT_EQ(devices->holder().vmEscPrintPort.PortName(), own.path());

    bar.pty().hangUp();
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "update tbl_stands set fld_port = '/dev/velmora-no-such-port' where fld_id = 2");
        tr.commit();
    }
    start("[BON]\nPRINTER=2\nSTAND=1\n[ESC_POS]\nWORKING=1\nTYPE=3\nPort=" + own.path() + "\n");
    ring({12, 51});
    const auto sent = sendOrder();
    ASSERT_TRUE(sent.ok());
    EXPECT_NE(sent.warning.find("Бар"), std::string::npos) << sent.warning;
    EXPECT_EQ(sent.warning.find("Кухня"), std::string::npos) << sent.warning;
    // Ctrl+P tries the bar's ticket again, from its own copy of the lines (the bill is gone by then).
    desk->session.clearBill();
    const auto again = desk->session.commands().reprintTickets();
    EXPECT_NE(again.message.find("Бар"), std::string::npos) << again.message;
    EXPECT_EQ(again.message.find("Кухня"), std::string::npos) << again.message;
}

// Tickets through a real print spooler: a TL's job reaches the queue byte for byte; a stopped or a
// missing queue is shown at once, and Ctrl+P then prints the same bytes, once.
TEST_F(StandTicketsTest, TheKitchenGetsItsTicketsThroughThePrintSpooler) {
    if (auto why = CupsServer::unavailable())
        GTEST_SKIP() << *why;
    CupsServer cups;
    cups.addRawQueue("GEN");
    start("[BON]\nPRINTER=1\nSTAND=1\nCLIENT=1\n");
    ring({12, 51});
    const auto [sent, expected] = sendOrderExpecting();
    ASSERT_TRUE(sent.warning.empty()) << sent.warning;
    EXPECT_EQ(cups.waitForOutput("GEN", expected.size(), 10s), expected);

    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing queue" : "stopped queue");
        if (missing)
            cups.removeQueue("GEN");
        else
            cups.stopQueue("GEN");
        const std::string before = cups.output("GEN");
        ring({21});
        const auto [sent, again] = sendOrderExpecting();
        ASSERT_TRUE(sent.ok());
        EXPECT_NE(sent.warning.find("Кухня"), std::string::npos) << sent.warning;
        EXPECT_NE(sent.warning.find("GEN"), std::string::npos) << sent.warning;
        if (missing)
            cups.addRawQueue("GEN");
        else
            cups.startQueue("GEN");
        desk->session.clearBill();
        ASSERT_TRUE(desk->session.commands().reprintTickets().ok());
        EXPECT_EQ(cups.waitForOutput("GEN", before.size() + again.size(), 10s), before + again);
        // Printed once: Ctrl+P again prints nothing more.
        ASSERT_TRUE(desk->session.commands().reprintTickets().ok());
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(cups.output("GEN"), before + again);
    }
}

// The runs that did not print are kept with the desk's journal: after a restart Ctrl+P prints them,
// byte for byte, and after the next restart not again.
TEST_F(StandTicketsTest, TicketsThatDidNotPrintArePrintedAfterARestartOnce) {
    if (auto why = CupsServer::unavailable())
        GTEST_SKIP() << *why;
    CupsServer cups; // no queue yet: the kitchen's tickets cannot be printed
    journalPath = dir.file("tillo.journal");
    const std::string ini = "[BON]\nPRINTER=1\nSTAND=1\nCLIENT=1\n";
    start(ini);
    ring({12, 51});
    const auto [sent, expected] = sendOrderExpecting();
    ASSERT_TRUE(sent.ok()) << sent.message;
    EXPECT_NE(sent.warning.find("Кухня"), std::string::npos) << sent.warning;

    start(ini); // the desk stopped and started again
    cups.addRawQueue("GEN");
    const auto again = desk->session.commands().reprintTickets();
    ASSERT_TRUE(again.ok()) << again.message;
    EXPECT_EQ(cups.waitForOutput("GEN", expected.size(), 10s), expected);

    start(ini);
    ASSERT_TRUE(desk->session.commands().reprintTickets().ok());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(cups.output("GEN"), expected);
}

// At the register: a kitchen order whose tickets could not be printed is stored, the information line
// says so in red through the log-in, and Ctrl+P prints them once the queue is there.
class TicketsAtTheRegister : public RegisterTest {};

TEST_F(TicketsAtTheRegister, ATicketNotPrintedIsShownInRedAndCtrlPPrintsIt) {
    if (auto why = CupsServer::unavailable())
        GTEST_SKIP() << *why;
    CupsServer cups; // no queue yet
    const std::string ini = "[BON]\nPRINTER=1\nSTAND=1\n";
    pos::ReceiptDevices devices(settings(ini));
    pos::StandTickets printer(settings(ini), devices);
    tickets = &printer;
    prompter.logIns = {{"9", "9999"}};
    startAs("9", "9999", ini);
    printer.setStands(desk->session.stands());
    type("5\n1\n12+");
    reg->pressTL();
    EXPECT_TRUE(screen().infoError);
    EXPECT_NE(screen().info.find("НЕ Е ОТПЕЧАТАНО: Кухня"), std::string::npos) << screen().info;
    EXPECT_NE(screen().info.find("Ctrl+P"), std::string::npos) << screen().info;

    cups.addRawQueue("GEN");
    type("\x10");
    EXPECT_FALSE(screen().infoError) << screen().info;
    EXPECT_NE(cups.waitForOutput("GEN", 1, 10s).find(common::utf8ToPrinter("Пилешка супа")), std::string::npos);
}

} // namespace
