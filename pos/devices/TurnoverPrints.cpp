/*
 * Lays out the day-closing and turnover reports for the two report routes and sends them. Route 1
 * fills a TMatrixPrn job through rawClosingReport or rawTurnoverReport and hands it to the spooler
 * queue named in settings. Route 2 turns the operator amounts (and, for turnover, the stand
 * amounts) into fixed-width rows under the settings' header lines and prints them as one text
 * receipt. Each print method returns "" when printed or when its route prints nothing, else the
 * reason; unavailable gives the reason beforehand.
 */
#include "pos/devices/TurnoverPrints.h"

#include "common/DateFormat.h"
#include "common/Text.h"
#include "pos/devices/StandTickets.h"

namespace velmora::pos {

using common::formatText;
using devices::TMatrixPrn;

namespace {

// Widths of the separator rules: 60 for the raw reports, 29 and 30 for the receipt.
const std::string Rule60(60, '-');
const std::string Rule30(30, '-');
const std::string Rule29(29, '-');
constexpr const char* ColumnHead = "No Наименование                                      Сума";
constexpr const char* ClosedMark = "--НУЛИРАНА КАСА--";
constexpr const char* NotClosedMark = "--НЕ НУЛИРАНА КАСА--";

std::string moment(const TurnoverReport& report) { return common::formatDateTime("hh:nn dd/mm/yyyy", report.moment); }

// The operator table: its heading between rules, one row per operator with the name left-aligned
// in 45 columns and the amount in 7 with two decimals, then a closing rule.
void rawOperatorRows(TMatrixPrn& p, const TurnoverReport& report) {
    p.PrintLine(Rule60);
    p.PrintLine(ColumnHead);
    p.PrintLine(Rule60);
    for (const auto& [name, amount] : report.operators)
        p.PrintLine(formatText("    %-45s %7.2f", name, amount));
    p.PrintLine(Rule60);
}

// The Cyrillic load, when settings ask for it, comes before any text; condensed mode then holds
// for everything after it, the title included.
void rawBeginning(TMatrixPrn& p, const TurnoverReport& report, const PosSettings& settings, bool emptyLineAfterTitle) {
    if (settings.needCyr)
        p.LoadCyrillic();
    p.SetCondensed(true);
    rawTitle(p, formatText("Отчет No: %d", report.number), false);
    if (emptyLineAfterTitle)
        p.PrintLine("");
}

// After the mark, settings.shiftLine empty lines carry it past the tear-off edge.
void rawMark(TMatrixPrn& p, const PosSettings& settings, bool closed) {
    rawTitle(p, closed ? ClosedMark : NotClosedMark, false);
    rawFeed(p, settings.shiftLine);
}

// Each row is the name padded to 14 columns, two spaces, then the amount right-aligned in 12 with
// two decimals: ("Ivan", 12.5) gives 28 characters ending in "12.50"; a longer name pushes the
// amount right.
std::vector<std::string> amountRows(const std::vector<std::pair<std::string, Decimal>>& rows) {
    std::vector<std::string> lines;
    for (const auto& [name, amount] : rows)
        lines.push_back(formatText("%-14s  %12.2f", name, amount));
    return lines;
}

std::vector<std::string> reportHeader(const PosSettings& settings, const std::string& rule, const std::string& title) {
    std::vector<std::string> header = settings.headerLines();
    header.push_back(rule);
    header.push_back(title);
    return header;
}

} // namespace

// Unlike the turnover print, the closing report has an empty line under the title, right-aligns
// the operator name in its 30 columns, and sets the total between empty lines.
void rawClosingReport(TMatrixPrn& p, const TurnoverReport& report, const PosSettings& settings, bool closed) {
    rawBeginning(p, report, settings, true);
    p.PrintLine(formatText("Оператор: %30s %19s", report.operatorName, moment(report)));
    rawOperatorRows(p, report);
    p.PrintLine("");
    p.PrintLine(formatText("  ОБЩО %7.2f", report.total));
    p.PrintLine("");
    p.PrintLine(Rule60);
    rawMark(p, settings, closed);
}

void rawTurnoverReport(TMatrixPrn& p, const TurnoverReport& report, const PosSettings& settings) {
    rawBeginning(p, report, settings, false);
    p.PrintLine(formatText("Оператор: %-30s %19s", report.operatorName, moment(report)));
    rawOperatorRows(p, report);
    p.PrintLine(formatText("  ОБЩО  %7.2f", report.total));
    p.PrintLine(Rule60);
    rawMark(p, settings, false);
}

std::string TurnoverPrints::printClosing(const TurnoverReport& report, bool closed) {
    switch (m_settings.bonPrinter) {
    case 1: {
        TMatrixPrn printer(m_settings.ticketQueue);
        rawClosingReport(printer, report, m_settings, closed);
        return spool(printer, report);
    }
    case 2: {
        // The receipt has no footer here: the closed or not-closed mark is the last line of the
        // body.
        std::vector<std::string> lines = amountRows(report.operators);
        lines.insert(lines.end(), {Rule29, formatText("        Общо: %7.2f", report.total), Rule29, "",
                                   std::string("      ") + (closed ? ClosedMark : NotClosedMark)});
        return receipt(reportHeader(m_settings, Rule29, formatText("ОТЧЕТ N:%d %s", report.number, moment(report))), {},
                       lines);
    }
    default:
        // Any other setting prints nothing and reports success; unavailable gives the reason
        // beforehand.
        return {};
    }
}

std::string TurnoverPrints::printTurnover(const TurnoverReport& report) {
    switch (m_settings.bonPrinter) {
    case 1: {
        TMatrixPrn printer(m_settings.ticketQueue);
        rawTurnoverReport(printer, report, m_settings);
        return spool(printer, report);
    }
    case 2: {
        std::vector<std::string> lines = amountRows(report.operators);
        lines.push_back(Rule29);
        const auto stands = amountRows(report.stands);
        lines.insert(lines.end(), stands.begin(), stands.end());
        lines.insert(lines.end(), {Rule29, formatText("        Общо: %7.2f", report.total), Rule29});
        // A turnover print never closes the day, so its footer always holds the not-closed text.
        return receipt(reportHeader(m_settings, Rule30, formatText("ОТЧЕТ No:%d %s", report.number, moment(report))),
                       {"НЕ НУЛИРАНА КАСА"}, lines);
    }
    default:
        return {};
    }
}

std::string TurnoverPrints::unavailable() const {
    switch (m_settings.bonPrinter) {
    case 1:
        // The raw queue is not checked ahead; a job the spooler refuses reports its reason through
        // spool.
        return {};
    case 2:
        return m_devices.holder().ReceiptPrinter ? std::string()
                                                 : "принтерът за бонове не е включен (ESC_POS, WORKING)";
    default:
        return "не е зададен принтер за отчети (BON, PRINTER)";
    }
}

std::string TurnoverPrints::spool(const TMatrixPrn& printer, const TurnoverReport& report) {
    // The job is named after the report number; when the spooler refuses it, the spooler's own
    // reason is returned.
    const auto spooled = printer.Print(formatText("отчет № %d", report.number));
    return spooled.accepted ? std::string() : spooled.reason;
}

std::string TurnoverPrints::receipt(const std::vector<std::string>& header, const std::vector<std::string>& footer,
                                    const std::vector<std::string>& lines) {
    if (m_devices.printTextReceipt({header, lines, footer}) != TextReceiptOutcome::Failed)
        return {}; // printed, or no receipt printer in use: nothing to print on
    // Only a Failed outcome is an error; the message names the port the receipt printer holds.
    return "принтерът за бонове на " + m_devices.holder().vmEscPrintPort.PortName() + " не го отпечата";
}

} // namespace velmora::pos
