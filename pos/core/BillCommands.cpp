#include "pos/core/BillCommands.h"

namespace velmora::pos {

BillCommands::BillCommands(TDBase& data, KitchenTickets& tickets, Receipts& receipts)
    : m_data(data), m_tickets(tickets), m_receipts(receipts) {}

CommandResult BillCommands::onBill(TBon& bill, const std::function<void()>& work) {
    const TBon before = bill;
    return m_data.transact(work, [&] { bill = before; });
}

void BillCommands::storeKitchenOrder(TBon& bill) {
    if (bill.currentOrderCount() == 0)
        return;
    m_data.writeKitchenOrder(bill);
    if (onStoring && bill.orderId != 0)
        onStoring(bill);
    m_tickets.printKitchenOrder(bill);
    bill.kitchenOrderStored();
}

CommandResult BillCommands::sendOrder(TBon& bill) {
    if (bill.currentOrderCount() == 0)
        return CommandResult::refused("");
    return onBill(bill, [&] { storeKitchenOrder(bill); });
}

CommandResult BillCommands::closeWithReceipt(TBon& bill, const Operator& op) {
    // The kitchen order goes to the kitchen first, in a unit of its own: the guest's food is on its
    // way even when the receipt then fails.
    if (bill.currentOrderCount() > 0) {
        const CommandResult sent = onBill(bill, [&] { storeKitchenOrder(bill); });
        if (!sent.ok())
            return sent;
    }
    if (bill.lines.empty())
        return {};
    return onBill(bill, [&] {
        bill.rebuildSummary();
        bill.fiscal = true;
        m_data.writeClosedBill(bill, bill.serviceAmount(op.serviceAllowed));
        m_data.closeTableOrder(bill);
        if (!m_receipts.printFiscalReceipt(bill))
            throw CommandFailure(Failure::Device, "Грешка при печат на фискалния бон.");
    });
}

CommandResult BillCommands::closeWithoutReceipt(TBon& bill, const Operator& op) {
    // Nothing is stored for a bill without lines: no empty bill, no bill number used up.
    if (bill.lines.empty())
        return {};
    return onBill(bill, [&] {
        storeKitchenOrder(bill);
        // The voids just stored are part of the bill: the guest does not pay for what was taken back.
        bill.rebuildSummary();
        bill.fiscal = false;
        m_data.writeClosedBill(bill, bill.serviceAmount(op.serviceAllowed));
        m_receipts.printGuestBill(bill);
        m_data.closeTableOrder(bill);
    });
}

CommandResult BillCommands::reprint(TBon& bill, int billNumber) {
    const CommandResult loaded = onBill(bill, [&] { m_data.reloadClosedBill(bill, billNumber); });
    if (!loaded.ok())
        return loaded;
    if (bill.lines.empty())
        return CommandResult::refused("НЕ Е НАМЕРЕН БОН");
    bill.rebuildSummary();
    if (!m_receipts.printFiscalReceipt(bill))
        return {Failure::Device, "Грешка при печат на фискалния бон."};
    // The receipt is printed; the mark is a convenience for the review, so a failure is not shown.
    m_data.transact([&] { m_data.markFiscal(billNumber); });
    return {};
}

} // namespace velmora::pos
