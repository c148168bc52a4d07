/*
 * Implements the base receipt device. The constructor ties the serial link's callbacks to the
 * virtual RxChar and TxEmpty. escPosLine and centredLine format text for the serial text printers,
 * and WriteEscPos sends a line in the way its DeviceKind needs. Header and footer printing is
 * built on WriteEscPos. Every fiscal operation of the base answers "not done", except
 * CloseOpenedBon, which answers ready. Messages and questions go through the optional dialogs
 * seam.
 */
#include "devices/vmCustomFiscalPrinter.h"

#include "common/Text.h"

namespace velmora::devices {

std::string escPosLine(std::string_view utf8, std::uint8_t preamble, bool printerCodePage) {
    std::string text = common::toCp1251(utf8);
    // The cut is counted in converted bytes, one per character in Windows-1251, so a 300-character
    // text keeps its first 256 characters.
    if (text.size() > MaxEscPosText) text.resize(MaxEscPosText);
    std::string line;
    if (preamble != 0) line += static_cast<char>(preamble);
    line += text;
    line += "\r\n";
    // The preamble and CR LF go through the printer code page conversion together with the text.
    return printerCodePage ? common::cp1251ToPrinter(line) : line;
}

std::string centredLine(std::string_view utf8, int width) {
    const auto length = static_cast<int>(common::utf8Length(utf8));
    // Length is counted in UTF-8 characters, not bytes: a 5-character text in width 31 gets (31 -
    // 5) / 2 = 13 blanks, and an odd remainder is dropped.
    const int blanks = length < width ? (width - length) / 2 : 0;
    return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(utf8);
}

vmCustomFiscalPrinter::vmCustomFiscalPrinter(DeviceKind kind, bool printerCodePage)
    : m_kind(kind), m_printerCodePage(printerCodePage) {
    m_link.OnRxChar = [this](vmCustomComm& sender, int count) { RxChar(sender, count); };
    m_link.OnTxEmpty = [this](vmCustomComm& sender) { TxEmpty(sender); };
    // After the port is gone the pointer is cleared, so WriteEscPos answers false instead of
    // writing.
    m_link.OnPortDestroyed = [this] { forgetPort(); };
}

vmCustomFiscalPrinter::~vmCustomFiscalPrinter() {
    SetSerialPort(nullptr);
}

void vmCustomFiscalPrinter::SetSerialPort(vmSerialPort* port) {
    m_serialPort = moveLink(m_link, m_serialPort, port);
}

bool vmCustomFiscalPrinter::WriteEscPos(std::string_view text) {
    const std::string line = escPosLine(text, m_preamable, m_printerCodePage);
    if (!m_serialPort) return false; // a closed port refuses the first byte
    switch (m_kind) {
    case DeviceKind::DatecsTextPrinter: {
        // Without a preamble, textLength + 2 is the whole line. With one, the loop stops a byte
        // short: a preamble plus "AB" plus CR LF is 5 bytes, and 4 of them go out.
        const std::size_t textLength = line.size() - 2 - (m_preamable != 0 ? 1 : 0);
        for (std::size_t i = 0; i < textLength + 2; ++i)
            if (m_serialPort->Write(&line[i], 1) != 1) return false;
        return true;
    }
    case DeviceKind::ElkaTextPrinter:
        return m_serialPort->Write(line.data(), static_cast<int>(line.size())) ==
               static_cast<int>(line.size());
    default:
        return false;
    }
}

bool vmCustomFiscalPrinter::PrintBonHeader() {
    for (const std::string& line : m_bonHeader) {
        const bool centred = line.starts_with("/c");
        // The "/c" marker is cut off before centring, so "/cShop" centres "Shop".
        if (!WriteEscPos(centred ? centredLine(std::string_view(line).substr(2)) : line)) return false;
    }
    return true;
}

bool vmCustomFiscalPrinter::PrintBonFooter() {
    for (const std::string& line : m_bonFooter)
        if (!WriteEscPos(centredLine(line))) return false;
    return true;
}

void vmCustomFiscalPrinter::RxChar(vmCustomComm&, int) {}
void vmCustomFiscalPrinter::TxEmpty(vmCustomComm&) {}

bool vmCustomFiscalPrinter::InitFiscalPrinter() {
    return false;
}

bool vmCustomFiscalPrinter::OpenFiscalBon(std::string_view, std::string_view, std::string_view, int) {
    return false;
}

bool vmCustomFiscalPrinter::SellItem(std::string_view, std::string_view, const Decimal&, const Decimal&,
                                     std::string_view) {
    return false;
}

Decimal vmCustomFiscalPrinter::SubTotal() {
    return {};
}

bool vmCustomFiscalPrinter::Total(const Decimal&, std::string_view) {
    return false;
}

bool vmCustomFiscalPrinter::CloseFiscalBon() {
    return false;
}

bool vmCustomFiscalPrinter::OpenNonFiscalBon() {
    return false;
}

bool vmCustomFiscalPrinter::PrintNonFiscalText(std::string_view) {
    return false;
}

bool vmCustomFiscalPrinter::CloseNonFiscalBon() {
    return false;
}

bool vmCustomFiscalPrinter::InMoney(const Decimal&) {
    return false;
}

bool vmCustomFiscalPrinter::OutMoney(const Decimal&) {
    return false;
}

// Unlike the other base operations this answers true, because the base has no receipt to resolve;
// the last resolution is left as it was.
bool vmCustomFiscalPrinter::CloseOpenedBon() {
    return true;
}

// The base cannot ask a printer, so it always reports that it cannot tell.
std::optional<ReceiptState> vmCustomFiscalPrinter::QueryReceiptState() {
    return std::nullopt;
}


void vmCustomFiscalPrinter::showMessage(std::string_view text) const {
    if (m_dialogs)
        m_dialogs->showMessage(text);
}

bool vmCustomFiscalPrinter::ask(std::string_view text, std::string_view caption) const {
    return m_dialogs && m_dialogs->ask(text, caption);
}

} // namespace velmora::devices
