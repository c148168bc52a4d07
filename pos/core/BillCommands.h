#pragma once

#include <functional>

#include "pos/core/CommandResult.h"
#include "pos/core/Operator.h"
#include "pos/core/Printing.h"
#include "pos/core/uDataMod.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

// The register's commands that store a bill, each a unit of work run by TDBase::transact: TL
// (send the kitchen order), F10 (close with a fiscal receipt), F2 (close without one) and F4 (a
// fiscal receipt for a bill stored today). A failed command leaves the bill on the register as
// it was, lines included, so that nothing rung is lost and the operator can try again. After a
// successful TL, F10 or F2 the caller empties the bill and returns to the log-in.
class BillCommands {
public:
    BillCommands(TDBase& data, KitchenTickets& tickets, Receipts& receipts);

    CommandResult sendOrder(TBon& bill);
    CommandResult closeWithReceipt(TBon& bill, const Operator& op);
    CommandResult closeWithoutReceipt(TBon& bill, const Operator& op);
    CommandResult reprint(TBon& bill, int billNumber);

    // Told of a kitchen order written and about to be committed, with its order id drawn: the
    // register's journal notes which table order its lines go into.
    std::function<void(const TBon&)> onStoring;

private:
    // The work on the bill as one unit: on a failure the bill is put back as it was before.
    CommandResult onBill(TBon& bill, const std::function<void()>& work);
    // Stores the unsent lines (voids of earlier kitchen orders among them) and prints their tickets.
    void storeKitchenOrder(TBon& bill);

    TDBase& m_data;
    KitchenTickets& m_tickets;
    Receipts& m_receipts;
};

} // namespace velmora::pos
