#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>

#include "db/Statement.h"
#include "devices/sim/FP3530Sim.h"
#include "pos/devices/ReceiptDevices.h"
#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using devices::sim::FP3530Sim;
using devices::sim::SimFaults;

namespace {

// The operator's side of the drivers' messages and questions, answered in advance (No when nothing is left).
struct TestDialogs : devices::DeviceDialogs {
    std::vector<std::string> messages, questions;
    std::deque<bool> answers;
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    bool ask(std::string_view text, std::string_view) override {
        questions.emplace_back(text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A register on an FP-3530 that refuses what the test tells it to, and its journal beside the settings.
class PrinterRefusal : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir dir;
    FP3530Sim printer;
    TestDialogs dialogs;
    pos::NoKitchenTickets tickets;
    std::unique_ptr<pos::ReceiptDevices> devices;
    std::unique_ptr<PosSession> session;

    // Starts the register as Tillo does (settings, log-in, devices); again for a restart.
    void start() {
        session.reset();
        devices.reset();
        const std::string ini =
            "[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() + "\n[Service]\nHasService=1\nPercent=10\n";
        const std::string path = dir.file("tillo.ini");
        std::ofstream(path) << "[Global]\nWorkMenu=1\n" << ini;
        PosSettings settings = demoSettings(file, ini);
        settings.journalPath = dir.file("tillo.journal");
        devices = std::make_unique<pos::ReceiptDevices>(settings);
        session = std::make_unique<PosSession>(settings, tickets, *devices);
        ASSERT_TRUE(session->connect());
        ASSERT_TRUE(session->logIn("2", "2222")); // an operator with service
        devices->open(path, dialogs);
    }
    // Opens the table (the bill as stored so far), rings `codes` once each unless it has lines already.
    void ring(int table, std::initializer_list<int> codes) {
        auto& bill = session->bill();
        bill.empty();
        bill.table = table;
        bill.guest = 1;
        bill.operatorId = session->currentOperator().id;
        session->data().loadTableOrder(bill, session->currentOperator());
        bill.closed = false;
        if (bill.lines.empty()) {
            for (int code : codes)
                EXPECT_TRUE(bill.sell(code, dec("1"), Decimal()));
        }
    }
    pos::CommandResult f10() {
        return session->commands().closeWithReceipt(session->bill(), session->currentOperator());
    }
    // Table 5: two soups and a bread, 10.00 and 1.00 service. Table 6: three breads, 3.00 and 0.30.
    pos::CommandResult closeTable5() {
        ring(5, {12, 12, 34});
        return f10();
    }
    pos::CommandResult closeTable6() {
        ring(6, {34, 34, 34});
        return f10();
    }
    std::vector<Decimal> fiscalBills() {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        db::Statement st(
            tr, "select FLD_TOTAL + FLD_SERVICE as PAID from TBL_BON where FLD_FISCAL = 1 order by FLD_BON");
        st.open();
        std::vector<Decimal> paid;
        while (st.fetch())
            paid.push_back(st.get<Decimal>("PAID"));
        return paid;
    }
    int bills() {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return db::query1(tr, "select count(*) as N from TBL_BON").get<int>("N");
    }
    // The printer's receipts and the stored bills agree: every fiscal bill has one closed receipt of its
    // amount and every receipt with sums belongs to one fiscal bill (a receipt holding two tables would
    // match neither). `unclaimed`: a short receipt the operator paid as it stood, which no bill claims.
    void expectAgreement(std::vector<Decimal> unclaimed = {}) {
        std::vector<Decimal> receipts;
        for (const auto& r : printer.receipts())
            if (r.fiscal && !r.total().isZero()) // annulled receipts add up to nothing
                receipts.push_back(r.total());
        std::vector<Decimal> billsPaid = fiscalBills();
        billsPaid.insert(billsPaid.end(), unclaimed.begin(), unclaimed.end());
        std::sort(receipts.begin(), receipts.end());
        std::sort(billsPaid.begin(), billsPaid.end());
        EXPECT_EQ(receipts, billsPaid);
    }
};

struct RefusalCase {
    const char* name;
    std::function<void(FP3530Sim&)> fault;
    std::deque<bool> answers; // to the questions about a receipt left open, in turn
    const char* told;         // in the operator's message; none when the operator paid the receipt
    bool table6Refused;       // table 6 is refused while the receipt stays open
    bool cannotAnnul = false; // the printer's receipts cannot be annulled, only paid as they stand
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class EachRefusal : public PrinterRefusal, public ::testing::WithParamInterface<RefusalCase> {};

// Each way the printer refuses a step of a receipt: the bill stays on the screen, nothing is stored as
// fiscal, the next table is not sold into a receipt left open, and once the printer is fine again both
// tables come out, each on a receipt of its own.
TEST_P(EachRefusal, StoresNothingFiscalAndNoReceiptHoldsTwoTables) {
    const RefusalCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    dialogs.answers = c.answers;
    c.fault(printer);
    printer.setCanVoid(!c.cannotAnnul);
    // Table 5's receipt paid short, as it stood: 9.00 of the soups, the bread refused.
    const std::vector<Decimal> unclaimed =
        c.cannotAnnul ? std::vector<Decimal>{dec("9")} : std::vector<Decimal>{};
    const auto first = closeTable5();
    const bool paid = c.told == nullptr;
    if (paid) {
        // The operator paid the receipt that was refused its close: it came out whole, the bill is fiscal.
        EXPECT_TRUE(first.ok()) << first.message;
    } else {
        EXPECT_FALSE(first.ok());
        EXPECT_NE(first.message.find(c.told), std::string::npos) << first.message;
        EXPECT_EQ(session->bill().total, dec("10")) << "the bill stays on the screen";
        EXPECT_EQ(bills(), 0);
    }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    expectAgreement(unclaimed);

    printer.faults().paperOut = false;
    printer.faults().stopRefusing();
    const auto second = closeTable6();
    EXPECT_EQ(second.ok(), !c.table6Refused) << second.message;
    expectAgreement(unclaimed);
    if (c.table6Refused) {
        EXPECT_NE(second.message.find("незавършен бон"), std::string::npos) << second.message;
        EXPECT_TRUE(closeTable6().ok()); // annulled at this third question
    }
    if (!paid) {
        EXPECT_TRUE(closeTable5().ok());
    }
    expectAgreement(unclaimed);
    EXPECT_EQ(fiscalBills().size(), 2u);
    EXPECT_TRUE(dialogs.answers.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EachRefusal,
    ::testing::Values(
        RefusalCase{"PaperOut", [](FP3530Sim& p) { p.faults().paperOut = true; }, {}, "Няма хартия", false},
        RefusalCase{"CloseRefusedAndKeptOpen",
                    [](FP3530Sim& p) {
                        p.faults().refuse(SimFaults::Refusal{0x38, 1, 1, 0, 1});
                    },
                    {false, false, true},
                    "Комадата не е позволена",
                    true},
        RefusalCase{"CloseRefusedAndPaid",
                    [](FP3530Sim& p) {
                        p.faults().refuse(SimFaults::Refusal{0x38, 1, 1, 0, 1});
                    },
                    {true},
                    nullptr,
                    false},
        RefusalCase{"SecondSaleRefusedAndAnnulled",
                    [](FP3530Sim& p) {
                        p.faults().refuse(SimFaults::Refusal{0x31, 2, 0, 1, 1});
                    },
                    {true},
                    "Няма хартия",
                    false},
        RefusalCase{"SecondSaleRefusedAndKeptOpen",
                    [](FP3530Sim& p) {
                        p.faults().refuse(SimFaults::Refusal{0x31, 2, 0, 1, 1});
                    },
                    {false, false, true},
                    "Няма хартия",
                    true},
        RefusalCase{"SecondSaleRefusedOnAPrinterThatCannotAnnulAndPaidShort",
                    [](FP3530Sim& p) {
                        p.faults().refuse(SimFaults::Refusal{0x31, 2, 0, 1, 1});
                    },
                    {true},
                    "платен, както беше: 9.00 вместо 11.00",
                    false,
                    true},
        RefusalCase{"PaymentRefused",
                    [](FP3530Sim& p) {
                        p.faults().refuse(SimFaults::Refusal{0x35, 1, 0, 0, 1});
                    },
                    {true},
                    "Аритметично препълване",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// "No" at the start-up's "annul the open receipt?": the next bill is not sold into that receipt; once
// the operator annuls it, the bill comes out on a receipt of its own.
TEST_F(PrinterRefusal, AReceiptKeptOpenAtStartUpTakesNoNewBill) {
    printer.faults().refuse(SimFaults::Refusal{0x38, 1, 1, 0, 1});
    start();
    dialogs.answers = {false};
    EXPECT_FALSE(closeTable5().ok());
    ASSERT_TRUE(printer.openReceipt());
    dialogs.answers = {false}; // at the log-in after the restart
    start();
    EXPECT_EQ(dialogs.questions.size(), 2u);
    dialogs.answers = {false};
    const auto kept = closeTable6();
    EXPECT_FALSE(kept.ok());
    EXPECT_NE(kept.message.find("незавършен бон"), std::string::npos) << kept.message;
    EXPECT_EQ(printer.openReceipt()->total(), dec("11")); // table 5's lines only
    expectAgreement();
    dialogs.answers = {true}; // paid as it stands: table 5's receipt came out whole
    EXPECT_TRUE(closeTable6().ok());
    const auto table5 = closeTable5();
    ASSERT_TRUE(table5.ok()) << table5.message;
    EXPECT_NE(table5.message.find("вече е отпечатан"), std::string::npos) << table5.message;
    expectAgreement();
    EXPECT_EQ(printer.receipts().size(), 2u);
    EXPECT_EQ(fiscalBills().size(), 2u);
}

// A printer that closes the receipt and then answers only "busy": past the limit the outcome is not known,
// and the bill is stored once, without the fiscal mark, the operator told to look at the paper.
TEST_F(PrinterRefusal, APrinterBusyPastTheLimitIsALostAnswer) {
    start();
    devices->holder().vm3530FP.SetBusyTimeout(std::chrono::milliseconds(700));
    printer.faults().busyAfter = 0x38;
    const auto closed = closeTable5();
    ASSERT_TRUE(closed.ok()) << closed.message;
    EXPECT_NE(closed.message.find("зает твърде дълго"), std::string::npos) << closed.message;
    EXPECT_NE(closed.message.find("F4"), std::string::npos) << closed.message;
    EXPECT_EQ(bills(), 1);
    EXPECT_TRUE(fiscalBills().empty());
    EXPECT_EQ(printer.receipts().size(), 1u);
    EXPECT_TRUE(session->receiptJournal().underWay().empty());
}

// A run that stopped (killed, power cut) while a receipt was being printed left its note: after the
// restart the printer is asked before the same bill is printed again. A receipt closed since may be
// that bill's: it is not printed a second time, and the operator is told to look. Nothing closed since:
// it is printed.
TEST_F(PrinterRefusal, AReceiptUnderWayWhenTheRunStoppedIsNeverPrintedTwice) {
    for (const bool cameOut : {true, false}) {
        SCOPED_TRACE(cameOut ? "the receipt came out" : "nothing came out");
        const int table = cameOut ? 5 : 7;
        start();
        const std::size_t before = printer.receipts().size();
        ring(table, {12, 12, 34});
        ASSERT_TRUE(session->commands().sendOrder(session->bill(), session->currentOperator()).ok());
        const long last = static_cast<long>(printer.documentCounter());
        ASSERT_TRUE(session->receiptJournal().begin({table, 1, session->bill().orderId, last}));
        if (cameOut) { // the receipt as the stopped run printed it
            auto& fp = devices->holder().vm3530FP;
            ASSERT_TRUE(fp.OpenFiscalBon("2", "5713", "", 1));
            ASSERT_TRUE(fp.SellItem("12", "Пилешка супа", dec("2"), dec("4.5"), "2"));
            ASSERT_TRUE(fp.Total(dec("9"), "P"));
            ASSERT_TRUE(fp.CloseFiscalBon());
        }
        start(); // the restart
        ring(table, {});
        const auto closed = f10();
        ASSERT_TRUE(closed.ok()) << closed.message;
        EXPECT_EQ(printer.receipts().size(), before + 1);
        EXPECT_EQ(closed.message.find("F4") != std::string::npos, cameOut) << closed.message;
        EXPECT_TRUE(session->receiptJournal().underWay().empty());
    }
    EXPECT_EQ(fiscalBills(), std::vector<Decimal>{dec("11")}); // table 7's; table 5's stored without the mark
}

} // namespace
