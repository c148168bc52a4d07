#include <gtest/gtest.h>

#include <chrono>

#include "common/Text.h"
#include "devices/sim/TextPrinterSim.h"
#include "pos/core/Turnover.h"
#include "pos/devices/TurnoverPrints.h"
#include "tests/pos/RegisterFixture.h"
#include "tests/pos/devices/DevicesFixture.h"
#include "tests/support/CupsServer.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

const common::Timestamp Evening{{2026, 12, 13}, {22, 5, 0, 0}};
const std::string Rule60(60, '-');
const std::string Rule29(29, '-');
const std::string Rule30(30, '-');
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Lines as the raw ticket printer receives them: the printer code page, CR LF after each.
std::string printed(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const auto& l : lines)
        bytes += common::utf8ToPrinter(l) + "\r\n";
    return bytes;
}

constexpr const char* DoubleOn = "\x0E";
constexpr const char* DoubleOff = "\x14";
constexpr const char* CondensedOn = "\x0F";

// The manager's turnover dialog over the printers of a desk, after bills of Иван Петров (9.00) and
// Мария Георгиева (2.20 and 0.22 service).
class TurnoverPrintsTest : public DevicesTest {
protected:
    ScriptedPrompter prompter;
    std::unique_ptr<pos::TurnoverPrints> prints;
    std::unique_ptr<pos::Turnover> model;

    void bill(const char* code, const char* password, int table, std::initializer_list<int> codes) {
        keyBill(file, "[Service]\nHasService=1\n", code, password, table, codes);
    }
    // The desk started with the settings, its operator logged in and the dialog's model loaded.
    void open(const std::string& ini, const char* code = "9", const char* password = "9999") {
        model.reset();
        start(ini + "\n[Service]\nHasService=1\n");
        if (std::string(code) != "9") {
            ASSERT_TRUE(desk->session.logIn(code, password));
        }
        prints = std::make_unique<pos::TurnoverPrints>(desk->session.settings(), *devices);
        model = std::make_unique<pos::Turnover>(desk->session, *prints, prompter);
        model->clock = [] { return Evening; };
        model->load();
    }
    int period() { return desk->session.data().currentPeriod(); }
    void SetUp() override {
        bill("1", "1111", 1, {12, 12});
        bill("2", "2222", 2, {51});
    }
};

// The closing report on the raw ticket printer, through a real print spooler, byte for byte; the
// turnover print of an operator holds his own row only.
TEST_F(TurnoverPrintsTest, OnTheTicketPrinterByteForByte) {
    if (auto why = CupsServer::unavailable())
        GTEST_SKIP() << *why;
    CupsServer cups;
    cups.addRawQueue("GEN");

    open("[BON]\nPRINTER=1\n[Global]\nShiftLine=1\n", "1", "1111");
    model->pressPrint();
    const std::string turnover =
        std::string(CondensedOn) + DoubleOn + printed({blanks(9) + "Отчет No: 1"}) + DoubleOff +
        printed({"Оператор: Иван Петров" + blanks(19) + blanks(4) + "22:05 13/12/2026", Rule60,
                 "No Наименование                                      Сума", Rule60,
                 "    Иван Петров" + blanks(34) + " " + "   9.00", Rule60, "  ОБЩО     9.00", Rule60}) +
        DoubleOn + printed({blanks(5) + "--НЕ НУЛИРАНА КАСА--"}) + DoubleOff + printed({""});
    EXPECT_EQ(cups.waitForOutput("GEN", turnover.size(), 10s), turnover);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages[0];

    open("[BON]\nPRINTER=1\n[Global]\nShiftLine=1\n");
    prompter.answers = {true};
    model->pressCloseDay();
    EXPECT_EQ(prompter.messages.back(), "Касата е нулирана.");
    const std::string closing =
        std::string(CondensedOn) + DoubleOn + printed({blanks(9) + "Отчет No: 1"}) + DoubleOff +
        printed({"", "Оператор: " + blanks(15) + "Георги Димитров " + blanks(3) + "22:05 13/12/2026", Rule60,
                 "No Наименование                                      Сума", Rule60,
                 "    Иван Петров" + blanks(34) + " " + "   9.00", "    Мария Георгиева" + blanks(30) + " " + "   2.20",
                 Rule60, "", "  ОБЩО   11.20", "", Rule60}) +
        DoubleOn + printed({blanks(6) + "--НУЛИРАНА КАСА--"}) + DoubleOff + printed({""});
    EXPECT_EQ(cups.waitForOutput("GEN", turnover.size() + closing.size(), 10s), turnover + closing);
    EXPECT_EQ(period(), 2);
}

