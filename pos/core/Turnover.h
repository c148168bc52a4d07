#pragma once

// F5: the turnover of the current period per operator and per stand, the tables still open, the day
// closing and the turnover print. The dialog shows this model and forwards its keys to it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/DateTime.h"
#include "common/Decimal.h"

namespace velmora::pos {

using common::Decimal;

class PosSession;
class Prompter;

// A row of the operator or the stand grid: the turnover after discounts and with the service.
struct TurnoverRow {
    std::string name;
    Decimal sum;
    Decimal total;
};

struct OpenTable {
    int table = 0;
    int guest = 0;
    std::string operatorName;
    Decimal amount;
};

// What a turnover print or a closing report holds: the amounts are the ones the dialog shows (the
// totals while their columns are shown).
struct TurnoverReport {
    int number = 0; // the turnover period
    std::string operatorName; // who prints it
    common::Timestamp moment;
    std::vector<std::pair<std::string, Decimal>> operators;
    std::vector<std::pair<std::string, Decimal>> stands;
    Decimal total; // the footer of the operator grid
};

// Where turnover reports print, by BON/PRINTER; each answers "" when printed, else why not.
class TurnoverPrinter {
public:
    virtual ~TurnoverPrinter() = default;
    // The report of a day closing, marked closed or not closed.
    virtual std::string printClosing(const TurnoverReport& report, bool closed) = 0;
    // The turnover so far, marked not closed.
    virtual std::string printTurnover(const TurnoverReport& report) = 0;
    // Why no report can be printed at this desk (no printer for reports set up); "" when one can.
    virtual std::string unavailable() const { return {}; }
};

// No ticket or receipt printer for reports: nothing is printed.
class NoTurnoverPrinter : public TurnoverPrinter {
public:
    std::string printClosing(const TurnoverReport&, bool) override { return {}; }
    std::string printTurnover(const TurnoverReport&) override { return {}; }
    std::string unavailable() const override { return "няма принтер за отчети"; }
};

// Windows virtual-key codes of the keys the dialog handles itself; BUTTONS maps the others.
namespace turnoverkeys {
inline constexpr int Escape = 27;
inline constexpr int V = 0x56;
inline constexpr int F7 = 118;
} // namespace turnoverkeys

class Turnover {
public:
    Turnover(PosSession& session, TurnoverPrinter& printer, Prompter& prompter);

    // Reads the three lists (on the read-only connection); a non-manager sees only his own.
    void load();
    const std::vector<TurnoverRow>& operators() const { return m_operators; }
    const std::vector<TurnoverRow>& stands() const { return m_stands; }
    const std::vector<OpenTable>& openTables() const { return m_openTables; }
    // The footers of the grids.
    static TurnoverRow footer(const std::vector<TurnoverRow>& rows);

    bool closeDayVisible() const;  // "Нулиране ( F2)"
    bool printVisible() const;     // "Печат ( F3)"
    bool salesCountVisible() const { return m_salesCountVisible; } // "Продажби ( F4)"
    bool totalsShown() const { return m_totalsShown; }

    // A key, as its Windows virtual-key code; true when the dialog consumed it. The keys of buttons 2,
    // 3 and 4 in BUTTONS press them while they are visible; Esc closes; Ctrl+Shift+V and Ctrl+Shift+F7
    // toggle the total columns.
    bool keyDown(int virtualKey, bool ctrl, bool shift);
    // A double click on the top panel: every second one in a row toggles, for a manager or when
    // UserPrintOborot lets operators print.
    void topPanelDoubleClicked();
    // The total columns shown or hidden; for a manager also the sales count button.
    void toggleTotals();

    // The buttons; a hidden one does nothing.
    void pressCloseDay();
    void pressPrint();
    void pressSalesCount();
    void pressClose();

    // The report of the turnover as the dialog shows it.
    TurnoverReport currentReport();
    // The report of a period already ended, from its rows that stay in TBL_OTCHET.
    TurnoverReport closedReport(int period);

    // The dialog closes (Esc, after a day closing) / opens the sales count.
    std::function<void()> onClose;
    std::function<void()> onSalesCount;
    // The moment printed on the reports (tests give a fixed one).
    std::function<common::Timestamp()> clock = [] { return common::Timestamp::now(); };

private:
    TurnoverReport report(int number, const std::vector<TurnoverRow>& operators);
    void close();

    PosSession& m_session;
    TurnoverPrinter& m_printer;
    Prompter& m_prompter;
    std::vector<TurnoverRow> m_operators;
    std::vector<TurnoverRow> m_stands;
    std::vector<OpenTable> m_openTables;
    bool m_totalsShown = false;
    bool m_salesCountVisible = false;
    int m_doubleClicks = 0;
};

} // namespace velmora::pos
