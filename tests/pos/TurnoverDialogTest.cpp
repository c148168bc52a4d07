#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "common/Text.h"
#include "db/Statement.h"
#include "pos/core/Turnover.h"
#include "tests/pos/RegisterFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The reports as they were handed to the printer; a failure to print is given in advance.
struct PrintLog : pos::TurnoverPrinter {
    std::vector<std::pair<pos::TurnoverReport, bool>> closings;
    std::vector<pos::TurnoverReport> turnovers;
    std::deque<std::string> failures; // one per print, "" prints
    std::string none;                 // why no report can be printed at all ("" when one can)
    std::string next() {
        if (failures.empty())
            return {};
        std::string f = failures.front();
        failures.pop_front();
        return f;
    }
    std::string printClosing(const pos::TurnoverReport& r, bool closed) override {
        closings.emplace_back(r, closed);
        return next();
    }
    std::string printTurnover(const pos::TurnoverReport& r) override {
        turnovers.push_back(r);
        return next();
    }
    std::string unavailable() const override { return none; }
};

using Rows = std::vector<std::tuple<std::string, std::string, std::string>>;

Rows rowsOf(const std::vector<pos::TurnoverRow>& rows) {
    Rows out;
    for (const auto& r : rows)
        out.emplace_back(r.name, r.sum.toString(2), r.total.toString(2));
    return out;
}

std::vector<std::pair<std::string, std::string>> amountsOf(const std::vector<std::pair<std::string, Decimal>>& rows) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, amount] : rows)
        out.emplace_back(name, amount.toString(2));
    return out;
}

constexpr const char* ServiceIni = "[Service]\nHasService=1\n";
constexpr const char* CloseDayQuestion = "Нулиране на касата?\nОборотът на текущия период ще бъде приключен.";
constexpr int F2 = 113, F3 = 114, F4 = 115, F9 = 120;

// The turnover dialog's model at a desk of the demo restaurant, after bills of two operators: Иван
// Петров (no service) and Мария Георгиева (10 % service).
class TurnoverDialogTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    std::unique_ptr<Desk> desk;
    ScriptedPrompter prompter;
    PrintLog printer;
    std::unique_ptr<pos::Turnover> model;
    int closed = 0;
    int salesCounts = 0;

    void bill(const char* code, const char* password, int table, std::initializer_list<int> codes, bool close = true) {
        keyBill(file, ServiceIni, code, password, table, codes, close);
    }
    void twoOperatorsBills() {
        bill("1", "1111", 1, {12, 12}); // 9.00 at the kitchen
        bill("2", "2222", 2, {51});     // 2.20 at the bar, 0.22 service
    }
    void openAs(const char* code, const char* password, const std::string& ini = "") {
        model.reset();
        desk = std::make_unique<Desk>(file, ServiceIni + ini);
        ASSERT_TRUE(desk->session.logIn(code, password));
        prompter.messages.clear();
        model = std::make_unique<pos::Turnover>(desk->session, printer, prompter);
        model->onClose = [this] { ++closed; };
        model->onSalesCount = [this] { ++salesCounts; };
        model->clock = [] { return common::Timestamp{{2026, 12, 13}, {22, 5, 0, 0}}; };
        model->load();
    }
    int period() { return desk->session.data().currentPeriod(); }
    int openPeriodRows() {
        db::Database db = file.connect();
        db::Transaction tr(db);
        return db::query1(tr, "select count(*) as N from TBL_OTCHET where FLD_NULL = 0").get<int>("N");
    }
};

