#include "pos/core/BillCommands.h"

#include "db/Error.h"
#include "pos/core/Codes.h"

namespace velmora::pos {

namespace {

// What a failed write may have changed in the bill, put back so that the bill is as before.
struct StoredState {
    int orderId;
    bool newOrder;
    int billNumber;
    bool fiscal;
    explicit StoredState(const TBon& b) : orderId(b.orderId), newOrder(b.newOrder), billNumber(b.billNumber), fiscal(b.fiscal) {}
    void restore(TBon& b) const {
        b.orderId = orderId;
        b.newOrder = newOrder;
        b.billNumber = billNumber;
        b.fiscal = fiscal;
    }
};

bool retryable(const std::exception& e) {
    const auto* dbError = dynamic_cast<const db::Error*>(&e);
    return dbError && dbError->isRetryable();
}

} // namespace

BillCommands::BillCommands(TDBase& data, KitchenTickets& tickets, Receipts& receipts)
    : m_data(data), m_tickets(tickets), m_receipts(receipts) {}

CommandResult BillCommands::fail(const std::exception& e) {
    try {
        m_data.mainTransaction().rollback();
    } catch (...) {
        // The connection may be the very thing that failed.
    }
    return {false, databaseErrorText(e)};
}

CommandResult BillCommands::writeKitchenOrder(TBon& bill) {
    const StoredState before(bill);
    try {
        m_data.writeKitchenOrder(bill);
        m_tickets.printKitchenOrder(bill);
        m_data.mainTransaction().commit();
        bill.newOrder = false;
        // Stored now: a closing that fails later must not send them a second time.
        for (auto& l : bill.lines)
            if (l.orderNumber == bill.orderNumber)
                l.stored = true;
        return {};
    } catch (const std::exception& e) {
        before.restore(bill);
        return fail(e);
    }
}

CommandResult BillCommands::sendOrder(TBon& bill) {
    if (bill.currentOrderCount() == 0)
        return {false, ""};
    std::vector<TBonItem> voids = bill.takeVoids();
    if (m_data.writeVoids(voids, bill) != StorageOk) {
        bill.lines.insert(bill.lines.end(), voids.begin(), voids.end()); // the voids stay on the bill
        bill.recalculate();
        return {false, m_data.lastError()};
    }
    return writeKitchenOrder(bill);
}

CommandResult BillCommands::closeWithReceipt(TBon& bill, const Operator& op) {
    if (bill.currentOrderCount() > 0) {
        const CommandResult sent = writeKitchenOrder(bill);
        if (!sent.ok)
            return sent;
    }
    if (bill.lines.empty())
        return {};
    bill.rebuildSummary();
    const StoredState before(bill);
    for (int attempt = 1;; ++attempt) {
        try {
            bill.fiscal = true;
            m_data.writeClosedBill(bill, bill.serviceAmount(op.serviceAllowed));
            m_data.closeTableOrder(bill);
            if (!m_receipts.printFiscalReceipt(bill)) {
                m_data.mainTransaction().rollback();
                before.restore(bill);
                return {false, "Грешка при печат на фискалния бон."};
            }
            m_data.mainTransaction().commit();
            return {};
        } catch (const std::exception& e) {
            before.restore(bill);
            CommandResult failed = fail(e);
            if (!retryable(e) || attempt == ConflictRetries)
                return failed;
        }
    }
}

CommandResult BillCommands::closeWithoutReceipt(TBon& bill, const Operator& op) {
    std::vector<TBonItem> voids = bill.takeVoids();
    if (m_data.writeVoids(voids, bill) != StorageOk) {
        bill.lines.insert(bill.lines.end(), voids.begin(), voids.end());
        bill.recalculate();
        return {false, m_data.lastError()};
    }
    const StoredState before(bill);
    for (int attempt = 1;; ++attempt) {
        try {
            m_data.writeKitchenOrder(bill);
            m_tickets.printKitchenOrder(bill);
            // The voids just stored belong to the closed bill too: the guest does not pay for
            // what was taken back.
            TBon closing = bill;
            closing.onTotalChanged = nullptr; // a working copy: the screen keeps showing the bill
            closing.lines.insert(closing.lines.end(), voids.begin(), voids.end());
            closing.rebuildSummary();
            closing.recalculate();
            closing.fiscal = false;
            m_data.writeClosedBill(closing, closing.serviceAmount(op.serviceAllowed));
            m_receipts.printGuestBill(closing);
            m_data.closeTableOrder(closing);
            m_data.mainTransaction().commit();
            bill.billNumber = closing.billNumber;
            bill.summary = closing.summary;
            return {};
        } catch (const std::exception& e) {
            before.restore(bill);
            CommandResult failed = fail(e);
            if (!retryable(e) || attempt == ConflictRetries) {
                // The voids were committed on their own; they stay part of the bill.
                for (auto v : voids) {
                    v.stored = true;
                    bill.lines.push_back(v);
                }
                bill.recalculate();
                return failed;
            }
        }
    }
}

CommandResult BillCommands::reprint(TBon& bill, int billNumber) {
    if (m_data.reloadClosedBill(bill, billNumber) != StorageOk)
        return {false, m_data.lastError()};
    if (bill.lines.empty())
        return {false, "НЕ Е НАМЕРЕН БОН"};
    bill.rebuildSummary();
    if (!m_receipts.printFiscalReceipt(bill))
        return {false, "Грешка при печат на фискалния бон."};
    m_data.markFiscal(billNumber);
    return {};
}

} // namespace velmora::pos
