#include <gtest/gtest.h>

#include <chrono>

#include "common/Text.h"
#include "db/Statement.h"
#include "devices/sim/Datecs500Sim.h"
#include "devices/sim/ElkaSim.h"
#include "devices/sim/EpsonSim.h"
#include "devices/sim/FP3530Sim.h"
#include "tests/devices/Eventually.h"
#include "tests/pos/devices/DevicesFixture.h"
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

const std::string Card = "2200000000015"; // Николай Стоянов, 5 %

// Bills closed at the manager's desk by each route the settings choose: table 5, guest 1, two soups
// (4.50) and a bread (1.00), with or without the 5 % client card.
class ClosingRoutesTest : public DevicesTest {
protected:
    void ring(bool withCard = false) {
        desk->session.clearBill();
        desk->open(5, 1);
        ASSERT_TRUE(bill().sell(12, dec("2"), Decimal()));
        ASSERT_TRUE(bill().sell(34, dec("1"), Decimal()));
        if (withCard) {
            ASSERT_EQ(bill().applyCard(Card), pos::CardResult::Applied);
        }
    }
    pos::CommandResult f10() {
        return desk->session.commands().closeWithReceipt(bill(), desk->session.currentOperator());
    }
    pos::CommandResult f2() {
        return desk->session.commands().closeWithoutReceipt(bill(), desk->session.currentOperator());
    }
    // From now on the database refuses to store a closed bill, until acceptBills().
    void refuseBills() {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "create table TEST_REFUSE (N integer)");
        db::exec(tr, "create exception E_TEST_REFUSED 'Сметката не е приета.'");
        tr.commit();
        db::exec(tr, "create trigger TEST_REFUSE for TBL_BON before insert as begin "
                     "if (exists(select 1 from TEST_REFUSE)) then exception E_TEST_REFUSED; end");
        tr.commit();
        db::exec(tr, "insert into TEST_REFUSE values (1)");
        tr.commit();
    }
    void acceptBills() {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "delete from TEST_REFUSE");
        tr.commit();
    }
    db::Row lastBill() {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return db::query1(tr, "select FLD_BON, FLD_TOTAL, FLD_DISC_SUM, FLD_FISCAL from TBL_BON "
                              "where FLD_BON = (select max(FLD_BON) from TBL_BON)");
    }
};

// The card's discount is on the fiscal receipt: each line at its price after the discount, paid with
// the total after it. A closing the database refuses, and F10 pressed again: one receipt, the
// discount taken off once.
TEST_F(ClosingRoutesTest, ACardsDiscountIsOnTheFP3530ReceiptOnce) {
    devices::sim::FP3530Sim printer;
    start("[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() + "\n");
    ring(true);
    refuseBills();
    const auto refused = f10();
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message.find("Сметката не е приета."), std::string::npos) << refused.message;
    EXPECT_EQ(bill().total, dec("10")); // on the register as it was, for another try
    EXPECT_EQ(bill().lines[0].price, dec("4.5"));
    acceptBills();
    const auto closed = f10();
    ASSERT_TRUE(closed.ok()) << closed.message;

    std::vector<devices::sim::FP3530SimReceipt> fiscal;
    for (const auto& r : printer.receipts())
        if (r.fiscal)
            fiscal.push_back(r);
    ASSERT_EQ(fiscal.size(), 1u);
    const auto& r = fiscal[0];
    EXPECT_TRUE(r.closed);
    ASSERT_EQ(r.sales.size(), 2u);
    EXPECT_EQ(r.sales[0].name, "Пилешка супа");
    EXPECT_EQ(r.sales[0].quantity, dec("2"));
    EXPECT_EQ(r.sales[0].price, dec("4.28")); // 4.275, half away from zero
    EXPECT_EQ(r.sales[0].amount, dec("8.56"));
    EXPECT_EQ(r.sales[1].price, dec("0.95"));
    EXPECT_EQ(r.sales[1].amount, dec("0.95"));
    ASSERT_EQ(r.payments.size(), 1u);
    EXPECT_EQ(r.payments[0].amount, dec("9.51"));
    EXPECT_EQ(r.total(), dec("9.51"));

    db::Database db = file.connect();
    db::Transaction tr(db, db::TransactionKind::LookUp);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_BON").get<int>("N"), 1);
    const auto stored = lastBill();
    EXPECT_EQ(stored.get<Decimal>("FLD_TOTAL"), dec("9.51"));
    EXPECT_EQ(stored.get<Decimal>("FLD_DISC_SUM"), dec("0.49"));
    EXPECT_EQ(stored.get<int>("FLD_FISCAL"), 1);
    EXPECT_EQ(db::query1(tr, "select sum(FLD_TOTAL) as S from TBL_BONITEMS").get<Decimal>("S"), dec("9.51"));
    EXPECT_EQ(db::query1(tr, "select FLD_SUMA from TBL_OTCHET where FLD_NULL = 0").get<Decimal>("FLD_SUMA"),
              dec("9.51"));
}

