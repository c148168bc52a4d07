#pragma once

#include "devices/TMatrixPrn.h"
#include "pos/core/PosSettings.h"
#include "pos/core/Turnover.h"
#include "pos/devices/ReceiptDevices.h"

namespace velmora::pos {

// The raw ticket printer's job for the report of a day closing, marked closed or not closed.
void rawClosingReport(devices::TMatrixPrn& printer, const TurnoverReport& report, const PosSettings& settings,
                      bool closed);
// The raw ticket printer's job for the turnover print.
void rawTurnoverReport(devices::TMatrixPrn& printer, const TurnoverReport& report, const PosSettings& settings);

// The turnover reports by the route BON/PRINTER chooses: 1 the raw ticket printer (a queue of the print
// spooler), 2 the receipt printer on its own port when it is in use; anything else prints nothing.
class TurnoverPrints : public TurnoverPrinter {
public:
    TurnoverPrints(PosSettings settings, ReceiptDevices& devices) : m_settings(std::move(settings)), m_devices(devices) {}

    std::string printClosing(const TurnoverReport& report, bool closed) override;
    std::string printTurnover(const TurnoverReport& report) override;
    std::string unavailable() const override;

private:
    std::string spool(const devices::TMatrixPrn& printer, const TurnoverReport& report);
    // One receipt on the receipt printer: header, footer, the lines between them; "" when printed.
    std::string receipt(const std::vector<std::string>& header, const std::vector<std::string>& footer,
                        const std::vector<std::string>& lines);

    PosSettings m_settings;
    ReceiptDevices& m_devices;
};

} // namespace velmora::pos
