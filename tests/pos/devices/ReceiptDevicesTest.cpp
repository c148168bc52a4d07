#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <memory>
#include <thread>

#include "db/Statement.h"
#include "devices/sim/Datecs500Sim.h"
#include "devices/sim/FP3530Sim.h"
#include "devices/sim/TextPrinterSim.h"
#include "pos/devices/ReceiptDevices.h"
#include "tests/devices/Eventually.h"
#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;
using devices::sim::FP3530Sim;

namespace {

// The operator's side of the drivers' messages and questions, answered in advance.
struct TestDialogs : devices::DeviceDialogs {
    std::vector<std::string> messages, questions;
    std::deque<bool> answers;
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    bool ask(std::string_view text, std::string_view) override {
        questions.emplace_back(text);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A register with its receipt devices as tillo.ini names them, on a fresh demo restaurant.
class ReceiptDevicesTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir dir;
    TestDialogs dialogs;
    pos::NoKitchenTickets tickets;
    std::unique_ptr<pos::ReceiptDevices> devices;
    std::unique_ptr<PosSession> session;
    std::vector<std::string> startUpMessages;

    // Starts the register as Tillo does: settings, connection, log-in, then the devices.
    void start(const std::string& ini, const char* code = "2", const char* password = "2222") {
        session.reset();
        devices.reset();
        const std::string path = dir.file("tillo.ini");
        std::ofstream(path) << "[Global]\nWorkMenu=1\n" << ini;
        const PosSettings settings = demoSettings(file, ini);
        devices = std::make_unique<pos::ReceiptDevices>(settings);
        session = std::make_unique<PosSession>(settings, tickets, *devices);
        ASSERT_TRUE(session->connect());
        ASSERT_TRUE(session->logIn(code, password));
        startUpMessages = devices->open(path, dialogs);
    }
    static std::string fp3530(const FP3530Sim& printer) {
        return "[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() + "\n[Service]\nHasService=1\nPercent=10\n";
    }
    // Table 5, guest 1: two soups and a bread, 10.00; closed with F10.
    pos::CommandResult ringAndClose() {
        auto& bill = session->bill();
        bill.table = 5;
        bill.guest = 1;
        session->data().loadTableOrder(bill, session->currentOperator());
        bill.closed = false;
        EXPECT_TRUE(bill.sell(12, dec("2"), Decimal()));
        EXPECT_TRUE(bill.sell(34, dec("1"), Decimal()));
        EXPECT_EQ(bill.total, dec("10"));
        return session->commands().closeWithReceipt(bill, session->currentOperator());
    }
    // F10 as above, with a fault brought on by a watcher once the printer's commands so far match.
    template <typename Matches, typename Fault>
    pos::CommandResult ringAndCloseWhen(FP3530Sim& printer, Matches matches, Fault fault) {
        std::atomic<bool> done{false};
        std::thread watch([&] {
            while (!done) {
                if (matches(printer.commands())) {
                    fault();
                    return;
                }
                std::this_thread::sleep_for(2ms);
            }
        });
        const auto closed = ringAndClose();
        done = true;
        watch.join();
        return closed;
    }
    db::Row look(const std::string& sql) {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return db::query1(tr, sql);
    }
};

TEST_F(ReceiptDevicesTest, StartUpNamesEveryDeviceItCannotUseAndGoesOn) {
    devices::sim::TextPrinterSim receiptPrinter;
    start("[FP]\nWORKING=1\nTYPE=9\n[ESC_POS]\nWORKING=1\nTYPE=3\nPort=" + receiptPrinter.path() + "\n");
    ASSERT_EQ(startUpMessages.size(), 1u);
    EXPECT_EQ(startUpMessages[0].rfind("Зададения тип фискално устройство не се поддържа!", 0), 0u);
    EXPECT_EQ(devices->statusText(), "Принтер Elka: работи");
    EXPECT_TRUE(devices->allWorking());

    start("[FP]\nWORKING=1\nTYPE=5\nPort=/dev/velmora-no-such-port\n[ESC_POS]\nWORKING=1\nTYPE=7\n");
    ASSERT_EQ(startUpMessages.size(), 2u);
    EXPECT_NE(startUpMessages[0].find("FP-3530"), std::string::npos) << startUpMessages[0];
    EXPECT_NE(startUpMessages[0].find("/dev/velmora-no-such-port"), std::string::npos) << startUpMessages[0];
    EXPECT_EQ(startUpMessages[1].rfind("Зададения тип принтер не се поддържа!", 0), 0u);
    EXPECT_EQ(devices->statusText(), "ФП FP-3530: няма връзка");
    EXPECT_FALSE(devices->allWorking());
    // F10 cannot close without its receipt: the bill stays on the register.
    const auto refused = ringAndClose();
    EXPECT_EQ(refused.failure, pos::Failure::Device);
    EXPECT_EQ(session->bill().lines.size(), 2u);
    EXPECT_EQ(look("select count(*) as N from TBL_BON").get<int>("N"), 0);
}

TEST_F(ReceiptDevicesTest, F10PrintsTheBillOnTheFP3530WithItsServiceLine) {
    FP3530Sim printer;
    start(fp3530(printer));
    EXPECT_TRUE(startUpMessages.empty()) << startUpMessages.front();
    EXPECT_EQ(devices->statusText(), "ФП FP-3530: работи");
    ASSERT_TRUE(ringAndClose().ok());

    const auto receipts = printer.receipts();
    ASSERT_EQ(receipts.size(), 1u);
    const auto& r = receipts[0];
    EXPECT_TRUE(r.closed);
    ASSERT_EQ(r.sales.size(), 3u);
    EXPECT_EQ(r.sales[0].name, "Пилешка супа");
    EXPECT_EQ(r.sales[0].quantity, dec("2"));
    EXPECT_EQ(r.sales[0].price, dec("4.5"));
    EXPECT_EQ(r.sales[1].name, "Хляб (порция)");
    EXPECT_EQ(r.sales[2].name, "Сервиз 10.00");
    EXPECT_EQ(r.sales[2].amount, dec("1"));
    EXPECT_EQ(r.sales[0].taxGroup, 2);
    ASSERT_EQ(r.payments.size(), 1u);
    EXPECT_EQ(r.payments[0].kind, 'P');
    EXPECT_EQ(r.payments[0].amount, dec("11"));
    EXPECT_EQ(r.total(), dec("11"));
    const auto bill = look("select FLD_FISCAL, FLD_TOTAL, FLD_SERVICE from TBL_BON");
    EXPECT_EQ(bill.get<int>("FLD_FISCAL"), 1);
    EXPECT_EQ(bill.get<Decimal>("FLD_TOTAL"), dec("10"));
    EXPECT_EQ(bill.get<Decimal>("FLD_SERVICE"), dec("1"));
}

// The close is carried out and its answer lost on the line, once (the driver's resend gets the
// printer's previous answer) or until the driver gives up (the printer, asked, says it closed it):
// either way the bill is stored once and the receipt printed once.
TEST_F(ReceiptDevicesTest, F10PrintsTheBillOnTheDatecs500ForTypes3And4) {
    for (const char* type : {"3", "4"}) {
        SCOPED_TRACE(type);
        devices::sim::Datecs500Sim cashRegister;
        start(std::string("[FP]\nWORKING=1\nTYPE=") + type + "\nPort=" + cashRegister.path() + "\n");
        EXPECT_TRUE(startUpMessages.empty()) << startUpMessages.front();
        EXPECT_EQ(devices->statusText(), "ФП Datecs 500: работи");
        ASSERT_TRUE(ringAndClose().ok());
        // The close is sent without waiting for the register.
        ASSERT_TRUE(devices::test::eventually(
            [&] { return !cashRegister.receipts().empty() && cashRegister.receipts()[0].closed; }));

        const auto receipts = cashRegister.receipts();
        ASSERT_EQ(receipts.size(), 1u);
        const auto& r = receipts[0];
        EXPECT_TRUE(r.closed);
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[0].name, "ПИЛЕШКА СУПА"); // the register prints upper case
        EXPECT_EQ(r.lines[0].quantity, dec("2"));
        EXPECT_EQ(r.lines[0].price, dec("4.5"));
        EXPECT_EQ(r.lines[0].taxGroup, "2");
        EXPECT_EQ(r.lines[1].name, "ХЛЯБ (ПОРЦИЯ)");
        EXPECT_EQ(r.total(), dec("10"));
        ASSERT_EQ(r.payments.size(), 1u);
        EXPECT_FALSE(r.payments[0]) << "the whole receipt paid";
        EXPECT_EQ(look("select count(*) as N from TBL_BON where FLD_FISCAL = 1").get<int>("N"),
                  std::string(type) == "3" ? 1 : 2);
    }
}

TEST_F(ReceiptDevicesTest, ALostAnswerToTheCloseNeitherDoublesNorDropsTheReceipt) {
    for (int lost : {1, 2}) {
        SCOPED_TRACE(lost);
        FP3530Sim printer;
        start(fp3530(printer));
        // Once the payment is carried out, the next command is the close.
        const auto closed = ringAndCloseWhen(
            printer, [](const auto& commands) { return !commands.empty() && commands.back() == 0x35; },
            [&] { printer.faults().lostAnswers = lost; });
        EXPECT_TRUE(closed.ok()) << closed.message;
        EXPECT_TRUE(closed.message.empty()) << closed.message;
        EXPECT_EQ(printer.receipts().size(), 1u);
        EXPECT_EQ(printer.documentCounter(), 1);
        EXPECT_EQ(look("select count(*) as N from TBL_BON where FLD_FISCAL = 1").get<int>("N"), lost);
    }
}

// The printer goes silent in the middle of the receipt: the bill is stored once without the fiscal
// mark and the operator told; at the next start the half receipt is found and, on the operator's
// word, annulled, so that no half receipt stays behind.
TEST_F(ReceiptDevicesTest, APrinterSilentInTheMiddleLeavesNoHalfReceiptAtTheNextStart) {
    FP3530Sim printer;
    start(fp3530(printer));
    // Silent from the first sale line on.
    const auto closed = ringAndCloseWhen(
        printer, [](const auto& commands) { return std::count(commands.begin(), commands.end(), 0x31) == 1; },
        [&] { printer.faults().silent = true; });
    ASSERT_TRUE(closed.ok()) << closed.message;
    EXPECT_NE(closed.message.find("не е ясно дали бонът е отпечатан"), std::string::npos) << closed.message;
    EXPECT_NE(closed.message.find("Сметка № 1 е записана без фискален бон"), std::string::npos) << closed.message;
    EXPECT_EQ(look("select count(*) as N from TBL_BON where FLD_FISCAL = 0").get<int>("N"), 1);
    ASSERT_TRUE(printer.openReceipt());

    printer.faults().silent = false;
    dialogs.answers = {true}; // annul it
    start(fp3530(printer));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_NE(dialogs.questions[0].find("Има отворен фискален бон с натрупани суми"), std::string::npos);
    EXPECT_FALSE(printer.openReceipt());
    ASSERT_EQ(printer.receipts().size(), 1u);
    EXPECT_EQ(printer.receipts()[0].total(), dec("0"));
}

} // namespace
