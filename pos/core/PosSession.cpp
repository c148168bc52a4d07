#include "pos/core/PosSession.h"

#include <algorithm>

namespace velmora::pos {

PosSession::PosSession(PosSettings settings, KitchenTickets& tickets, Receipts& receipts)
    : m_settings(std::move(settings)), m_data(m_settings), m_bill(m_data),
      m_commands(m_data, tickets, receipts), m_journal(m_settings.journalPath),
      m_receiptJournal(m_settings.journalPath.empty() ? std::string()
                                                      : m_settings.journalPath + ".receipts") {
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
        m_stands.clear(); // tickets then go without stand names; the register still sells
    }
    return true;
}

bool PosSession::logIn(const std::string& code, const std::string& password) {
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
    m_bill.serviceRate = m_settings.percent;
    return true;
}

void PosSession::clearBill() {
    m_bill.empty();
    m_bill.closed = true;
    m_bill.operatorId = m_operator.id;
}

} // namespace velmora::pos
