#pragma once

// What the register's commands print. The printers themselves come with the device drivers;
// these are the seams the command sequences call.
#include <functional>
#include <utility>

#include "common/Decimal.h"
#include <optional>
#include <string>
#include <vector>

namespace velmora::pos {

class TBon;
struct Operator;
class BillJournal;

// What became of a print run of tickets. A run that failed is kept by the printer side and can be
// printed again (reprintFailed); printing never stops the storing of a kitchen order.
struct TicketsResult {
    bool printed = true;
    std::string failure; // the operator's words: what was not printed, where and why
};

// The tickets of the bill's current kitchen order (one per stand, service, control), and the closed
// bill that F2 prints on the ticket printer. Called once the kitchen order or the bill is stored.
class KitchenTickets {
public:
    virtual ~KitchenTickets() = default;
    virtual TicketsResult printKitchenOrder(const TBon& bill, const Operator& op) = 0;
    virtual TicketsResult printClosedBill(const TBon& bill, const Operator& op) = 0;
    // Prints each run that failed once more; a run printed since is never printed again.
    virtual TicketsResult reprintFailed() = 0;
    // The journal that keeps the runs that failed across a restart (nullptr: none any more). The
    // runs a previous run left in it are taken over, to be printed by reprintFailed.
    virtual void keepFailedRunsIn(BillJournal*) {}
};

// What became of a fiscal receipt, as far as the printer could tell.
enum class ReceiptOutcome {
    NoPrinter,  // no fiscal printer in use: the bill is stored without a receipt
    Printed,    // the printer closed it
    NotPrinted, // refused, or never begun: the bill may be closed again and nothing is doubled
    LeftOpen,   // not printed, and the receipt begun for the bill stays open on the printer (the operator
                // kept it): the bill may be closed again once it is resolved
    Unknown,    // the printer stopped answering once the receipt was under way and could not say
};

struct ReceiptResult {
    ReceiptOutcome outcome = ReceiptOutcome::Printed;
    std::string message; // the operator's words when it was not printed, or may not have been
};

// What the fiscal printer says before a receipt: whether one is open on it, and the number of its last
// document (each receipt it closes takes the next number).
struct PrinterState {
    bool receiptOpen = false;
    long lastDocument = -1;
    // Receipts this run found open and closed on the operator's word: annulled (nothing sold), or paid
    // as they stood, with the amount each held.
    std::vector<long> annulled;
    std::vector<std::pair<long, common::Decimal>> paid;
};

// The receipts of a closed bill.
class Receipts {
public:
    virtual ~Receipts() = default;
    // Asks the fiscal printer where it stands; nothing when the route has no printer that can tell or the
    // printer does not answer.
    virtual std::optional<PrinterState> printerState() { return std::nullopt; }
    // Called by printFiscalReceipt once the printer said where it stands and before anything of the
    // receipt goes to it (printers that cannot tell: not called), with the printer's last document number.
    // The register notes the receipt under way, so that a run killed in the middle of it does not print it
    // a second time after a restart.
    std::function<void(long lastDocument)> onReceiptStarting;
    // The fiscal receipt of the bill's summary, with the service line where the bill and the
    // operator have service.
    virtual ReceiptResult printFiscalReceipt(const TBon& bill, const Operator& op) = 0;
    // The guest's bill on the receipt printer: at F2, and after a fiscal receipt where the settings ask
    // for it (`afterReceipt`). Nothing when no receipt printer is in use.
    virtual void printGuestBill(const TBon& bill, const Operator& op, bool afterReceipt) = 0;
};

// A receipt of text on the receipt printer (the register's reports): the header lines, then each line as
// it is, then the footer lines, framed as the printer frames every receipt.
struct TextReceipt {
    std::vector<std::string> header;
    std::vector<std::string> lines;
    std::vector<std::string> footer;
};

enum class TextReceiptOutcome {
    NoPrinter, // no receipt printer in use: nothing was sent
    Printed,
    Failed, // the printer refused a line or the line to it failed
};

// The receipt printer for the register's reports.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Prints the receipt on the receipt printer, back on its own port, and cuts the paper where the
    // settings ask for it.
    virtual TextReceiptOutcome printTextReceipt(const TextReceipt& receipt) = 0;
};

// No ticket printer configured (BON/PRINTER other than 1, 2, 3): nothing is printed.
class NoKitchenTickets : public KitchenTickets {
public:
    TicketsResult printKitchenOrder(const TBon&, const Operator&) override { return {}; }
    TicketsResult printClosedBill(const TBon&, const Operator&) override { return {}; }
    TicketsResult reprintFailed() override { return {}; }
};

// No fiscal printer working: no receipt is issued and the bill is stored all the same.
class NoReceipts : public Receipts {
public:
    ReceiptResult printFiscalReceipt(const TBon&, const Operator&) override { return {ReceiptOutcome::NoPrinter, {}}; }
    void printGuestBill(const TBon&, const Operator&, bool) override {}
};

// No receipt printer in use.
class NoReportPrinter : public ReportPrinter {
public:
    TextReceiptOutcome printTextReceipt(const TextReceipt&) override { return TextReceiptOutcome::NoPrinter; }
};

} // namespace velmora::pos