// FP/TYPE 6: the Epson prints the lines and is told the amount paid.
TEST_F(ClosingRoutesTest, F10PrintsTheBillOnTheEpson) {
    devices::sim::EpsonSim printer;
    start("[FP]\nWORKING=1\nTYPE=6\nPort=" + printer.path() + "\n");
    EXPECT_EQ(devices->statusText(), "ФП Epson: работи");
    ring(true);
    const auto closed = f10();
    ASSERT_TRUE(closed.ok()) << closed.message;
    const auto receipts = printer.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    const auto& r = receipts[0];
    EXPECT_TRUE(r.closed);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].name, "Пилешка супа");
    EXPECT_EQ(r.lines[0].quantity, dec("2"));
    EXPECT_EQ(r.lines[0].price, dec("4.28"));
    EXPECT_EQ(r.lines[1].name, "Хляб (порция)");
    EXPECT_EQ(r.lines[1].amount, dec("0.95"));
    ASSERT_TRUE(r.total.has_value());
    EXPECT_EQ(*r.total, dec("9.51"));
    EXPECT_EQ(lastBill().get<int>("FLD_FISCAL"), 1);
    EXPECT_EQ(lastBill().get<Decimal>("FLD_TOTAL"), dec("9.51"));
}

// FP/TYPE 1: the Elka gets names of at most 12 letters, or with ShortFiscalBon one line for the whole
// bill; it pays the whole receipt itself.
TEST_F(ClosingRoutesTest, F10PrintsTheBillOnTheElka) {
    const struct {
        const char* ini;
        std::vector<std::tuple<std::string, std::string, std::string>> lines; // name, quantity, price
    } cases[] = {
        {"", {{"Пилешка супа", "2.000", "4.50"}, {"Хляб (порция", "1.000", "1.00"}}},
        {"[BON]\nShortFiscalBon=1\n", {{"ОБЩА СУМА", "1.000", "10.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        devices::sim::ElkaSim cashRegister;
        start("[FP]\nWORKING=1\nTYPE=1\nPort=" + cashRegister.path() + "\n" + c.ini);
        EXPECT_EQ(devices->statusText(), "ФП Elka: работи");
        ring();
        const auto closed = f10();
        ASSERT_TRUE(closed.ok()) << closed.message;
        const auto receipts = cashRegister.receipts();
        ASSERT_EQ(receipts.size(), 1u);
        const auto& r = receipts[0];
        EXPECT_TRUE(r.closed);
        std::vector<std::tuple<std::string, std::string, std::string>> lines;
        for (const auto& l : r.lines)
            lines.emplace_back(l.name, l.quantity.toString(3), l.price.toString(2));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(r.total, dec("10"));
        EXPECT_EQ(r.paidInCash, dec("10"));
        EXPECT_EQ(lastBill().get<int>("FLD_FISCAL"), 1);
    }
}

// BON/PRINTER 3 on a Datecs 500: each stand's ticket, the service and the control ticket are
// non-fiscal receipts of the register (which prints upper case), each totalled without payment.
TEST_F(ClosingRoutesTest, OnTheDatecs500EachTicketIsANonFiscalReceipt) {
    devices::sim::Datecs500Sim cashRegister;
    start("[BON]\nPRINTER=3\nSTAND=1\nCLIENT=1\nCONTROL=1\n[FP]\nWORKING=1\nTYPE=3\nPort=" +
          cashRegister.path() + "\n");
    desk->session.clearBill();
    desk->open(5, 1);
    ASSERT_TRUE(bill().sell(12, dec("1"), Decimal()));
    ASSERT_TRUE(bill().sell(51, dec("1"), Decimal()));
    const auto sent = desk->session.commands().sendOrder(bill(), desk->session.currentOperator());
    ASSERT_TRUE(sent.ok()) << sent.message;
    EXPECT_TRUE(sent.warning.empty()) << sent.warning;
    ASSERT_TRUE(devices::test::eventually([&] {
        const auto r = cashRegister.receipts();
        return r.size() == 4 && r.back().closed;
    }));
    const std::string rule(17, '-');
    const std::vector<std::vector<std::string>> expected = {
        {rule, "КУХНЯ", rule, "ПИЛЕШКА СУПА", "   1.00 X 4.50"},
        {rule, "БАР", rule, "ЕСПРЕСО", "   1.00 X 2.20"},
        {"  СЛУЖЕБЕН БОН", rule, "ПИЛЕШКА СУПА", "   1.00 X 4.50", "ЕСПРЕСО", "   1.00 X 2.20", "СТАРО САЛДО 0.00",
         "НОВО САЛДО 6.70"},
        {"  КОНТРОЛЕН БОН", rule, "ПИЛЕШКА СУПА", "   1.00 X 4.50", "ЕСПРЕСО", "   1.00 X 2.20", "СТАРО САЛДО 0.00",
         "НОВО САЛДО 6.70"},
    };
    const auto receipts = cashRegister.receipts();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(receipts[i].closed);
        EXPECT_TRUE(receipts[i].lines.empty()); // nothing sold
        EXPECT_EQ(receipts[i].texts, expected[i]);
    }
}

// F2 without a receipt printer, BON/PRINTER 1: the closed bill goes to the ticket printer's queue of a
// real print spooler, byte for byte, its lines at the prices after the card's discount.
TEST_F(ClosingRoutesTest, F2PrintsTheClosedBillOnTheTicketPrinter) {
    if (auto why = CupsServer::unavailable()) GTEST_SKIP() << *why;
    CupsServer cups;
    cups.addRawQueue("GEN");
    start("[BON]\nPRINTER=1\n");
    ring(true);
    const auto closed = f2();
    ASSERT_TRUE(closed.ok()) << closed.message;
    EXPECT_TRUE(closed.warning.empty()) << closed.warning;
    const std::string rule(60, '-');
    const std::string expected =
        "\x0F\x0E" + printed({std::string(13, ' ') + "БОН", ""}) + "\x14" +
        printed({"Оператор: Георги Димитров               Маса: 5 Клиент: 1",
                 "No:" + common::formatText("%06d", lastBill().get<int>("FLD_BON")) + std::string(24, ' ') +
                     "12:34 13/12/2026",
                 rule, "No Наименование                         Кол. Ед.цена   Сума", rule,
                 " 1 Пилешка супа                          2.00    4.28    8.56",
                 " 2 Хляб (порция)                         1.00    0.95    0.95", rule,
                 "Сума" + std::string(51, ' ') + "9.51", rule}) +
        "\x0E" + printed({std::string(6, ' ') + "ПРИКЛЮЧЕНА СМЕТКА"}) + "\x14" + printed({"", "", "", ""});
    EXPECT_EQ(cups.waitForOutput("GEN", expected.size(), 10s), expected);
    EXPECT_EQ(lastBill().get<int>("FLD_FISCAL"), 0);
    EXPECT_EQ(lastBill().get<Decimal>("FLD_DISC_SUM"), dec("0.49"));
}

} // namespace