// What a manager and each operator see after the bills of both, with their footers.
TEST_F(TurnoverDialogTest, AManagerSeesEveryoneAnOperatorHimself) {
    twoOperatorsBills();
    bill("1", "1111", 5, {21}, false); // Иван's table 5 stays open
    bill("2", "2222", 6, {51}, false); // and Мария's table 6
    struct Case {
        const char* code;
        const char* password;
        Rows operators, stands;
        std::vector<int> tables;
        std::string sum, total;
        bool closeDay, print;
    } cases[] = {
        {"9", "9999", {{"Иван Петров", "9.00", "9.00"}, {"Мария Георгиева", "2.20", "2.42"}},
         {{"Бар", "2.20", "2.42"}, {"Кухня", "9.00", "9.00"}}, {5, 6}, "11.20", "11.42", true, true},
        {"1", "1111", {{"Иван Петров", "9.00", "9.00"}}, {{"Кухня", "9.00", "9.00"}}, {5}, "9.00", "9.00", false, true},
        {"2", "2222", {{"Мария Георгиева", "2.20", "2.42"}}, {{"Бар", "2.20", "2.42"}}, {6}, "2.20", "2.42", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        openAs(c.code, c.password);
        EXPECT_EQ(rowsOf(model->operators()), c.operators);
        Rows stands = rowsOf(model->stands());
        std::sort(stands.begin(), stands.end());
        EXPECT_EQ(stands, c.stands);
        std::vector<int> tables;
        for (const auto& t : model->openTables())
            tables.push_back(t.table);
        EXPECT_EQ(tables, c.tables);
        const auto footer = pos::Turnover::footer(model->operators());
        EXPECT_EQ(footer.sum.toString(2), c.sum);
        EXPECT_EQ(footer.total.toString(2), c.total);
        EXPECT_EQ(model->closeDayVisible(), c.closeDay);
        EXPECT_EQ(model->printVisible(), c.print);
        EXPECT_FALSE(model->salesCountVisible());
    }
    ASSERT_EQ(model->openTables().size(), 1u);
    EXPECT_EQ(model->openTables()[0].operatorName, "Мария Георгиева");
    EXPECT_EQ(model->openTables()[0].amount.toString(2), "2.20");
}

// One open table anywhere refuses the day closing, whoever serves it; nothing is printed or ended.
TEST_F(TurnoverDialogTest, AnOpenTableBlocksTheClosingWhoeverServesIt) {
    twoOperatorsBills();
    for (auto [code, password] : {std::pair{"9", "9999"}, std::pair{"2", "2222"}}) {
        SCOPED_TRACE(code);
        bill(code, password, 7, {51}, false);
        openAs("9", "9999");
        const int before = period();
        const int rows = openPeriodRows();
        model->pressCloseDay();
        EXPECT_EQ(prompter.messages, std::vector<std::string>{"Има неприключени сметки. Касата не е нулирана."});
        EXPECT_TRUE(printer.closings.empty());
        EXPECT_EQ(closed, 0); // the dialog stays
        EXPECT_EQ(period(), before);
        EXPECT_EQ(openPeriodRows(), rows);
        // The table closed: it no longer blocks.
        bill(code, password, 7, {});
    }
}

// The day closing ends the period, then prints what it closed, marked closed; the next bills belong to
// the next period and the dialog starts again from nothing.
TEST_F(TurnoverDialogTest, ClosingEndsThePeriodThenPrintsWhatItClosed) {
    twoOperatorsBills();
    openAs("9", "9999");
    ASSERT_EQ(period(), 1);
    prompter.answers = {true};
    model->pressCloseDay();
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{CloseDayQuestion, "Касата е нулирана."}));
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(printer.closings.size(), 1u);
    const auto& [report, marked] = printer.closings[0];
    EXPECT_TRUE(marked);
    EXPECT_EQ(report.number, 1);
    EXPECT_EQ(report.operatorName, "Георги Димитров");
    EXPECT_EQ(amountsOf(report.operators),
              (std::vector<std::pair<std::string, std::string>>{{"Иван Петров", "9.00"}, {"Мария Георгиева", "2.20"}}));
    EXPECT_EQ(report.total.toString(2), "11.20");
    EXPECT_EQ(period(), 2);
    EXPECT_EQ(openPeriodRows(), 0);

    bill("1", "1111", 1, {51});
    openAs("9", "9999");
    EXPECT_EQ(rowsOf(model->operators()), (Rows{{"Иван Петров", "2.20", "2.20"}}));
    EXPECT_EQ(rowsOf(model->stands()), (Rows{{"Бар", "2.20", "2.20"}}));
    db::Database db = file.connect();
    db::Transaction tr(db);
    EXPECT_EQ(db::query1(tr, "select max(FLD_CLEAR) as P from TBL_BON").get<int>("P"), 2);
    // The closed period's report can be made again from its rows.
    EXPECT_EQ(amountsOf(model->closedReport(1).operators), amountsOf(report.operators));
}

// The day is closed only when the manager says Yes to the question; No leaves the period and the dialog as
// they were.
TEST_F(TurnoverDialogTest, TheDayIsClosedOnlyAfterAYes) {
    twoOperatorsBills();
    openAs("9", "9999");
    prompter.answers = {false};
    model->pressCloseDay();
    EXPECT_EQ(prompter.messages, std::vector<std::string>{CloseDayQuestion});
    EXPECT_TRUE(printer.closings.empty());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(period(), 1);
    EXPECT_EQ(openPeriodRows(), 2);
}

