#pragma once

#include "devices/vmESCPrinterElka.h"

namespace velmora::devices {

// The Datecs-style serial text printer: the same receipt as vmESCPrinterElka, sent one byte at a time.
class vmLabelPrinter : public vmESCPrinterElka {
public:
    vmLabelPrinter() : vmESCPrinterElka(DeviceKind::DatecsTextPrinter) {}
    ~vmLabelPrinter() override { SetSerialPort(nullptr); }
};

} // namespace velmora::devices
