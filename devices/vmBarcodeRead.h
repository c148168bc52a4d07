#pragma once

#include "devices/Comm.h"

#include <functional>
#include <string>
#include <string_view>

namespace velmora::devices {

// Turns the byte stream of a serial barcode scanner into whole codes. A code ends with CR LF, whatever
// Suffix says; every CR LF in the stream ends one code, so codes that arrive together are each reported.
// OnBarcode runs on the port's watcher thread with the code in UTF-8 (the scanner sends Windows-1251).
class vmBarcodeRead {
public:
    vmBarcodeRead();
    ~vmBarcodeRead();
    vmBarcodeRead(const vmBarcodeRead&) = delete;
    vmBarcodeRead& operator=(const vmBarcodeRead&) = delete;

    vmSerialPort* SerialPort() const { return m_serialPort; }
    // Registers the reader with the port and gives the port the reader's Delay.
    void SetSerialPort(vmSerialPort* port);
    // Kept for the scanner's settings; the reader itself always ends a code at CR LF.
    const std::string& Prefix() const { return m_prefix; }
    void SetPrefix(std::string_view prefix) { m_prefix = prefix; }
    const std::string& Suffix() const { return m_suffix; }
    void SetSuffix(std::string_view suffix) { m_suffix = suffix; }
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool UsePrefix() const { return m_usePrefix; }
    void SetUsePrefix(bool use) { m_usePrefix = use; }
    bool UseSuffix() const { return m_useSuffix; }
    void SetUseSuffix(bool use) { m_useSuffix = use; }
    // Milliseconds the port waits between the arrival of bytes and reading them.
    int Delay() const { return m_delay; }
    void SetDelay(int ms) { m_delay = ms; }

    std::function<void(vmBarcodeRead& sender, const std::string& barcode)> OnBarcode;

    // The most bytes kept while waiting for CR LF (the newest); noise cannot grow the buffer without end.
    static constexpr std::size_t MaxPendingBytes = 4096;

private:
    void receive(std::string_view bytes);

    vmSerialPort* m_serialPort = nullptr;
    vmComLink m_link;
    std::string m_prefix;
    std::string m_suffix = "\r\n";
    bool m_active = false;
    bool m_usePrefix = false;
    bool m_useSuffix = true;
    int m_delay = 0;
    std::string m_received; // bytes of the code being read
};

} // namespace velmora::devices