// Without a printer for reports the closing and the print say that no report was printed; the day is
// closed all the same.
TEST_F(TurnoverDialogTest, WithoutAPrinterForReportsItIsSaidThatNothingWasPrinted) {
    twoOperatorsBills();
    printer.none = "не е зададен принтер за отчети (BON, PRINTER)";
    openAs("9", "9999");
    model->pressPrint();
    EXPECT_EQ(prompter.messages,
              std::vector<std::string>{"Отчетът не е отпечатан: не е зададен принтер за отчети (BON, PRINTER)."});
    prompter.messages.clear();
    prompter.answers = {true};
    model->pressCloseDay();
    EXPECT_EQ(prompter.messages,
              (std::vector<std::string>{CloseDayQuestion, "Касата е нулирана.\nОтчетът не е отпечатан: не е зададен "
                                                          "принтер за отчети (BON, PRINTER)."}));
    EXPECT_TRUE(printer.closings.empty());
    EXPECT_TRUE(printer.turnovers.empty());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(period(), 2);
}

// END_OTCHET that fails on the server leaves the period open: the report is printed marked not closed
// and the operator reads the error with the server's reason.
TEST_F(TurnoverDialogTest, AnEndThatFailsLeavesThePeriodOpenAndSaysSo) {
    twoOperatorsBills();
    refusePeriodEnds(file);
    openAs("9", "9999");
    prompter.answers = {true};
    model->pressCloseDay();
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].rfind("Грешка при нулиране.", 0), 0u) << prompter.messages[1];
    EXPECT_NE(prompter.messages[1].find("Периодът не може да бъде приключен."), std::string::npos)
        << prompter.messages[1];
    ASSERT_EQ(printer.closings.size(), 1u);
    EXPECT_FALSE(printer.closings[0].second);
    EXPECT_EQ(printer.closings[0].first.number, 1);
    EXPECT_EQ(printer.closings[0].first.total.toString(2), "11.20");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(period(), 1);
    EXPECT_EQ(openPeriodRows(), 2);
    // The bills go on in the same period.
    bill("1", "1111", 1, {51});
    openAs("9", "9999");
    EXPECT_EQ(rowsOf(model->operators()),
              (Rows{{"Иван Петров", "11.20", "11.20"}, {"Мария Георгиева", "2.20", "2.42"}}));
}

