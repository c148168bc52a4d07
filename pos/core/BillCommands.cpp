#include "pos/core/BillCommands.h"

#include <algorithm>

#include "common/Text.h"

namespace velmora::pos {

BillCommands::BillCommands(TDBase& data, KitchenTickets& tickets, Receipts& receipts)
    : m_data(data), m_tickets(tickets), m_receipts(receipts) {}

namespace {
// The same bill on the register, nothing rung or taken off since.
bool sameBill(const TBon& a, const TBon& b) {
    return a.table == b.table && a.guest == b.guest && a.orderId == b.orderId && a.lines.size() == b.lines.size() &&
           a.total == b.total;
}
} // namespace

CommandResult BillCommands::onBill(TBon& bill, const Operator& op, const std::function<void()>& work) {
    settleInDoubt(bill, op);
    const TBon before = bill;
    std::optional<TBon> after; // the bill as the unit left it, once all its work was done
    CommandResult done = m_data.transact(
        [&] {
            after.reset();
            m_ticketsDue.reset();
            work();
            after = bill;
        },
        [&] { bill = before; });
    if (done.ok())
        printDueTickets(done, op);
    // All the work done and a kitchen order written: only the commit's answer was lost.
    const auto& written = m_data.lastKitchenOrderWritten();
    if (done.failure == Failure::ConnectionLost && after && written && before.currentOrderCount() > 0 &&
        after->currentOrderCount() == 0) {
        m_inDoubt = InDoubt{*written, before, *after, m_ticketsDue};
        settleInDoubt(bill, op);
        if (!m_inDoubt && bill.currentOrderCount() == 0)
            return m_inDoubtTickets; // it went through
    }
    if (done.failure == Failure::OrderChanged)
        done.message = reloadChanged(bill, op);
    return done;
}

void BillCommands::settleInDoubt(TBon& bill, const Operator& op) {
    if (!m_inDoubt)
        return;
    m_inDoubtTickets = {};
    bool stored = false;
    try {
        stored = m_data.kitchenOrderStored(m_inDoubt->written);
    } catch (const db::Error&) {
        return; // the database is still away: asked again at the next command
    }
    if (stored && sameBill(bill, m_inDoubt->before)) {
        bill = m_inDoubt->after;
        // Stored after all: the kitchen gets its tickets now.
        m_ticketsDue = m_inDoubt->tickets;
        printDueTickets(m_inDoubtTickets, op);
    }
    m_inDoubt.reset();
}

std::string BillCommands::reloadChanged(TBon& bill, const Operator& op) {
    const TBon seen = bill;
    bill.empty();
    bill.table = seen.table;
    bill.guest = seen.guest;
    bill.operatorId = op.id;
    StorageResult loaded = StorageResult::NewOrder;
    try {
        m_data.waitForStoringDesks(seen.table, seen.guest);
        loaded = m_data.loadTableOrder(bill, op);
    } catch (const db::Error& e) {
        bill = seen; // the next press meets the change again and loads it then
        return CommandResult::fromException(e).message;
    }
    // The table closed and opened again by another operator loads nothing: this desk's lines stay
    // on the screen (and in the journal) as a bill of their own, which cannot go into that order.
    const int lost = seen.ringUnsentOnto(bill);
    std::string text = common::formatText("Маса %d, клиент %d ", seen.table, seen.guest);
    switch (loaded) {
    case StorageResult::Ok:
        text += "е променена на друга каса. На екрана е сметката, каквато е сега, с неизпратените редове от "
                "тази каса.";
        break;
    case StorageResult::NewOrder:
        text += "е приключена на друга каса. Неизпратените редове от тази каса са в нова сметка.";
        break;
    case StorageResult::OtherOperator:
        text += "е вече на друг оператор: неизпратените редове не могат да влязат в неговата сметка.";
        break;
    }
    if (lost > 0)
        text += common::formatText("\n%d реда не могат да се маркират отново (анулирано или спряно от друга каса).",
                                   lost);
    return text + "\nПроверете сметката и натиснете отново.";
}

void BillCommands::storeKitchenOrder(TBon& bill) {
    if (bill.currentOrderCount() == 0)
        return;
    m_data.writeKitchenOrder(bill);
    if (onStoring && bill.orderId != 0)
        onStoring(bill);
    m_ticketsDue = bill; // printed once stored: a unit rolled back prints nothing
    bill.kitchenOrderStored();
}

void BillCommands::printDueTickets(CommandResult& done, const Operator& op) {
    if (!m_ticketsDue)
        return;
    const TicketsResult printed = m_tickets.printKitchenOrder(*m_ticketsDue, op);
    m_ticketsDue.reset();
    if (!printed.printed)
        done.warning = printed.failure;
}

CommandResult BillCommands::reprintTickets() {
    const TicketsResult printed = m_tickets.reprintFailed();
    if (!printed.printed)
        return {Failure::Device, printed.failure};
    return {};
}

CommandResult BillCommands::sendOrder(TBon& bill, const Operator& op) {
    if (bill.currentOrderCount() == 0)
        return CommandResult::refused("");
    return onBill(bill, op, [&] { storeKitchenOrder(bill); });
}

CommandResult BillCommands::closeWithReceipt(TBon& bill, const Operator& op) {
    // The kitchen order goes to the kitchen first, in a unit of its own: the guest's food is on its
    // way even when the receipt then fails.
    std::string ticketsWarning;
    if (bill.currentOrderCount() > 0) {
        const CommandResult sent = onBill(bill, op, [&] { storeKitchenOrder(bill); });
        if (!sent.ok())
            return sent;
        ticketsWarning = sent.warning;
    }
    if (bill.lines.empty())
        return {};
    const TBon asPressed = bill;
    // The receipt of this very bill came out at a press whose storing then failed: not again.
    const bool printedAlready = m_printedNotStored && sameBill(*m_printedNotStored, bill);
    std::string note;
    bool settled = false; // the printer refused the receipt or never had it: its note in the journal goes
    CommandResult done = onBill(bill, op, [&] {
        note.clear();
        settled = false;
        // The order is closed first: a stale copy is found out before a bill number is drawn.
        m_data.closeTableOrder(bill);
        bill.rebuildSummary();
        bill.fiscal = true;
        m_data.writeClosedBill(bill, bill.serviceAmount(op.serviceAllowed));
        if (printedAlready)
            return;
        if (earlierReceiptMayHavePrinted(bill, op, note)) return;
        const ReceiptResult receipt = printNoted(bill, op);
        switch (receipt.outcome) {
        case ReceiptOutcome::NoPrinter:
            settled = true;
            break;
        case ReceiptOutcome::Printed:
            m_printedNotStored = asPressed; // until the commit says otherwise
            note = receipt.message;         // an external cash program that did not start
            break;
        case ReceiptOutcome::NotPrinted:
        case ReceiptOutcome::LeftOpen:
            settled = receipt.outcome == ReceiptOutcome::NotPrinted; // a receipt left open is still under way
            throw CommandFailure(Failure::Device,
                                 receipt.message.empty() ? "Грешка при печат на фискалния бон." : receipt.message);
        case ReceiptOutcome::Unknown:
            // Stored either way, so that nothing is sold twice; the paper tells whether F4 is due.
            bill.fiscal = false;
            m_data.setFiscal(bill.billNumber, false);
            note = receipt.message + common::formatText("\nСметка № %d е записана без фискален бон. Проверете "
                                                        "принтера и при нужда отпечатайте бона с F4.",
                                                        bill.billNumber);
            break;
        }
    });
    done.warning = ticketsWarning; // the kitchen order is stored, whatever became of the closing
    // Stored, or refused by the printer: no receipt of this bill is under way any more. A receipt that
    // came out while its bill was not stored stays noted.
    if (m_receiptJournal && (done.ok() || settled) && !m_receiptJournal->end(bill.table, bill.guest))
        done.warning += (done.warning.empty() ? "" : "\n") + m_receiptJournal->error();
    if (done.ok()) {
        m_printedNotStored.reset();
        done.message = note;
        m_receipts.printGuestBill(bill, op, true);
    } else if (m_printedNotStored && sameBill(*m_printedNotStored, bill)) {
        done.message += "\nФискалният бон е отпечатан, но сметката не е записана. Натиснете F10 отново: бонът "
                        "няма да се отпечата втори път.";
    }
    return done;
}

bool BillCommands::earlierReceiptMayHavePrinted(TBon& bill, const Operator& op, std::string& note) {
    const std::optional<ReceiptUnderWay> earlier =
        m_receiptJournal ? m_receiptJournal->find(bill.table, bill.guest, bill.orderId) : std::nullopt;
    if (!earlier) return false;
    const std::optional<PrinterState> state = m_receipts.printerState();
    if (!state)
        throw CommandFailure(
            Failure::Device,
            common::formatText("Бонът на маса %d, клиент %d се печаташе, когато касата спря, а "
                               "фискалният принтер сега не отговаря: не е ясно дали бонът е излязъл.\n"
                               "Проверете принтера (захранване, хартия, кабел) и натиснете F10 отново.",
                               bill.table, bill.guest));
    // Still open: the receipt never got to its end; printing resolves it with the operator first.
    // Nothing closed since: it did not come out. The receipt this bill opened is the printer's next
    // document: annulled since, it did not come out either.
    const long itsReceipt = earlier->lastDocument + 1;
    const auto& annulled = state->annulled;
    if (state->receiptOpen || state->lastDocument == earlier->lastDocument ||
        std::find(annulled.begin(), annulled.end(), itsReceipt) != annulled.end())
        return false;
    const Decimal due = bill.total + bill.serviceAmount(op.serviceAllowed);
    const auto paid = std::find_if(state->paid.begin(), state->paid.end(),
                                   [&](const auto& p) { return p.first == itsReceipt && p.second == due; });
    if (paid != state->paid.end()) {
        // Paid as it stood on the operator's word: it came out whole; the bill is stored as fiscal.
        note = common::formatText(
            "Бонът на маса %d, клиент %d вече е отпечатан (бон № %ld): сметката е записана "
            "без нов бон.",
            bill.table, bill.guest, itsReceipt);
        return true;
    }
    bill.fiscal = false;
    m_data.setFiscal(bill.billNumber, false);
    note = common::formatText(
        "Бонът на маса %d, клиент %d се печаташе, когато касата спря, и принтерът е издал бон "
        "след това (последен бон № %ld).\nЗа да не се отпечата два пъти, сметка № %d е "
        "записана без фискален бон. Проверете лентата на принтера и ако бонът липсва, "
        "отпечатайте го с F4.",
        bill.table, bill.guest, state->lastDocument, bill.billNumber);
    return true;
}

ReceiptResult BillCommands::printNoted(const TBon& bill, const Operator& op) {
    std::string journalError;
    m_receipts.onReceiptStarting = [&](long lastDocument) {
        if (m_receiptJournal &&
            !m_receiptJournal->begin({bill.table, bill.guest, bill.orderId, lastDocument}))
            journalError = m_receiptJournal->error();
    };
    ReceiptResult receipt;
    try {
        receipt = m_receipts.printFiscalReceipt(bill, op);
    } catch (...) {
        m_receipts.onReceiptStarting = nullptr;
        throw;
    }
    m_receipts.onReceiptStarting = nullptr;
    if (!journalError.empty()) receipt.message += (receipt.message.empty() ? "" : "\n") + journalError;
    return receipt;
}

CommandResult BillCommands::closeWithoutReceipt(TBon& bill, const Operator& op) {
    // Nothing is stored for a bill without lines: no empty bill, no bill number used up.
    if (bill.lines.empty())
        return {};
    CommandResult done = onBill(bill, op, [&] {
        storeKitchenOrder(bill);
        m_data.closeTableOrder(bill);
        // The voids just stored are part of the bill: the guest does not pay for what was taken back.
        bill.rebuildSummary();
        bill.fiscal = false;
        m_data.writeClosedBill(bill, bill.serviceAmount(op.serviceAllowed));
    });
    if (done.ok()) {
        m_receipts.printGuestBill(bill, op, false);
        const TicketsResult printed = m_tickets.printClosedBill(bill, op);
        if (!printed.printed)
            done.warning += (done.warning.empty() ? "" : "\n") + printed.failure;
    }
    return done;
}

CommandResult BillCommands::reprint(TBon& bill, int billNumber, const Operator& op) {
    const TBon before = bill;
    const CommandResult loaded = m_data.transact([&] { m_data.reloadClosedBill(bill, billNumber); },
                                                 [&] { bill = before; });
    if (!loaded.ok())
        return loaded;
    if (bill.lines.empty())
        return CommandResult::refused("НЕ Е НАМЕРЕН БОН");
    bill.rebuildSummary();
    const ReceiptResult receipt = m_receipts.printFiscalReceipt(bill, op);
    if (receipt.outcome == ReceiptOutcome::NotPrinted || receipt.outcome == ReceiptOutcome::LeftOpen)
        return {Failure::Device, receipt.message.empty() ? "Грешка при печат на фискалния бон." : receipt.message};
    if (receipt.outcome == ReceiptOutcome::Unknown)
        return {Failure::Device, receipt.message};
    if (receipt.outcome == ReceiptOutcome::NoPrinter)
        return {};
    // The receipt is printed; the mark is a convenience for the review, so a failure is not shown.
    m_data.transact([&] { m_data.markFiscal(billNumber); });
    return {};
}

} // namespace velmora::pos
