/*
 * Prints a receipt as plain text lines on the Elka text printer through WriteEscPos and keeps the
 * sold amounts in m_total. OpenFiscalBon clears the total, each SellItem adds its line's amount,
 * Total prints the sum, and CloseFiscalBon prints the footer and feed lines, so the calls are
 * expected in that order for each receipt.
 */
#include "devices/vmESCPrinterElka.h"

#include "common/Text.h"

namespace velmora::devices {

namespace {

// Thirty dashes frame the receipt's lines and its total line.
const std::string Separator(30, '-');
constexpr std::size_t NameWidth = 28;

} // namespace

vmESCPrinterElka::vmESCPrinterElka() : vmESCPrinterElka(DeviceKind::ElkaTextPrinter) {}

vmESCPrinterElka::vmESCPrinterElka(DeviceKind kind) : vmCustomFiscalPrinter(kind, true) {}

bool vmESCPrinterElka::OpenFiscalBon(std::string_view, std::string_view, std::string_view, int) {
    if (!Working()) return false;
    // Cleared before anything prints, so a receipt left unfinished never adds to the next one's
    // total.
    m_total = {};
    return PrintBonHeader() && WriteEscPos(Separator);
}

bool vmESCPrinterElka::SellItem(std::string_view, std::string_view name, const Decimal& quantity,
                                const Decimal& price, std::string_view) {
    if (!Working()) return false;
    if (quantity <= Decimal{}) return true;
    const Decimal amount = quantity * price;
    const bool sent = WriteEscPos(common::utf8Left(name, NameWidth)) &&
                      WriteEscPos(common::formatText("  %3.3f  *  %6.2f  =  %6.2f", quantity, price, amount));
    // The line counts even when the printer failed: the total stays the sum of what was sold.
    m_total += amount;
    return sent;
}

bool vmESCPrinterElka::Total(const Decimal&, std::string_view) {
    if (!Working()) return false;
    return WriteEscPos(Separator) && WriteEscPos(centredLine(common::formatText("Общо: %7.2f", m_total))) &&
           WriteEscPos(Separator);
}

bool vmESCPrinterElka::CloseFiscalBon() {
    if (!Working()) return false;
    bool sent = PrintBonFooter();
    // Feeding stops at the first line the printer did not take, and the result is then false.
    for (int i = 0; i < ShiftLines() && sent; ++i)
        sent = WriteEscPos(" ");
    return sent;
}

} // namespace velmora::devices