// Another desk is in the middle of storing a bill (its turnover row changed, not committed yet) when the
// day is closed: the closing waits for it, and the bill counts in the period that is closed and in its
// report, whichever commits first.
TEST_F(TurnoverDialogTest, ABillStoredWhileTheDayClosesCountsInTheClosedPeriod) {
    twoOperatorsBills();
    openAs("9", "9999");
    db::Database otherDesk = file.connect();
    db::Transaction storing(otherDesk);
    db::exec(storing, "update TBL_OTCHET set FLD_SUMA = FLD_SUMA + 1, FLD_TOTAL = FLD_TOTAL + 1 where FLD_USER = 1");
    prompter.answers = {true};
    std::thread closing([this] { model->pressCloseDay(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // most often the closing waits by now
    storing.commit();
    closing.join();
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{CloseDayQuestion, "Касата е нулирана."}));
    ASSERT_EQ(printer.closings.size(), 1u);
    EXPECT_EQ(amountsOf(printer.closings[0].first.operators),
              (std::vector<std::pair<std::string, std::string>>{{"Иван Петров", "10.00"}, {"Мария Георгиева", "2.20"}}));
    EXPECT_EQ(printer.closings[0].first.total.toString(2), "12.20");
    EXPECT_EQ(period(), 2);
    EXPECT_EQ(openPeriodRows(), 0);
}

// A printer that fails after the period ended: the operator reads that the day IS closed and that the
// report did not print, and may print the same report again.
TEST_F(TurnoverDialogTest, APrinterFailingAfterTheEndSaysTheDayIsClosed) {
    twoOperatorsBills();
    for (bool again : {true, false}) {
        SCOPED_TRACE(again ? "printed again" : "left");
        openAs("9", "9999");
        const int ending = period();
        printer.closings.clear();
        printer.failures = {"опашката GEN не съществува"};
        prompter.answers = {true, again};
        model->pressCloseDay();
        ASSERT_GE(prompter.messages.size(), 2u);
        EXPECT_EQ(prompter.messages[0], CloseDayQuestion);
        EXPECT_NE(prompter.messages[1].find(common::formatText("Касата Е НУЛИРАНА (отчет No %d)", ending)),
                  std::string::npos)
            << prompter.messages[1];
        EXPECT_NE(prompter.messages[1].find("опашката GEN не съществува"), std::string::npos);
        EXPECT_EQ(period(), ending + 1);
        ASSERT_EQ(printer.closings.size(), again ? 2u : 1u);
        if (again) {
            EXPECT_EQ(prompter.messages.back(), "Касата е нулирана.");
            EXPECT_EQ(amountsOf(printer.closings[1].first.operators), amountsOf(printer.closings[0].first.operators));
            EXPECT_TRUE(printer.closings[1].second);
        }
        bill("1", "1111", 1, {12});
    }
}

// The keys of buttons 2, 3 and 4 (BUTTONS may move them) press only visible buttons: with
// UserPrintOborot off an operator's keys print nothing and never close the day.
TEST_F(TurnoverDialogTest, TheKeysOfHiddenButtonsDoNothing) {
    twoOperatorsBills();
    struct Case {
        const char* name;
        const char* code;
        const char* password;
        std::string ini;
        int closeKey, printKey;
        bool closes, prints;
        std::size_t printedRows;
    } cases[] = {
        {"operator, UserPrintOborot off", "1", "1111", "[Global]\nUserPrintOborot=0\n", F2, F3, false, false, 0},
        {"operator, UserPrintOborot on", "1", "1111", "[Global]\nUserPrintOborot=1\n", F2, F3, false, true, 1},
        {"manager", "9", "9999", "[Global]\nUserPrintOborot=0\n", F2, F3, true, true, 2},
        {"manager, print on F9", "9", "9999", "[BUTTONS]\nF3=120\n", F2, F9, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAs(c.code, c.password, c.ini);
        printer.turnovers.clear();
        printer.closings.clear();
        const int before = period();
        if (c.printKey != F3) { // moved away, F3 presses nothing
            model->keyDown(F3, false, false);
            EXPECT_TRUE(printer.turnovers.empty());
        }
        model->keyDown(c.printKey, false, false);
        EXPECT_EQ(printer.turnovers.size(), c.prints ? 1u : 0u);
        if (c.prints) {
            EXPECT_EQ(printer.turnovers[0].operators.size(), c.printedRows);
            EXPECT_EQ(printer.turnovers[0].number, before);
        }
        prompter.answers = {true};
        model->keyDown(c.closeKey, false, false);
        EXPECT_EQ(printer.closings.size(), c.closes ? 1u : 0u);
        EXPECT_EQ(period(), c.closes ? before + 1 : before);
        if (c.closes)
            twoOperatorsBills();
        // Button 4 is hidden at first: its key does nothing.
        model->keyDown(F4, false, false);
        EXPECT_EQ(salesCounts, 0);
    }
}

// Ctrl+Shift+V and Ctrl+Shift+F7 show the total columns (prints then give the totals) and, to a manager
// only, the sales count button; two double clicks in a row on the top panel do the same where printing
// is allowed.
TEST_F(TurnoverDialogTest, TheToggleShowsTotalsAndToAManagerTheSalesCount) {
    twoOperatorsBills();
    struct Case {
        const char* name;
        const char* code;
        const char* password;
        std::string ini;
        bool salesCount, doubleClicks;
        std::string printedTotal;
    } cases[] = {
        {"manager", "9", "9999", "", true, true, "11.42"},
        {"operator", "2", "2222", "", false, true, "2.42"},
        {"operator, UserPrintOborot off", "2", "2222", "[Global]\nUserPrintOborot=0\n", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int key : {0x56, 118}) {
            openAs(c.code, c.password, c.ini);
            salesCounts = 0;
            EXPECT_TRUE(model->keyDown(key, true, true));
            EXPECT_TRUE(model->totalsShown());
            EXPECT_EQ(model->salesCountVisible(), c.salesCount);
            model->keyDown(F4, false, false);
            EXPECT_EQ(salesCounts, c.salesCount ? 1 : 0);
            printer.turnovers.clear();
            model->keyDown(F3, false, false);
            if (!c.printedTotal.empty()) {
                ASSERT_EQ(printer.turnovers.size(), 1u);
                EXPECT_EQ(printer.turnovers[0].total.toString(2), c.printedTotal);
            }
            EXPECT_TRUE(model->keyDown(key, true, true));
            EXPECT_FALSE(model->totalsShown());
            EXPECT_FALSE(model->salesCountVisible());
        }
        openAs(c.code, c.password, c.ini);
        model->topPanelDoubleClicked();
        EXPECT_FALSE(model->totalsShown());
        model->topPanelDoubleClicked();
        EXPECT_EQ(model->totalsShown(), c.doubleClicks);
        EXPECT_EQ(model->salesCountVisible(), c.doubleClicks && c.salesCount);
    }
    // Esc closes the dialog.
    EXPECT_TRUE(model->keyDown(27, false, false));
    EXPECT_EQ(closed, 1);
}

} // namespace
