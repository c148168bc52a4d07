#pragma once

#include "devices/vmCustomFiscalPrinter.h"

namespace velmora::devices {

// The Elka serial text printer used as the receipt printer: bills and stand tickets as text lines, with a
// running total. Every operation answers false at once while the printer is not Working, and false when
// a line did not reach the printer.
class vmESCPrinterElka : public vmCustomFiscalPrinter {
public:
    vmESCPrinterElka();
    ~vmESCPrinterElka() override { SetSerialPort(nullptr); }

    // Running total 0, the header, a separator.
    bool OpenFiscalBon(std::string_view operatorNumber, std::string_view password, std::string_view text,
                       int till) override;
    // The name cut to 28 characters, then "quantity * price = amount"; a quantity not above 0 prints
    // nothing and succeeds.
    bool SellItem(std::string_view plu, std::string_view name, const Decimal& quantity, const Decimal& price,
                  std::string_view taxGroup) override;
    // Separator, "Общо:" with the running total centred, separator.
    bool Total(const Decimal& amount, std::string_view payment) override;
    // The footer, then ShiftLines feed lines.
    bool CloseFiscalBon() override;

    // The exact sum of quantity × price of the lines sold since OpenFiscalBon.
    const Decimal& runningTotal() const { return m_total; }

protected:
    explicit vmESCPrinterElka(DeviceKind kind);

private:
    Decimal m_total;
};

} // namespace velmora::devices