// The closing report and the turnover print on the receipt printer, line for line.
TEST_F(TurnoverPrintsTest, OnTheReceiptPrinterLineForLine) {
    devices::sim::TextPrinterSim printer;
    const std::string ini = "[BON]\nPRINTER=2\nHEADER=Ресторант Велмора\n[Global]\nShiftLine=1\n"
                            "[ESC_POS]\nWORKING=1\nTYPE=3\nPort=" + printer.path() + "\n";
    open(ini);
    model->toggleTotals(); // the totals, service included, are printed while their columns are shown
    model->pressPrint();
    const std::vector<std::string> turnover = {
        "Ресторант Велмора", Rule30, "ОТЧЕТ No:1 22:05 13/12/2026", Rule30,
        "Иван Петров" + blanks(13) + "9.00", "Мария Георгиева" + blanks(10) + "2.42", Rule29,
        "Кухня" + blanks(19) + "9.00", "Бар" + blanks(21) + "2.42", Rule29, "        Общо:   11.42", Rule29,
        blanks(7) + "НЕ НУЛИРАНА КАСА", " "};
    ASSERT_GE(printer.waitForLines(turnover.size()).size(), turnover.size());
    EXPECT_EQ(printer.lines(), turnover);

    open(ini);
    prompter.answers = {true};
    model->pressCloseDay();
    EXPECT_EQ(prompter.messages.back(), "Касата е нулирана.");
    std::vector<std::string> expected = turnover;
    for (const std::string& line :
         {std::string("Ресторант Велмора"), Rule29, std::string("ОТЧЕТ N:1 22:05 13/12/2026"), Rule30,
          "Иван Петров" + blanks(13) + "9.00", "Мария Георгиева" + blanks(10) + "2.20", Rule29,
          std::string("        Общо:   11.20"), Rule29, std::string(""), std::string("      --НУЛИРАНА КАСА--"),
          std::string(" ")})
        expected.push_back(line);
    ASSERT_GE(printer.waitForLines(expected.size()).size(), expected.size());
    EXPECT_EQ(printer.lines(), expected);
    EXPECT_EQ(period(), 2);
}

// No printer for reports (BON/PRINTER none, or 2 with no receipt printer in use): the print and the
// closing say that nothing was printed and why.
TEST_F(TurnoverPrintsTest, WithoutAPrinterForReportsTheOperatorIsTold) {
    const struct {
        const char* ini;
        const char* why;
    } cases[] = {
        {"[BON]\nPRINTER=0\n", "не е зададен принтер за отчети (BON, PRINTER)"},
        {"[BON]\nPRINTER=2\n", "принтерът за бонове не е включен (ESC_POS, WORKING)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        open(c.ini);
        prompter.messages.clear();
        model->pressPrint();
        EXPECT_EQ(prompter.messages, std::vector<std::string>{std::string("Отчетът не е отпечатан: ") + c.why + "."});
        const int before = period();
        prompter.answers = {true};
        model->pressCloseDay();
        EXPECT_EQ(prompter.messages.back(), std::string("Касата е нулирана.\nОтчетът не е отпечатан: ") + c.why + ".");
        EXPECT_EQ(period(), before + 1);
        bill("1", "1111", 1, {12});
    }
}

// Answers the reprint question after putting the queue back, as the operator would after fixing the
// printer.
struct FixingPrompter : ScriptedPrompter {
    std::function<void()> fix;
    bool ask(const std::string& text, const std::string& title, bool defaultNo) override {
        if (fix)
            fix();
        return ScriptedPrompter::ask(text, title, defaultNo);
    }
};

// The spooler refuses the report after the period ended: the day is said to be closed and the report is
// printed once the queue is back. An end the server refuses prints the report marked not closed.
TEST_F(TurnoverPrintsTest, WhenTheTicketPrinterOrTheEndFails) {
    if (auto why = CupsServer::unavailable())
        GTEST_SKIP() << *why;
    CupsServer cups; // no queue yet
    open("[BON]\nPRINTER=1\n");
    FixingPrompter fixing;
    fixing.answers = {true, true};
    // Put back at the reprint question, not at the closing's own question.
    fixing.fix = [&] {
        if (fixing.messages.size() == 1)
            cups.addRawQueue("GEN");
    };
    pos::Turnover closing(desk->session, *prints, fixing);
    closing.load();
    closing.pressCloseDay();
    ASSERT_EQ(fixing.messages.size(), 3u);
    EXPECT_EQ(fixing.messages[1].rfind("Касата Е НУЛИРАНА (отчет No 1), но отчетът не е отпечатан: ", 0), 0u)
        << fixing.messages[1];
    EXPECT_NE(fixing.messages[1].find("GEN"), std::string::npos) << fixing.messages[1];
    EXPECT_EQ(fixing.messages[2], "Касата е нулирана.");
    EXPECT_EQ(period(), 2);
    const std::string report = common::printerToUtf8(cups.waitForOutput("GEN", 1, 10s));
    EXPECT_NE(report.find("Мария Георгиева"), std::string::npos) << report;
    EXPECT_NE(report.find("--НУЛИРАНА КАСА--"), std::string::npos) << report;

    // The server refuses to end the next period: it stays open and its report says so.
    bill("1", "1111", 1, {12});
    refusePeriodEnds(file);
    open("[BON]\nPRINTER=1\n");
    const std::size_t before = cups.output("GEN").size();
    prompter.answers = {true};
    model->pressCloseDay();
    EXPECT_EQ(prompter.messages.back().rfind("Грешка при нулиране.", 0), 0u) << prompter.messages.back();
    EXPECT_EQ(period(), 2);
    const std::string notClosed = common::printerToUtf8(cups.waitForOutput("GEN", before + 1, 10s).substr(before));
    EXPECT_NE(notClosed.find("Отчет No: 2"), std::string::npos) << notClosed;
    EXPECT_NE(notClosed.find("--НЕ НУЛИРАНА КАСА--"), std::string::npos) << notClosed;
}

} // namespace
