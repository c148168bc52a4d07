#pragma once

// The barcode scanner as the back office's dialogs use it: a serial scanner's line opened with the
// settings of the "Scanner" section, each whole code handed to the dialog. The callback runs on the port's
// watcher thread; a dialog hands the code to its own thread. A line that cannot be opened gives no codes
// and no error: the code field still takes a code typed or scanned as keys.
#include <functional>
#include <memory>
#include <string>

#include "devices/ScannerSettings.h"

namespace velmora::devices {
class vmBarcodeRead;
class vmSerialPort;
} // namespace velmora::devices

namespace velmora::backoffice {

class ScannerFeed {
public:
    // Opens the line for a serial scanner; a keyboard scanner needs none (nothing is opened).
    ScannerFeed(const devices::ScannerSettings& settings,
                std::function<void(const std::string& code)> onCode);
    ~ScannerFeed(); // closes the line: no code arrives after it
    ScannerFeed(const ScannerFeed&) = delete;
    ScannerFeed& operator=(const ScannerFeed&) = delete;

    bool open() const;

private:
    std::unique_ptr<devices::vmSerialPort> m_port;
    std::unique_ptr<devices::vmBarcodeRead> m_reader;
};

} // namespace velmora::backoffice
