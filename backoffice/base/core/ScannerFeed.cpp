/*
 * Connects a serial barcode scanner to a dialog. For a serial scanner it builds the port from the
 * settings, attaches a reader to it and opens it, and the reader passes each code to `onCode`. For
 * any other type both members stay empty, so open() is false and the destructor has nothing to
 * close.
 */
#include "backoffice/base/core/ScannerFeed.h"

#include "devices/Comm.h"
#include "devices/vmBarcodeRead.h"

namespace velmora::backoffice {

ScannerFeed::ScannerFeed(const devices::ScannerSettings& s, std::function<void(const std::string&)> onCode) {
    using namespace devices;
    if (s.type != ScannerSettings::Serial) return;
    m_port = std::make_unique<vmSerialPort>();
    m_reader = std::make_unique<vmBarcodeRead>();
    m_port->SetPortName(s.port);
    m_port->SetBaudRate(static_cast<TBaudRate>(s.baudRate));
    m_port->SetParity(static_cast<TParity>(s.parity));
    m_port->SetStopBits(static_cast<TStopBits>(s.stopBits));
    // Any byte size other than "7" gives eight data bits.
    m_port->SetDataBits(s.byteSize == "7" ? TDataBits::da7 : TDataBits::da8);
    m_reader->OnBarcode = [onCode = std::move(onCode)](vmBarcodeRead&, const std::string& code) {
        onCode(code);
    };
    m_reader->SetSerialPort(m_port.get());
    m_port->Open();
}

ScannerFeed::~ScannerFeed() {
    if (m_port) m_port->Close();
}

bool ScannerFeed::open() const {
    // False for a non-serial scanner, and also when the port did not become enabled on opening.
    return m_port && m_port->Enabled();
}

} // namespace velmora::backoffice
