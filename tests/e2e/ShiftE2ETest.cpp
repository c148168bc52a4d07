#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "common/IniFile.h"
#include "common/Text.h"
#include "db/Statement.h"
#include "devices/sim/FP3530Sim.h"
#include "devices/sim/TextPrinterSim.h"
#include "pos/core/SalesCount.h"
#include "pos/core/uDataMod.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;
using common::Decimal;

namespace {

Decimal dec(const char* text) {
    return Decimal::fromString(text);
}

// A shift at one desk, as the operators work it: the real tillo program on a display of its own, a
// fresh demo restaurant, the FP-3530 as the fiscal printer and an Elka text printer as the receipt
// printer, every step from the keyboard. Afterwards the database (bills and turnover), the fiscal
// receipts, the guest's bill and the sales count must tell the same story.
class ShiftE2E : public ::testing::Test {
protected:
    struct Operator {
        const char* code;
        const char* password;
        int id; // TBL_USERS.FLD_ID
    };
    static constexpr Operator Ivan{"1", "1111", 1};
    static constexpr Operator Maria{"2", "2222", 2}; // 10 % service
    static constexpr Operator Manager{"9", "9999", 3};

    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    devices::sim::FP3530Sim fiscalPrinter;
    devices::sim::TextPrinterSim receiptPrinter;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<TilloProcess> tillo;

    void SetUp() override {
        if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
        display = std::make_unique<VirtualDisplay>();
        tillo = std::make_unique<TilloProcess>(
            *display, TILLO_BINARY,
            TilloProcess::demoIni(file.folder()) + "[FP]\nWORKING=1\nTYPE=5\nPort=" + fiscalPrinter.path() +
                "\n[ESC_POS]\nWORKING=1\nTYPE=3\nPort=" + receiptPrinter.path() +
                "\n[Service]\nHasService=1\nPercent=10\n[BON]\nPRINTER=2\n");
    }

    // The operator logs in, opens the table (guest 1), types the keys and closes the bill with F10 or
    // F2; the register is back at the log-in.
    void closeBill(const Operator& op, int table, const std::string& keys, const std::string& closeKey) {
        ASSERT_TRUE(tillo->logIn(op.code, op.password)) << tillo->log();
        display->type(std::to_string(table));
        display->press("Return");
        display->type("1");
        display->press("Return");
        display->type(keys);
        display->press(closeKey);
        ASSERT_TRUE(display->waitForFocus(TilloProcess::LogInTitle, 60s)) << tillo->log();
    }

    std::vector<db::Row> rows(const std::string& sql) {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        db::Statement st(tr, sql);
        st.open();
        std::vector<db::Row> out;
        while (st.fetch())
            out.push_back(st.row());
        return out;
    }
};

TEST_F(ShiftE2E, TheBillsAgreeWithTheReceiptsTheGuestBillTheTurnoverAndTheSalesCount) {
    // ---- The shift ----
    // Maria: two soups and a bread, 10.00, and her 10 % service.
    ASSERT_NO_FATAL_FAILURE(closeBill(Maria, 5, "2*12+34+", "F10"));
    // Ivan: a pork chop, 12.90.
    ASSERT_NO_FATAL_FAILURE(closeBill(Ivan, 3, "21+", "F10"));
    // The manager: an espresso and three colas, 11.20, without a fiscal receipt: the guest's bill only.
    ASSERT_NO_FATAL_FAILURE(closeBill(Manager, 7, "51+3*63+", "F2"));

    // ---- What the shift left ----
    const auto bills =
        rows("select FLD_BON, FLD_USER, FLD_FISCAL, FLD_TOTAL, FLD_SERVICE from TBL_BON order by FLD_BON");
    ASSERT_EQ(bills.size(), 3u) << tillo->log();
    struct Stored {
        int user, fiscal;
        Decimal total, service;
    };
    const Stored expected[] = {{Maria.id, 1, dec("10"), dec("1")},
                               {Ivan.id, 1, dec("12.9"), dec("0")},
                               {Manager.id, 0, dec("11.2"), dec("0")}};
    for (std::size_t i = 0; i < bills.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bills[i].get<int>("FLD_USER"), expected[i].user);
        EXPECT_EQ(bills[i].get<int>("FLD_FISCAL"), expected[i].fiscal);
        EXPECT_EQ(bills[i].get<Decimal>("FLD_TOTAL"), expected[i].total);
        EXPECT_EQ(bills[i].get<Decimal>("FLD_SERVICE"), expected[i].service);
    }

    // One fiscal receipt per fiscal bill, for what the guest paid: the bill and its service.
    const auto receipts = fiscalPrinter.receipts();
    ASSERT_EQ(receipts.size(), 2u);
    for (std::size_t i = 0; i < receipts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(receipts[i].closed);
        EXPECT_EQ(receipts[i].total(),
                  bills[i].get<Decimal>("FLD_TOTAL") + bills[i].get<Decimal>("FLD_SERVICE"));
        EXPECT_EQ(receipts[i].paid(), receipts[i].total());
    }
    EXPECT_EQ(receipts[0].sales.back().name, "Сервиз 10.00");
    EXPECT_EQ(receipts[1].sales.size(), 1u); // no service line for Ivan

