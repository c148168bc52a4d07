/*
 * Reads the turnover of the session's database for the current operator, keeps it in three lists
 * for the grids, and turns keys, double clicks and buttons into printing, the sales count and the
 * day closing. load() fills the lists; footer() and report() read them, and the totals flag that
 * toggleTotals() flips chooses whether reports carry the sum or the total column. pressCloseDay()
 * ends the period through TDBase first and only then prints, from the rows of the ended period.
 * The dialog learns of closing and of the sales count only through onClose and onSalesCount.
 */
#include "pos/core/Turnover.h"

#include "common/Text.h"
#include "pos/core/PosSession.h"
#include "pos/core/Register.h"

namespace velmora::pos {

using common::formatText;

namespace {

// A missing or null amount counts as a default Decimal, so such a row still adds into the footers.
Decimal amount(const db::Row& row, const char* column) { return row.opt<Decimal>(column).value_or(Decimal()); }

} // namespace

Turnover::Turnover(PosSession& session, TurnoverPrinter& printer, Prompter& prompter)
    : m_session(session), m_printer(printer), m_prompter(prompter) {}

void Turnover::load() {
    const Operator& op = m_session.currentOperator();
    TDBase& data = m_session.data();
    // A non-manager sees his own turnover, stands and tables only.
    const std::string ownOperators = op.manager ? "" : " AND O.FLD_USER = ?";
    const std::string ownTables = op.manager ? "" : " AND R.FLD_USER = ?";
    std::vector<db::Value> own;
    if (!op.manager)
        own.emplace_back(op.id);
    // The stand procedure gets 0 for a manager and the operator's own id otherwise.
    const std::vector<db::Value> standsOf = {db::Value(op.manager ? 0 : op.id)};

    // Each list is cleared just before its query, so a query that throws leaves its list empty and
    // the lists after it as they were.
    m_operators.clear();
    for (const db::Row& row :
         data.lookUpRows("SELECT O.FLD_DATA, O.FLD_SUMA, O.FLD_TOTAL, U.FLD_NAME FROM TBL_OTCHET O, TBL_USERS U "
                         "WHERE O.FLD_USER = U.FLD_ID AND O.FLD_NULL = 0 AND O.FLD_USER < 1000" +
                             ownOperators + " ORDER BY O.FLD_USER, O.FLD_CLEAR",
                         own))
        m_operators.push_back({row.get<std::string>("FLD_NAME"), amount(row, "FLD_SUMA"), amount(row, "FLD_TOTAL")});

    m_stands.clear();
    for (const db::Row& row : data.lookUpRows("select * from REP_OBOROT_STAND(?)", standsOf))
        m_stands.push_back({row.get<std::string>("FNAME"), amount(row, "FSUMA"), amount(row, "FTOTAL")});

    m_openTables.clear();
    for (const db::Row& row :
         data.lookUpRows("SELECT R.FLD_TABLE, R.FLD_CLIENT, R.FLD_NEW_SALDO, U.FLD_NAME FROM TBL_RORDER R, TBL_USERS U "
                         "WHERE R.FLD_USER = U.FLD_ID AND R.FLD_CLOSED = 0" +
                             ownTables + " ORDER BY R.FLD_TABLE, R.FLD_CLIENT",
                         own))
        m_openTables.push_back({row.get<int>("FLD_TABLE"), row.get<int>("FLD_CLIENT"), row.get<std::string>("FLD_NAME"),
                                amount(row, "FLD_NEW_SALDO")});
}

// An empty list gives a row with an empty name and default sum and total.
TurnoverRow Turnover::footer(const std::vector<TurnoverRow>& rows) {
    TurnoverRow sums;
    for (const TurnoverRow& r : rows) {
        sums.sum += r.sum;
        sums.total += r.total;
    }
    return sums;
}

bool Turnover::closeDayVisible() const { return m_session.currentOperator().manager; }

bool Turnover::printVisible() const {
    return m_session.currentOperator().manager || m_session.settings().userPrintOborot;
}

// The Ctrl+Shift check comes first, so Ctrl+Shift+V never reaches a button key, and Esc is tested
// before BUTTONS, so Esc always closes. keys[1] to keys[3] are buttons 2 to 4. A mapped key
// returns true even when its button is hidden: visibility is checked in the press method.
bool Turnover::keyDown(int virtualKey, bool ctrl, bool shift) {
    if (ctrl && shift && (virtualKey == turnoverkeys::V || virtualKey == turnoverkeys::F7)) {
        toggleTotals();
        return true;
    }
    if (virtualKey == turnoverkeys::Escape) {
        pressClose();
        return true;
    }
    const auto& keys = m_session.settings().buttonKeys;
    if (virtualKey == keys[1]) {
        pressCloseDay();
        return true;
    }
    if (virtualKey == keys[2]) {
        pressPrint();
        return true;
    }
    if (virtualKey == keys[3]) {
        pressSalesCount();
        return true;
    }
    return false;
}

void Turnover::topPanelDoubleClicked() {
    if (!printVisible())
        return;
    // The count keeps no time: the first double click leaves 1 and returns, the second reaches 2,
    // resets to 0 and toggles.
    if (++m_doubleClicks < 2)
        return;
    m_doubleClicks = 0;
    toggleTotals();
}

void Turnover::toggleTotals() {
    m_totalsShown = !m_totalsShown;
    // Only a manager's sales count button flips, in step with the totals; for anyone else it stays
    // false.
    if (m_session.currentOperator().manager)
        m_salesCountVisible = !m_salesCountVisible;
}

void Turnover::pressClose() { close(); }

void Turnover::close() {
    if (onClose)
        onClose();
}

void Turnover::pressSalesCount() {
    if (m_salesCountVisible && onSalesCount)
        onSalesCount();
}

// Operators come from the caller but stands always from m_stands as last loaded; the total is the
// footer of the given operators, in the same column as the rows.
TurnoverReport Turnover::report(int number, const std::vector<TurnoverRow>& operators) {
    TurnoverReport r;
    r.number = number;
    r.operatorName = m_session.currentOperator().name;
    r.moment = clock();
    for (const TurnoverRow& row : operators)
        r.operators.emplace_back(row.name, m_totalsShown ? row.total : row.sum);
    for (const TurnoverRow& row : m_stands)
        r.stands.emplace_back(row.name, m_totalsShown ? row.total : row.sum);
    const TurnoverRow sums = footer(operators);
    r.total = m_totalsShown ? sums.total : sums.sum;
    return r;
}

// The open period is the generator's current value.
TurnoverReport Turnover::currentReport() { return report(m_session.data().currentPeriod(), m_operators); }

// A closed period's operator rows are those with FLD_NULL = 1 and FLD_ID equal to the period.
TurnoverReport Turnover::closedReport(int period) {
    std::vector<TurnoverRow> rows;
    const std::vector<db::Value> ofPeriod = {db::Value(period)};
    for (const db::Row& row : m_session.data().lookUpRows(
             "SELECT O.FLD_SUMA, O.FLD_TOTAL, U.FLD_NAME FROM TBL_OTCHET O, TBL_USERS U WHERE O.FLD_USER = U.FLD_ID "
             "AND O.FLD_NULL = 1 AND O.FLD_ID = ? AND O.FLD_USER < 1000 ORDER BY O.FLD_USER",
             ofPeriod))
        rows.push_back({row.get<std::string>("FLD_NAME"), amount(row, "FLD_SUMA"), amount(row, "FLD_TOTAL")});
    return report(period, rows);
}

void Turnover::pressPrint() {
    if (!printVisible())
        return;
    // When no report can print here the operator is told why and nothing else happens.
    if (const std::string none = m_printer.unavailable(); !none.empty()) {
        m_prompter.message("Отчетът не е отпечатан: " + none + ".");
        return;
    }
    const std::string why = m_printer.printTurnover(currentReport());
    if (!why.empty())
        m_prompter.message("Грешка ...\n" + why);
}

// The period is ended first and its report printed after the commit, from the rows the end closed:
// the paper never says closed while the period is still open, nor the other way round, and it holds
// exactly what was closed, a bill another desk stored in between included.
void Turnover::pressCloseDay() {
    if (!closeDayVisible())
        return;
    TDBase& data = m_session.data();
    // Open orders of every operator count, not only the current one's; at(0) throws if the count
    // returns no row.
    const db::Row open = data.lookUpRows("SELECT COUNT(*) AS N FROM TBL_RORDER WHERE FLD_CLOSED = 0", {}).at(0);
    if (open.get<int>("N") > 0) {
        m_prompter.message("Има неприключени сметки. Касата не е нулирана.");
        return;
    }
    // Ending the period cannot be undone: one key must not do it unasked.
    if (!m_prompter.ask("Нулиране на касата?\nОборотът на текущия период ще бъде приключен.", "Потвърждение",
                        true))
        return;
    // Printer availability is read once, before the period ends, so the whole closing follows one
    // answer.
    const std::string noPrinter = m_printer.unavailable();
    const int period = data.currentPeriod();
    int ended = 0;
    try {
        // endTurnoverPeriod returns the number of the period it ended.
        ended = data.endTurnoverPeriod(period);
    } catch (const std::exception& e) {
        const std::string why = CommandResult::fromException(e).message;
        // On failure the current turnover is reloaded and printed marked not closed, only when a
        // printer is available; an error while reloading or printing replaces the reason it was
        // not printed.
        std::string notPrinted = noPrinter;
        try {
            load();
            if (noPrinter.empty())
                notPrinted = m_printer.printClosing(currentReport(), false);
        } catch (const std::exception& printing) {
            notPrinted = CommandResult::fromException(printing).message;
        }
        m_prompter.message("Грешка при нулиране.\n" + why +
                           (notPrinted.empty() ? "" : "\nОтчетът не е отпечатан: " + notPrinted));
        close();
        return;
    }
    // From here on the day IS closed, whatever fails: the operator is told so and may print again.
    if (!noPrinter.empty()) {
        m_prompter.message("Касата е нулирана.\nОтчетът не е отпечатан: " + noPrinter + ".");
        close();
        return;
    }
    // Each pass prints the report of the ended period marked closed; a printer error or an
    // exception gives the reason, and the loop stops on success or when the operator declines to
    // retry.
    for (;;) {
        std::string why;
        try {
            why = m_printer.printClosing(closedReport(ended), true);
        } catch (const std::exception& e) {
            why = CommandResult::fromException(e).message;
        }
        if (why.empty()) {
            m_prompter.message("Касата е нулирана.");
            break;
        }
        if (!m_prompter.ask(formatText("Касата Е НУЛИРАНА (отчет No %d), но отчетът не е отпечатан: %s\n"
                                       "Отпечатване на отчета отново?",
                                       ended, why),
                            "Нулиране", false))
            break;
    }
    close();
}

} // namespace velmora::pos
