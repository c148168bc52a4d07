/*
 * Gives each port and device of the holder its fixed settings at construction: timeouts, buffer
 * sizes, watched events and the ini section each port loads from later.
 */
#include "devices/FormComp.h"

namespace velmora::devices {

TFormComp::TFormComp() {
    vmPort.SetReadTimeout(100);
    vmPort.SetWriteTimeout(100);
    vmPort.SetWriteBufSize(4096);
    vmPort.SetMonitorEvents(AllCommEvents);
    vmPort.SetIniSection("ECR_FP");

    vmScannerPort.SetWriteBufSize(4096);
    vmScannerPort.SetMonitorEvents(AllCommEvents);
    vmScannerPort.SetIniSection("SCANNER");

    // The text printer's port gets longer timeouts, a 380-byte write buffer and fewer watched
    // events than the fiscal printer's port.
    vmEscPrintPort.SetReadTimeout(500);
    vmEscPrintPort.SetWriteTimeout(500);
    vmEscPrintPort.SetWriteBufSize(380);
    vmEscPrintPort.SetMonitorEvents(
        {TCommEventType::evBreak, TCommEventType::evCts, TCommEventType::evError, TCommEventType::evRxChar});
    // On Linux, toTermios runs fcDTR as the RTS/CTS handshake.
    vmEscPrintPort.SetFlowControl(TFlowControl::fcDTR);
    vmEscPrintPort.SetIniSection("ESC_POS");

    vmPort2.SetWriteBufSize(4096);
    vmPort2.SetMonitorEvents(AllCommEvents);
    // The second fiscal printer's port starts at 4800 bit/s.
    vmPort2.SetBaudRate(TBaudRate::br4800);
    vmPort2.SetIniSection("ECR_FP2");

    vm3530FP.SetTotalFirstRow(" ");
    vm3530FP.SetTotalSecondRow(" ");
    vmESCDatecs.SetShiftLines(4);
    vmESCElka.SetShiftLines(4);
}

} // namespace velmora::devices
