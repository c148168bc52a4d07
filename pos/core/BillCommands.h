#pragma once

#include <string>

#include "pos/core/Operator.h"
#include "pos/core/Printing.h"
#include "pos/core/uDataMod.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

// What a command did; on failure the message for the operator. A failed command leaves the bill
// on the register as it was, lines included, so that nothing rung is lost and the operator can
// try again.
struct CommandResult {
    bool ok = true;
    std::string message;
};

// The register's commands that store a bill, in their transactions on the main connection:
// TL (send the kitchen order), F10 (close with a fiscal receipt), F2 (close without one) and F4
// (a fiscal receipt for a bill stored today). After a successful TL, F10 or F2 the caller empties
// the bill and returns to the log-in.
class BillCommands {
public:
    BillCommands(TDBase& data, KitchenTickets& tickets, Receipts& receipts);

    CommandResult sendOrder(TBon& bill);
    CommandResult closeWithReceipt(TBon& bill, const Operator& op);
    CommandResult closeWithoutReceipt(TBon& bill, const Operator& op);
    CommandResult reprint(TBon& bill, int billNumber);

    // How often a closing is tried again when another desk changed the same stock item at the
    // same moment (an update conflict).
    static constexpr int ConflictRetries = 3;

private:
    CommandResult writeKitchenOrder(TBon& bill);
    CommandResult fail(const std::exception& e);

    TDBase& m_data;
    KitchenTickets& m_tickets;
    Receipts& m_receipts;
};

} // namespace velmora::pos
