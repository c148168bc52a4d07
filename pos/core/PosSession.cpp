/*
 * Holds one register run. The settings feed the data module, which the one reused bill and the
 * commands share, and the two journals live in files beside the journal path. The calls go in this
 * order: construction, then connect(), then logIn(), then commands on the bill, with clearBill()
 * between tables. The service percent is the one setting that changes after construction; logIn()
 * raises it.
 */
#include "pos/core/PosSession.h"

#include <algorithm>

#include "common/Text.h"
#include "db/Error.h"

namespace velmora::pos {

// Members are built in declaration order: m_settings first so m_data can read it, and m_data
// before the bill and the commands that take it. An empty journal path gives an empty
// receipt-journal path as well, so neither journal keeps a file; otherwise the receipt journal is
// journalPath + ".receipts".
PosSession::PosSession(PosSettings settings, KitchenTickets& tickets, Receipts& receipts)
    : m_settings(std::move(settings)), m_data(m_settings), m_bill(m_data), m_commands(m_data, tickets, receipts),
      m_journal(m_settings.journalPath),
      m_receiptJournal(m_settings.journalPath.empty() ? std::string() : m_settings.journalPath + ".receipts") {
    tickets.keepFailedRunsIn(&m_journal);
    m_commands.setReceiptJournal(&m_receiptJournal);
    m_bill.registerSerial = m_settings.ecrId;
    m_bill.deskNumber = m_settings.ecrNum;
    m_bill.service = m_settings.hasService;
    m_bill.serviceRate = m_settings.percent;
}

bool PosSession::connect() {
    if (!m_data.connect())
        return false;
    try {
        m_stands = m_data.loadStands();
    } catch (const db::Error&) {
        // A failed stand load is not a failed connect: the list stays empty and connect() still
        // returns true.
        m_stands.clear(); // tickets then go without stand names; the register still sells
    }
    return true;
}

bool PosSession::logIn(const std::string& code, const std::string& password) {
    // Cleared before the attempt, so a failed log-in does not leave the previous operator's
    // manager or service rights in force; his id and name stay.
    m_operator.manager = false;
    m_operator.serviceAllowed = false;
    m_operator.serviceRate = Decimal();
    auto op = m_data.logIn(code, password);
    if (!op)
        return false;
    m_operator = *op;
    m_bill.operatorId = m_operator.id;
    // The service rate is the larger of the setting and the operator's own rate, and the larger
    // value stays the setting for the rest of the run.
    if (m_bill.service && m_operator.serviceAllowed)
        m_settings.percent = std::max(m_settings.percent, m_operator.serviceRate);
    // Example: a setting of 10 and an operator rate of 12.5, with service on and allowed, gives
    // 12.5 here. A later operator with 8 still gets 12.5, because the setting itself was raised.
    m_bill.serviceRate = m_settings.percent;
    return true;
}

std::vector<std::string> PosSession::startUpWarnings() {
    using common::formatText;
    std::vector<std::string> warnings;
    if (m_settings.maxQuan <= 0)
        warnings.push_back(formatText("MAXQUAN в tillo.ini е %d: касата няма да приеме нито едно количество. "
                                      "Задайте най-голямото количество, което се приема (обикновено 15).",
                                      m_settings.maxQuan));
    try {
        // The one work-menu number is bound to all three placeholders. The single row from
        // RDB$DATABASE carries the menu's name, how many menus have that id, and how many enabled
        // lines it has.
        const db::Value menu(m_settings.workMenu);
        const std::vector<db::Row> rows =
            m_data.lookUpRows("select (select first 1 FLD_NAME from TBL_MENU where FLD_ID = ?) as MENU_NAME, "
                              "(select count(*) from TBL_MENU where FLD_ID = ?) as MENUS, "
                              "(select count(*) from TBL_MENU_ITEMS where FLD_MENU_ID = ? and "
                              "coalesce(FLD_DISABLE, 0) = 0) as LINES "
                              "from RDB$DATABASE",
                              std::vector<db::Value>{menu, menu, menu});
        // Only zero enabled lines is warned about; MENUS then tells a menu that does not exist (0)
        // from one whose lines are all disabled.
        if (!rows.empty() && rows.front().get<std::int64_t>("LINES") == 0) {
            const std::string name = rows.front().get<std::string>("MENU_NAME");
            warnings.push_back(
                rows.front().get<std::int64_t>("MENUS") == 0
                    ? formatText("Меню %d (WorkMenu в tillo.ini) не съществува: всеки код ще бъде „ЛИПСВАЩ "
                                 "АРТИКУЛ!“. Задайте номера на работното меню.",
                                 m_settings.workMenu)
                    : formatText(
                          "Меню %d „%s“ (WorkMenu в tillo.ini) няма нито един разрешен артикул: всеки код "
                          "ще бъде „ЛИПСВАЩ АРТИКУЛ!“.",
                          m_settings.workMenu, name));
        }
    } catch (const db::Error&) {
        // Not connected: the start-up has already said so, and no code can be sold anyway.
    }
    return warnings;
}

void PosSession::clearBill() {
    m_bill.empty();
    // Marked closed after emptying, so the next table starts from a closed bill, and given the
    // logged-in operator's id again.
    m_bill.closed = true;
    m_bill.operatorId = m_operator.id;
}

} // namespace velmora::pos
