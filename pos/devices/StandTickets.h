#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "devices/TMatrixPrn.h"
#include "pos/core/BillJournal.h"
#include "pos/core/PosSettings.h"
#include "pos/core/Printing.h"
#include "pos/core/uDataMod.h"
#include "pos/devices/ReceiptDevices.h"

namespace velmora::pos {

// What a ticket is printed from: the bill as its kitchen order was stored, who keyed it, the stands
// and the moment of printing.
struct TicketContext {
    const TBon& bill;
    std::string operatorName;
    const std::vector<Stand>& stands;
    const PosSettings& settings;
    common::Timestamp now;
};

// A title centred in 30 columns in double width, with an empty line after it when asked.
void rawTitle(devices::TMatrixPrn& printer, const std::string& text, bool emptyLineAfter);
// Empty lines that bring the last printed line past the tear-off edge (ShiftLine).
void rawFeed(devices::TMatrixPrn& printer, int lines);

// The raw ticket printer's job for a kitchen order: the stand tickets, the service ticket and the
// control ticket as BON switches them on.
void rawKitchenOrderTickets(devices::TMatrixPrn& printer, const TicketContext& c);
// The closed bill F2 prints on the raw ticket printer.
void rawClosedBill(devices::TMatrixPrn& printer, const TicketContext& c);

// The register's tickets by the route BON/PRINTER chooses: 1 the raw ticket printer (a queue of the
// print spooler), 2 the receipt printer switched to each stand's port, 3 the fiscal printer's text
// mode; anything else prints nothing. Every run is recorded with its state; a run that failed is
// printed again by reprintFailed, once.
class StandTickets : public KitchenTickets {
public:
    StandTickets(PosSettings settings, ReceiptDevices& devices) : m_settings(std::move(settings)), m_devices(devices) {}

    // The stand list, loaded with the connection.
    void setStands(std::vector<Stand> stands) { m_stands = std::move(stands); }
    // The clock the tickets print (tests give a fixed one).
    std::function<common::Timestamp()> clock = [] { return common::Timestamp::now(); };

    TicketsResult printKitchenOrder(const TBon& bill, const Operator& op) override;
    TicketsResult printClosedBill(const TBon& bill, const Operator& op) override;
    TicketsResult reprintFailed() override;
    void keepFailedRunsIn(BillJournal* journal) override;

    // What one print run prints, as data: a run that failed is kept in the journal as it is, and
    // printed from it after a restart (the bill it came from is gone by then).
    struct RunSpec {
        enum class Route : char { Raw = 'R', ReceiptPrinter = 'E', FiscalText = 'F' };
        Route route = Route::Raw;
        std::string target;                      // raw: the queue; receipt printer: the port ("" its own)
        std::string bytes;                       // raw: the job
        std::vector<std::string> header, footer; // receipt printer; fiscal text: header holds the texts
        struct Item {
            std::string code, text;
            Decimal quantity, price;
            int stand = 0;
        };
        std::vector<Item> items; // receipt printer: the sale lines
        int standNumber = 0;     // receipt printer: only that stand's lines (0 all)
        bool flag = false;       // receipt printer: wait WaitMSec first; fiscal text: a Datecs (with a total)

        std::string serialize(const std::string& what) const;
        // The run and its `what`; nothing when the text is not one.
        static std::optional<std::pair<RunSpec, std::string>> parse(const std::string& text);
    };
    // One print run: what it printed (for the operator) and whether it reached its printer.
    struct Run {
        std::string what;
        RunSpec spec;
        bool printed = false;
        std::string why{};
        long kept = 0; // its number in the journal while it waits for Ctrl+P
    };
    const std::deque<Run>& runs() const { return m_runs; }

private:
    // Prints one run: "" when printed, else why not.
    std::string print(const Run& run);
    std::string printRaw(const RunSpec& spec, const std::string& what);
    std::string printOnReceiptPrinter(const RunSpec& spec);
    std::string printFiscalText(const RunSpec& spec);
    // Prints the runs in order; a run that fails stops the ones after it when `stopAtFailure`.
    TicketsResult printRuns(std::vector<Run> runs, bool stopAtFailure);
    std::vector<Run> rawRuns(const TBon& bill, const std::string& operatorName, bool closedBill);
    std::vector<Run> receiptPrinterRuns(const TBon& bill, const std::string& operatorName);
    std::vector<Run> fiscalPrinterRuns(const TBon& bill);

    PosSettings m_settings;
    ReceiptDevices& m_devices;
    std::vector<Stand> m_stands;
    std::deque<Run> m_runs; // the latest runs, failed ones until printed
    BillJournal* m_journal = nullptr;
};

} // namespace velmora::pos
