#pragma once

#include <string>
#include <vector>

#include "devices/FormComp.h"
#include "pos/core/PosSettings.h"
#include "pos/core/Printing.h"
#include "pos/devices/DeviceWork.h"

namespace velmora::pos {

// The register's receipt devices: the fiscal printer and the receipt printer that tillo.ini switches
// on, opened at start-up, and the fiscal receipt of a closed bill printed on the one in use; the
// register's reports on the receipt printer.
class ReceiptDevices : public Receipts, public ReportPrinter {
public:
    explicit ReceiptDevices(PosSettings settings) : m_settings(std::move(settings)) {}

    // How the fiscal printer's commands are waited for (on the spot unless set): opening it at start-up,
    // its state and the fiscal receipt.
    void setDeviceWork(DeviceWork& work) { m_work = &work; }

    // Opens the devices the settings file switches on (ports from its sections FP and ESC_POS) and
    // resolves a receipt a previous run left open; the drivers show their messages and ask their
    // questions through `dialogs` from now on. Returns what the operator must read: a type that is not
    // supported, a device that cannot be opened or does not answer. The register goes on without it.
    std::vector<std::string> open(const std::string& iniPath, devices::DeviceDialogs& dialogs);
    // One line for the status bar: each device switched on and whether it works.
    std::string statusText() const;
    // Every device switched on works (as far as the last start-up or receipt showed).
    bool allWorking() const;

    // Before opening a receipt the printer is asked whether one is open (an earlier receipt that did not
    // end): it is resolved with the operator first, and while it stays open no bill is sold into it. A
    // step the printer refuses fails the receipt; one left open by it is resolved the same way.
    ReceiptResult printFiscalReceipt(const TBon& bill, const Operator& op) override;
    std::optional<PrinterState> printerState() override;
    // On the receipt printer, back on its own port: the BON header and footer, the operator, bill
    // number, moment, table and guest, the card, the lines, the service line, the total; the paper cut
    // with CutPaper. After a fiscal receipt only with PrintSmetka.
    void printGuestBill(const TBon& bill, const Operator& op, bool afterReceipt) override;
    // On the receipt printer, back on its own port; the paper cut with CutPaper.
    TextReceiptOutcome printTextReceipt(const TextReceipt& receipt) override;

    devices::TFormComp& holder() { return m_comp; }
    // The receipt printer back on its own port with the line settings of ESC_POS (after a stand's port).
    void homeReceiptPort();

private:
    // The printer the fiscal route of FP/TYPE drives; null for routes without one.
    devices::vmCustomFiscalPrinter* fiscalPrinterForRoute() const;
    // The receipt on the printer: the sale lines, the service line, payment and close.
    ReceiptResult printOn(devices::vmCustomFiscalPrinter& printer, const TBon& bill, const Operator& op);
    // A sale line the printer refused (false): no receipt shorter than the bill is closed, the bill is kept.
    ReceiptResult refusedLine(const std::string& name);
    // The receipt for the external cash program (route 2) or the file (route 7).
    ReceiptResult handOver(const TBon& bill);
    // After a failed step: what the printer says it did, and what that means for the bill.
    // `due` is what the bill's receipt holds once whole.
    ReceiptResult settleFailure(devices::vmCustomFiscalPrinter& printer, bool opened, const std::string& why,
                                const Decimal& due);
    // The fiscal printer's port, opened again when it could not be at start-up (plugged in later).
    bool portReady(devices::vmCustomFiscalPrinter& printer);

    PosSettings m_settings;
    devices::TFormComp m_comp;
    std::string m_fiscalName, m_fiscalState, m_receiptName, m_receiptState;
    // CloseOpenedBon, noting what became of the receipt it closed (see PrinterState).
    void resolveOpenReceipt(devices::vmCustomFiscalPrinter& printer);
    // Runs the work on the fiscal printer, aborting it when the program is told to stop.
    void onPrinter(devices::vmCustomFiscalPrinter& printer, const std::function<void()>& work);

    WorkOnTheSpot m_onTheSpot;
    DeviceWork* m_work = &m_onTheSpot;
    std::vector<long> m_annulled;
    std::vector<std::pair<long, Decimal>> m_paid;
};

} // namespace velmora::pos
