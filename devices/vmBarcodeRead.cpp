/*
 * Collects the bytes that reach the reader's link and hands each code ending in CR LF to
 * OnBarcode, converted from Windows-1251. SetSerialPort moves the link from one port to another,
 * and the destructor detaches it so that no port calls into a destroyed reader.
 */
#include "devices/vmBarcodeRead.h"

#include "common/Text.h"

namespace velmora::devices {

vmBarcodeRead::vmBarcodeRead() {
    m_link.OnRxBuf = [this](vmCustomComm&, std::string_view bytes) { receive(bytes); };
    // When the port is destroyed first, the reader forgets it, so later calls do not unregister
    // from a port that is gone.
    m_link.OnPortDestroyed = [this] { m_serialPort = nullptr; };
}

vmBarcodeRead::~vmBarcodeRead() {
    SetSerialPort(nullptr);
}

void vmBarcodeRead::SetSerialPort(vmSerialPort* port) {
    if (port == m_serialPort) return;
    if (m_serialPort) m_serialPort->UnRegisterLink(&m_link);
    m_serialPort = nullptr;
    if (port) {
        port->RegisterLink(&m_link);
        port->SetDelay(m_delay);
        m_serialPort = port;
    }
}

// Null bytes are line noise, not part of a code, and are dropped.
void vmBarcodeRead::receive(std::string_view bytes) {
    for (const char byte : bytes) {
        if (byte == '\0') continue;
        m_received += byte;
        if (m_received.ends_with("\r\n")) {
            m_received.resize(m_received.size() - 2);
            const std::string code = common::fromCp1251(m_received);
            m_received.clear();
            if (OnBarcode) OnBarcode(*this, code);
        } else if (m_received.size() > MaxPendingBytes) {
            // Dropping the oldest byte keeps the buffer at MaxPendingBytes between bytes: the
            // 4097th byte without CR LF pushes out the first.
            m_received.erase(0, 1);
        }
    }
}

} // namespace velmora::devices
