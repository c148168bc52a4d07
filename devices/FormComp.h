#pragma once

#include "devices/Comm.h"
#include "devices/vmCustomFiscalPrinter.h"
#include "devices/vmESCPrinterElka.h"
#include "devices/vmLabelPrinter.h"

namespace velmora::devices {

// The register's device holder: every port and device object with its fixed settings. Start-up gives the
// ports their sections of tillo.ini, loads them, attaches the chosen devices and fills the two active
// roles. The fiscal printer drivers join the holder with their own drivers.
class TFormComp {
public:
    TFormComp();

    vmSerialPort vmPort;         // the fiscal printer's port
    vmSerialPort vmScannerPort;  // the scanner's port
    vmSerialPort vmEscPrintPort; // the text printer's port
    vmSerialPort vmPort2;        // the second fiscal printer's port
    vmLabelPrinter vmESCDatecs;  // Datecs-style text printer
    vmESCPrinterElka vmESCElka;  // Elka text printer

    vmCustomFiscalPrinter* FiscalPrinter = nullptr;  // the active fiscal printer, none until start-up
    vmCustomFiscalPrinter* ReceiptPrinter = nullptr; // the receipt printer, none until start-up
};

} // namespace velmora::devices
