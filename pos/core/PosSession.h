#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pos/core/BillCommands.h"
#include "pos/core/BillJournal.h"
#include "pos/core/Operator.h"
#include "pos/core/PosSettings.h"
#include "pos/core/uDataMod.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

// One run of the register: its settings, data module, the one bill it reuses for every table,
// the operator logged in, the commands that store bills and the journal of lines not stored yet.
class PosSession {
public:
    // The ticket printer keeps the runs that fail in this session's journal (and so is not used after
    // the session is gone).
    PosSession(PosSettings settings, KitchenTickets& tickets, Receipts& receipts);
    PosSession(const PosSession&) = delete;
    PosSession& operator=(const PosSession&) = delete;

    // Connects both connections and loads the stand list; false with data().lastError() to show.
    bool connect();
    // Logs an operator in (see TDBase::logIn) and makes him the bill's operator; applies the
    // service rate rule. False leaves the previous operator's flags cleared.
    bool logIn(const std::string& code, const std::string& password);

    const PosSettings& settings() const { return m_settings; }
    const Operator& currentOperator() const { return m_operator; }
    TDBase& data() { return m_data; }
    TBon& bill() { return m_bill; }
    BillCommands& commands() { return m_commands; }
    BillJournal& journal() { return m_journal; }
    ReceiptJournal& receiptJournal() { return m_receiptJournal; }
    const std::vector<Stand>& stands() const { return m_stands; }

    // What the settings make of the register that the operator must hear at the start: MAXQUAN not above
    // 0 (every quantity refused), WorkMenu naming a menu with no line to sell (every code a missing
    // article). Empty when all is well or the database cannot be asked (connect() said so).
    std::vector<std::string> startUpWarnings();

    // Empties the bill and marks it closed, as after every finished bill.
    void clearBill();

private:
    PosSettings m_settings; // the service percent may grow during the run (see logIn)
    TDBase m_data;
    TBon m_bill;
    BillCommands m_commands;
    BillJournal m_journal;
    ReceiptJournal m_receiptJournal; // beside the journal: the fiscal receipts under way
    Operator m_operator;
    std::vector<Stand> m_stands;
};

} // namespace velmora::pos
