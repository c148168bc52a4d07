#pragma once

#include <functional>
#include <optional>

#include "pos/core/CommandResult.h"
#include "pos/core/Operator.h"
#include "pos/core/Printing.h"
#include "pos/core/ReceiptJournal.h"
#include "pos/core/uDataMod.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

// The register's commands that store a bill, each a unit of work run by TDBase::transact: TL
// (send the kitchen order), F10 (close with a fiscal receipt), F2 (close without one) and F4 (a
// fiscal receipt for a bill stored today). A failed command leaves the bill on the register as
// it was, lines included, so that nothing rung is lost and the operator can try again. After a
// successful TL, F10 or F2 the caller empties the bill and returns to the log-in.
//
// Several desks may have the same table order loaded. A command writes only on the order as its
// bill saw it; when another desk stored into it or closed it meanwhile, nothing is written, the
// bill is loaded again with this desk's unsent lines rung on it, and the result (OrderChanged)
// tells the operator what happened, so that he looks at the bill before pressing again.
//
// A fiscal receipt is never printed twice for one bill: when the printer cannot say whether it
// closed the receipt, the bill is stored without the fiscal mark and the operator is told to look;
// when the receipt came out and the storing failed, the next F10 on the same bill stores it without
// printing again.
class BillCommands {
public:
    BillCommands(TDBase& data, KitchenTickets& tickets, Receipts& receipts);

    CommandResult sendOrder(TBon& bill, const Operator& op);
    CommandResult closeWithReceipt(TBon& bill, const Operator& op);
    CommandResult closeWithoutReceipt(TBon& bill, const Operator& op);
    CommandResult reprint(TBon& bill, int billNumber, const Operator& op);
    // The ticket runs that failed, printed once more.
    CommandResult reprintTickets();

    // Told of a kitchen order written and about to be committed, with its order id drawn: the
    // register's journal notes which table order its lines go into.
    std::function<void(const TBon&)> onStoring;
    // Where F10 notes the fiscal receipt under way; none keeps no notes.
    void setReceiptJournal(ReceiptJournal* journal) { m_receiptJournal = journal; }

private:
    // The work on the bill as one unit: on a failure the bill is put back as it was before; when
    // another desk changed the table order, the bill is loaded again (see reloadChanged).
    CommandResult onBill(TBon& bill, const Operator& op, const std::function<void()>& work);
    // The table order as the database holds it now, with the bill's unsent lines, card and
    // discount; the words that tell the operator.
    std::string reloadChanged(TBon& bill, const Operator& op);
    // Stores the unsent lines (voids of earlier kitchen orders among them) and prints their tickets.
    void storeKitchenOrder(TBon& bill);
    // A unit whose commit lost its answer may have stored its kitchen order all the same. Found
    // stored, the bill (when nothing was rung on it since) goes on as after that unit, so that its
    // lines are not sent a second time; not found, as before it. While the database cannot be
    // reached the question stays open for the next command.
    void settleInDoubt(TBon& bill, const Operator& op);
    // The tickets of the kitchen order just stored; a ticket that failed becomes the result's warning.
    void printDueTickets(CommandResult& done, const Operator& op);
    // A receipt of this bill's table order was under way when an earlier run stopped, and the printer has
    // closed a receipt since: the bill is stored without the fiscal mark (`note` tells the operator) rather
    // than printed a second time; with it when that receipt was paid, whole, on the operator's word. Raises
    // when the printer cannot say.
    bool earlierReceiptMayHavePrinted(TBon& bill, const Operator& op, std::string& note);
    // The fiscal receipt, noted in the journal once the printer said where it stands.
    ReceiptResult printNoted(const TBon& bill, const Operator& op);

    struct InDoubt {
        TDBase::KitchenOrderWritten written;
        TBon before, after;
        std::optional<TBon> tickets; // the kitchen order's tickets, printed once it is found stored
    };
    std::optional<InDoubt> m_inDoubt;
    CommandResult m_inDoubtTickets; // what printing them came to
    // The bill as its kitchen order was written, until the unit is committed and its tickets printed.
    std::optional<TBon> m_ticketsDue;
    // The bill, as F10 was pressed, whose fiscal receipt came out while its storing failed.
    std::optional<TBon> m_printedNotStored;

    TDBase& m_data;
    KitchenTickets& m_tickets;
    Receipts& m_receipts;
    ReceiptJournal* m_receiptJournal = nullptr;
};

} // namespace velmora::pos
