#pragma once

// A register session on a fresh copy of the demo restaurant.
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/IniFile.h"
#include "db/Statement.h"
#include "pos/core/PosSession.h"
#include "tests/support/TestDatabase.h"

namespace velmora::test {

using common::Decimal;
using pos::PosSession;
using pos::PosSettings;

inline Decimal dec(const char* s) { return Decimal::fromString(s); }

// Settings as a restaurant's tillo.ini would give them, on the given database folder.
inline PosSettings demoSettings(const TestDatabase& file, const std::string& extraIni = "") {
    common::IniFile ini;
    ini.loadFromString("[Global]\nWorkMenu=1\n" + extraIni);
    PosSettings s = PosSettings::load(ini, "/nowhere");
    s.dataPath = file.folder();
    return s;
}

struct Desk {
    pos::NoKitchenTickets noTickets;
    pos::NoReceipts noReceipts;
    PosSession session;

    // Without a fiscal printer or a ticket printer unless one is given (it must outlive the desk).
    explicit Desk(PosSettings settings, pos::Receipts* receipts = nullptr, pos::KitchenTickets* tickets = nullptr)
        : session(std::move(settings), tickets ? *tickets : noTickets, receipts ? *receipts : noReceipts) {
        if (!session.connect())
            throw std::runtime_error(session.data().lastError());
    }
    Desk(const TestDatabase& file, const std::string& extraIni = "") : Desk(demoSettings(file, extraIni)) {}
    // Opens table and guest as the register does before ringing.
    pos::StorageResult open(int table, int guest) {
        auto& bill = session.bill();
        bill.table = table;
        bill.guest = guest;
        const auto result = session.data().loadTableOrder(bill, session.currentOperator());
        bill.closed = false;
        return result;
    }
};

// From now on the server refuses to end a turnover period (END_OTCHET fails on its rows), as a rule of
// the database would.
inline void refusePeriodEnds(const TestDatabase& file) {
    db::Database db = file.connect();
    db::Transaction tr(db);
    db::exec(tr, "create exception E_NO_PERIOD_END 'Периодът не може да бъде приключен.'");
    tr.commit();
    db::exec(tr, "create trigger NO_PERIOD_END for TBL_OTCHET before update as begin "
                 "if (new.FLD_NULL = 1) then exception E_NO_PERIOD_END; end");
    tr.commit();
}

// A bill of the operator at `table`, guest 1, each code rung once, closed without a receipt; with
// `close` false only sent to the kitchen, so that the table stays open.
inline void keyBill(const TestDatabase& file, const std::string& ini, const char* code, const char* password, int table,
                    std::initializer_list<int> codes, bool close = true) {
    Desk d(file, ini);
    if (!d.session.logIn(code, password))
        throw std::runtime_error(std::string("no log-in for ") + code);
    d.open(table, 1);
    for (int c : codes)
        if (!d.session.bill().sell(c, dec("1"), Decimal()))
            throw std::runtime_error("code " + std::to_string(c) + " not sold");
    const auto& op = d.session.currentOperator();
    const auto done = close ? d.session.commands().closeWithoutReceipt(d.session.bill(), op)
                            : d.session.commands().sendOrder(d.session.bill(), op);
    if (!done.ok())
        throw std::runtime_error(done.message);
}

} // namespace velmora::test
