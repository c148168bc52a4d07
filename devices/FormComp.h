#pragma once

#include "devices/Comm.h"
#include "devices/vmCustomFiscalPrinter.h"
#include "devices/vmElkaXX3.h"
#include "devices/vmEpsonFP.h"
#include "devices/vmESCPrinterElka.h"
#include "devices/vmFP3530.h"
#include "devices/vmFPDatecs500.h"
#include "devices/vmLabelPrinter.h"

namespace velmora::devices {

// The register's device holder: every port and device object with its fixed settings. Start-up gives the
// ports their sections of tillo.ini, loads them, attaches the chosen devices and fills the two active
// roles.
class TFormComp {
public:
    TFormComp();

    vmSerialPort vmPort;          // the fiscal printer's port
    vmSerialPort vmScannerPort;   // the scanner's port
    vmSerialPort vmEscPrintPort;  // the text printer's port
    vmFP3530 vm3530FP;            // FP-3530 fiscal printer
    vmFPDatecs500 vmEcrFP;        // the first Datecs 500-series register as the fiscal printer
    vmElkaXX3 vmElkaX3;           // Elka cash register as the fiscal printer
    vmSerialPort vmPort2;         // the second fiscal printer's port
    vmFPDatecs500 vmEcrFP2;       // the second Datecs 500-series register
    vmLabelPrinter vmESCDatecs;   // Datecs-style text printer
    vmESCPrinterElka vmESCElka;   // Elka text printer
    devices::vmEpsonFP vmEpsonFP; // Epson fiscal printer (the type named in full: the member takes its name)

    vmCustomFiscalPrinter* FiscalPrinter = nullptr;  // the active fiscal printer, none until start-up
    vmCustomFiscalPrinter* ReceiptPrinter = nullptr; // the receipt printer, none until start-up
};

} // namespace velmora::devices