    // The guest's bill of F2 on the receipt printer: its number, operator, table and total.
    const auto& guestBill = receiptPrinter.waitForLines(12, 10s);
    auto has = [&](const std::string& text) {
        return std::find(guestBill.begin(), guestBill.end(), text) != guestBill.end();
    };
    const int managersBill = bills[2].get<int>("FLD_BON");
    EXPECT_TRUE(std::any_of(guestBill.begin(), guestBill.end(), [&](const std::string& line) {
        return line.starts_with(common::formatText("No:%06d ", managersBill));
    }));
    EXPECT_TRUE(has("Оператор: Георги Димитров   "));
    EXPECT_TRUE(has("Маса:07   Клиент:01"));
    EXPECT_TRUE(std::any_of(guestBill.begin(), guestBill.end(), [&](const std::string& line) {
        return line.ends_with(common::formatText("Общо: %7.2f", bills[2].get<Decimal>("FLD_TOTAL")));
    })) << "the total of the stored bill";

    // The turnover of the period per operator: the bills (FLD_SUMA) and with their service (FLD_TOTAL).
    std::map<int, std::pair<Decimal, Decimal>> turnover;
    for (const auto& row : rows("select FLD_USER, FLD_SUMA, FLD_TOTAL from TBL_OTCHET where FLD_NULL = 0"))
        turnover[row.get<int>("FLD_USER")] = {row.get<Decimal>("FLD_SUMA"), row.get<Decimal>("FLD_TOTAL")};
    std::map<int, std::pair<Decimal, Decimal>> fromBills;
    for (const auto& bill : bills) {
        auto& [suma, total] = fromBills[bill.get<int>("FLD_USER")];
        suma += bill.get<Decimal>("FLD_TOTAL");
        total += bill.get<Decimal>("FLD_TOTAL") + bill.get<Decimal>("FLD_SERVICE");
    }
    EXPECT_EQ(turnover, fromBills);
    EXPECT_EQ(turnover[Maria.id], std::make_pair(dec("10"), dec("11")));

    // The sales count of the day: every item sold, its amounts adding up to the bills (without service).
    common::IniFile ini;
    ini.loadFromString(TilloProcess::demoIni(file.folder()));
    const pos::PosSettings settings = pos::PosSettings::load(ini, file.folder());
    pos::TDBase data(settings);
    ASSERT_TRUE(data.connect()) << data.lastError();
    pos::NoReportPrinter noPrinter;
    pos::SalesCount count(data, settings, noPrinter);
    count.search();
    EXPECT_EQ(count.items().size(), 5u);
    EXPECT_EQ(count.totalQuantity(), dec("8"));
    EXPECT_EQ(count.totalAmount(),
              fromBills[Maria.id].first + fromBills[Ivan.id].first + fromBills[Manager.id].first);

    // ---- F5: the sales count from the turnover dialog, then the day closing with F2 ----
    const std::size_t printedBefore = receiptPrinter.lines().size();
    ASSERT_TRUE(tillo->logIn(Manager.code, Manager.password)) << tillo->log();
    display->press("F5");
    const auto dialog = display->waitForFocus("Обороти", 30s);
    ASSERT_TRUE(dialog) << tillo->log();
    // The manager shows the hidden "Продажби", opens the sales count over the turnover and comes back;
    // the second toggle hides the totals again, so the report prints the sums.
    display->press("ctrl+shift+v");
    display->press("F4");
    ASSERT_TRUE(display->waitForFocus("Продажби", 30s)) << tillo->log();
    display->press("Escape");
    ASSERT_TRUE(display->waitForFocus("Обороти", 30s)) << tillo->log();
    display->press("ctrl+shift+v");
    display->press("F2");
    ASSERT_TRUE(display->waitForFocus("Потвърждение", 30s)) << tillo->log(); // "Нулиране на касата?"
    display->press("Cyrillic_de"); // "&Да" in Qt's Bulgarian
    display->press("y");           // "&Yes" where Qt's translations are missing
    ASSERT_TRUE(display->waitForFocus("Tillo", 30s)) << tillo->log(); // "Касата е нулирана."
    display->press("Return");
    EXPECT_TRUE(display->waitUntilGone(*dialog, 30s)) << tillo->log();
    EXPECT_TRUE(rows("select 1 from TBL_OTCHET where FLD_NULL = 0").empty());
    EXPECT_EQ(rows("select FLD_USER from TBL_OTCHET where FLD_NULL = 1 and FLD_ID = 1").size(), 3u);
    EXPECT_EQ(rows("select gen_id(OTCHET_ID_GEN, 0) as P from rdb$database")[0].get<int>("P"), 2);
    // The closing report on the receipt printer: one row per operator, the total, marked closed.
    const auto& report = receiptPrinter.waitForLines(printedBefore + 15, 10s);
    const auto mark = std::find(report.begin(), report.end(), "      --НУЛИРАНА КАСА--");
    ASSERT_NE(mark, report.end());
    EXPECT_EQ(*(mark - 3), common::formatText("        Общо: %7.2f", count.totalAmount()));
}

} // namespace
