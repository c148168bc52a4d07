/*
 * Turns a bill's kitchen order and closed bill into print jobs and prints them, retrying later the
 * ones that fail. `bonPrinter` chooses the route. Route 1 renders stand, service and control
 * tickets as one raw byte job for the ticket queue. Route 2 makes one receipt per ticket on the
 * receipt printer, a stand's tickets on that stand's port. Route 3 makes non-fiscal receipts on
 * the fiscal printer. Each job is a Run holding a RunSpec; printRuns tries them in order and keeps
 * every run in `m_runs`. A failed run is also written to the bill journal as length-prefixed text,
 * so reprintFailed (Ctrl+P) can retry it, even in a later session after keepFailedRunsIn parses it
 * back.
 */
#include "pos/devices/StandTickets.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>

#include "common/DateFormat.h"
#include "common/Text.h"
#include "pos/core/Operator.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

using common::formatText;
using devices::TMatrixPrn;

namespace {

// Full-width rule of the raw tickets, which print condensed.
const std::string Rule60(60, '-');
// Rule of the receipt-printer headers.
const std::string Rule30(30, '-');
// Rule framing the Datecs tickets on the fiscal printer.
const std::string Rule17(17, '-');
constexpr const char* ColumnHead = "No Наименование                         Кол. Ед.цена   Сума";
// Titles are centred in this many characters and printed at double width by rawTitle.
constexpr int TitleWidth = 30;
// printRuns trims printed runs from the front of `m_runs` only while more than this many are held.
constexpr std::size_t KeptRuns = 200;

std::string moment(const common::Timestamp& now) {
    // For example, 14:05 on 3 March 2024 gives "14:05 03/03/2024".
    return common::formatDateTime("hh:nn dd/mm/yyyy", now);
}

std::string itemRow(int number, const TBonItem& line) {
    // The amount is computed here rather than read from the bill: quantity 2 at price 3.50 prints
    // 7.00 in the last column.
    return formatText("%2d %-36s %5.2f %7.2f %7.2f", number, line.receiptText, line.quantity, line.price,
                      line.quantity * line.price);
}

std::string totalRow(const char* label, const Decimal& amount) {
    // Label left-aligned in 20 characters and amount right-aligned in 39, so totals line up under
    // the amount column of itemRow.
    return formatText("%-20s%39.2f", label, amount);
}

// The lines of the kitchen order being sent, with their positions in the whole bill (from 1).
std::vector<std::pair<int, const TBonItem*>> currentOrder(const TBon& bill) {
    std::vector<std::pair<int, const TBonItem*>> lines;
    for (std::size_t i = 0; i < bill.lines.size(); ++i)
        if (!bill.lines[i].stored)
            lines.emplace_back(static_cast<int>(i + 1), &bill.lines[i]);
    return lines;
}

// The stands with lines in the kitchen order, in stand order (numbers are positions in the list).
std::vector<int> standsWithLines(const TBon& bill, const std::vector<Stand>& stands) {
    const auto lines = currentOrder(bill);
    std::vector<int> numbers;
    // Stands are numbered 1 to size(); a line whose `stand` is 0 or out of that range appears on
    // no stand ticket.
    for (int n = 1; n <= static_cast<int>(stands.size()); ++n)
        if (std::any_of(lines.begin(), lines.end(), [n](const auto& l) { return l.second->stand == n; }))
            numbers.push_back(n);
    return numbers;
}

// The service ticket, or the control ticket under its own title.
void rawServiceTicket(TMatrixPrn& p, const TicketContext& c, const char* heading) {
    const TBon& bill = c.bill;
    rawTitle(p, heading, true);
    p.PrintLine(formatText("Оператор: %s               Маса:%2d Клиент:%2d", c.operatorName, bill.table, bill.guest));
    p.PrintLine(formatText("Поръчка %2d No:%06d %39s", bill.orderNumber, bill.orderId, moment(c.now)));
    p.PrintLine(Rule60);
    p.PrintLine(ColumnHead);
    p.PrintLine(Rule60);
    // Unlike the stand tickets, rows carry their whole-bill positions and all stands' lines
    // together.
    for (const auto& [position, line] : currentOrder(bill))
        p.PrintLine(itemRow(position, *line));
    p.PrintLine(Rule60);
    // The balances are the whole bill's, although only the current order's lines are listed above
    // them.
    p.PrintLine(totalRow("Старо салдо", bill.oldBalance));
    p.PrintLine(totalRow("Ново салдо", bill.newBalance));
    rawTitle(p, "НЕПРИКЛЮЧЕНА СМЕТКА", false);
    rawFeed(p, c.settings.shiftLine);
}

// The operator's words for the runs that failed ("" when none did).
TicketsResult resultOf(const std::string& failed) {
    // An empty failure list gives the default result; otherwise the message names each failed run
    // and points to Ctrl+P.
    if (failed.empty())
        return {};
    return {false, "НЕ Е ОТПЕЧАТАНО: " + failed + ". Ctrl+P печата отново."};
}

} // namespace

void rawTitle(TMatrixPrn& p, const std::string& text, bool emptyLineAfter) {
    // The blank line is printed while still at double width; width returns to normal before the
    // caller's next line.
    p.SetDoubleWidth(true);
    p.PrintLine(TMatrixPrn::Centre(text, TitleWidth));
    if (emptyLineAfter)
        p.PrintLine("");
    p.SetDoubleWidth(false);
}

void rawFeed(TMatrixPrn& p, int lines) {
    // Zero or a negative count feeds nothing.
    for (int i = 0; i < lines; ++i)
        p.PrintLine("");
}

void rawKitchenOrderTickets(TMatrixPrn& p, const TicketContext& c) {
    const TBon& bill = c.bill;
    const auto lines = currentOrder(bill);
    // With no new lines nothing is written, so the printer's buffer stays empty and rawRuns makes
    // no run.
    if (lines.empty())
        return;
    if (c.settings.needCyr)
        p.LoadCyrillic();
    if (c.settings.bonStand) {
        // One ticket per stand that has new lines; rows are renumbered from 1 on each ticket and
        // its sum covers only that stand's lines.
        for (int n : standsWithLines(bill, c.stands)) {
            p.SetCondensed(true);
            rawTitle(p, "СЛУЖЕБЕН БОН", false);
            p.PrintLine(formatText("Оператор: %-18s               Маса:%2d Клиент:%2d", c.operatorName, bill.table,
                                   bill.guest));
            p.PrintLine(formatText("No:%06d %25s    %s", bill.orderId, moment(c.now),
                                   c.stands[static_cast<std::size_t>(n - 1)].name));
            p.PrintLine(Rule60);
            p.PrintLine(ColumnHead);
            p.PrintLine(Rule60);
            Decimal sum;
            int number = 0;
            for (const auto& [position, line] : lines) {
                if (line->stand != n)
                    continue;
                p.PrintLine(itemRow(++number, *line));
                sum += line->quantity * line->price;
            }
            p.PrintLine(Rule60);
            p.PrintLine(totalRow("Сума", sum));
            rawFeed(p, c.settings.shiftLine);
        }
    }
    // The service and control tickets share one layout and differ only in their title.
    if (c.settings.bonClient)
        rawServiceTicket(p, c, "МЕЖДИНЕН БОН");
    if (c.settings.bonControl)
        rawServiceTicket(p, c, "КОНТРОЛЕН БОН");
}

// Every line of the bill is listed, stored or not, and the total is the bill's own `total`, not a
// sum of the rows.
void rawClosedBill(TMatrixPrn& p, const TicketContext& c) {
    const TBon& bill = c.bill;
    if (c.settings.needCyr)
        p.LoadCyrillic();
    p.SetCondensed(true);
    rawTitle(p, "БОН", true);
    p.PrintLine(formatText("Оператор: %s               Маса:%2d Клиент:%2d", c.operatorName, bill.table, bill.guest));
    p.PrintLine(formatText("No:%06d %39s", bill.billNumber, moment(c.now)));
    p.PrintLine(Rule60);
    p.PrintLine(ColumnHead);
    p.PrintLine(Rule60);
    for (std::size_t i = 0; i < bill.lines.size(); ++i)
        p.PrintLine(itemRow(static_cast<int>(i + 1), bill.lines[i]));
    p.PrintLine(Rule60);
    p.PrintLine(totalRow("Сума", bill.total));
    p.PrintLine(Rule60);
    rawTitle(p, "ПРИКЛЮЧЕНА СМЕТКА", false);
    rawFeed(p, c.settings.shiftLine);
}

TicketsResult StandTickets::printKitchenOrder(const TBon& bill, const Operator& op) {
    // Values other than 1, 2 and 3 print nothing and report success.
    switch (m_settings.bonPrinter) {
    case 1:
        return printRuns(rawRuns(bill, op.name, false), false);
    case 2:
        return printRuns(receiptPrinterRuns(bill, op.name), false);
    case 3:
        // A refused step of the fiscal printer ends the job: the tickets after it wait for Ctrl+P.
        return printRuns(fiscalPrinterRuns(bill), true);
    default:
        return {};
    }
}

TicketsResult StandTickets::printClosedBill(const TBon& bill, const Operator& op) {
    // The guest's bill goes to the receipt printer when there is one; else to the ticket printer.
    if (m_settings.bonPrinter != 1 || m_devices.holder().ReceiptPrinter)
        return {};
    return printRuns(rawRuns(bill, op.name, true), false);
}

std::vector<StandTickets::Run> StandTickets::rawRuns(const TBon& bill, const std::string& operatorName,
                                                     bool closedBill) {
    // All tickets of one call are collected into this printer's byte buffer and sent as a single
    // run.
    TMatrixPrn printer(m_settings.ticketQueue);
    const TicketContext c{bill, operatorName, m_stands, m_settings, clock()};
    std::string what;
    if (closedBill) {
        rawClosedBill(printer, c);
        what = formatText("сметка № %d", bill.billNumber);
    } else {
        rawKitchenOrderTickets(printer, c);
        // The description follows the settings, e.g. stands A and B with the service ticket give
        // "A, B, междинен бон"; the table and guest are appended below.
        if (m_settings.bonStand)
            for (int n : standsWithLines(bill, m_stands))
                what += (what.empty() ? "" : ", ") + m_stands[static_cast<std::size_t>(n - 1)].name;
        if (m_settings.bonClient)
            what += what.empty() ? "междинен бон" : ", междинен бон";
        if (m_settings.bonControl)
            what += what.empty() ? "контролен бон" : ", контролен бон";
    }
    // An empty buffer means nothing was rendered, so no run is made and nothing is recorded.
    if (printer.Bytes().empty())
        return {};
    what = formatText("%s (маса %d, клиент %d)", what, bill.table, bill.guest);
    RunSpec spec;
    spec.route = RunSpec::Route::Raw;
    spec.target = printer.PrinterName();
    spec.bytes = printer.Bytes();
    return {Run{what, spec}};
}

std::string StandTickets::printRaw(const RunSpec& spec, const std::string& what) {
    // An empty reason means the spooler accepted the job.
    const auto spooled = devices::spoolRaw(spec.target, what, spec.bytes);
    return spooled.accepted ? std::string() : spooled.reason;
}

std::vector<StandTickets::Run> StandTickets::receiptPrinterRuns(const TBon& bill, const std::string& operatorName) {
    std::vector<Run> runs;
    // Without a receipt printer there are no runs, so nothing fails and nothing is kept for
    // Ctrl+P.
    if (!m_devices.holder().ReceiptPrinter)
        return runs; // only when the receipt printer is in use
    // Copies: a run printed again later outlives the bill it was made from.
    std::vector<RunSpec::Item> items;
    for (const auto& [position, line] : currentOrder(bill))
        items.push_back({line->codeText(), line->receiptText, line->quantity, line->price, line->stand});
    if (items.empty())
        return runs;
    const std::string when = moment(clock());
    const std::vector<std::string> common = {formatText("Оператор: %-18s", operatorName),
                                             formatText("No:%06d %21s", bill.orderId, when),
                                             formatText("Маса:%02d   Клиент:%02d", bill.table, bill.guest)};
    // One receipt on the receipt printer, on `port` (empty: its own), with header and footer lines.
    auto receipt = [&items](std::string port, std::vector<std::string> header,
                            std::vector<std::string> footer, int standNumber, bool wait) {
        RunSpec spec;
        spec.route = RunSpec::Route::ReceiptPrinter;
        spec.target = std::move(port);
        spec.header = std::move(header);
        spec.footer = std::move(footer);
        spec.items = items;
        spec.standNumber = standNumber;
        spec.flag = wait;
        return spec;
    };
    if (m_settings.bonStand) {
        bool first = true;
        // A stand run prints on the stand's own port and waits before printing when it is not the
        // first stand run, so two stands back to back are spaced by `waitMSec`.
        for (int n : standsWithLines(bill, m_stands)) {
            const Stand& stand = m_stands[static_cast<std::size_t>(n - 1)];
            std::vector<std::string> header = {Rule30, "/c" + stand.name, Rule30};
            header.insert(header.end(), common.begin(), common.end());
            runs.push_back({stand.name, receipt(stand.port, header, {}, n, !first)});
            first = false;
        }
    }
    auto serviceFooter = [&](const char* heading) {
        return std::vector<std::string>{formatText("СТАРО САЛДО %.2f", bill.oldBalance),
                                        formatText("НОВО САЛДО %.2f", bill.newBalance), Rule30, heading, Rule30};
    };
    std::vector<std::string> header = {Rule30};
    header.insert(header.end(), common.begin(), common.end());
    // Port "" keeps the receipt printer's own port, and stand number 0 prints every item; these
    // runs always wait.
    if (m_settings.bonClient)
        runs.push_back({"междинен бон", receipt("", header, serviceFooter("СЛУЖЕБЕН БОН"), 0, true)});
    if (m_settings.bonControl)
        runs.push_back({"контролен бон", receipt("", header, serviceFooter("КОНТРОЛЕН БОН"), 0, true)});
    return runs;
}

std::string StandTickets::printOnReceiptPrinter(const RunSpec& spec) {
    devices::TFormComp& comp = m_devices.holder();
    devices::vmCustomFiscalPrinter* printer = comp.ReceiptPrinter;
    devices::vmSerialPort& line = comp.vmEscPrintPort;
    if (!printer)
        return "няма принтер за бонове";
    // Only the port's name changes for a stand; its own settings come back afterwards.
    if (spec.target.empty()) {
        m_devices.homeReceiptPort();
    } else {
        line.Close();
        line.SetPortName(spec.target);
        line.Open();
    }
    printer->SetWorking(true);
    printer->SetBonHeader(spec.header);
    printer->SetBonFooter(spec.footer);
    // The pause applies only to specs built with the wait flag, and only when `waitMSec` is
    // positive.
    if (spec.flag && m_settings.waitMSec > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_settings.waitMSec));
    // A port that did not open makes `ok` false, so no item is sold, nothing is closed and the run
    // fails.
    bool ok = line.Enabled() && printer->OpenFiscalBon("", "", "", 0);
    // After the first refused step the remaining items are skipped, so a failed run is never
    // half-resumed.
    for (const auto& item : spec.items)
        if (ok && (spec.standNumber == 0 || item.stand == spec.standNumber))
            ok = printer->SellItem(item.code, item.text, item.quantity, item.price, "2");
    ok = ok && printer->Total(Decimal(), "") && printer->CloseFiscalBon();
    // The cut command is sent only after a successful close and only with `cutPaper` on; a refused
    // cut fails the run.
    if (ok && m_settings.cutPaper)
        ok = printer->WriteEscPos("\x1B\x6D");
    // The name is read before the port is restored, so the failure message names the stand's port
    // rather than the home one.
    const std::string portName = line.PortName();
    if (!spec.target.empty())
        m_devices.homeReceiptPort();
    return ok ? std::string() : "принтерът на " + portName + " не го отпечата";
}

std::vector<StandTickets::Run> StandTickets::fiscalPrinterRuns(const TBon& bill) {
    std::vector<Run> runs;
    devices::vmCustomFiscalPrinter* printer = m_devices.holder().FiscalPrinter;
    // With the fiscal printer off in the settings or absent, no runs are made and route 3 reports
    // success.
    if (!m_settings.fpWorking || !printer)
        return runs;
    const auto kind = printer->Kind();
    const bool datecs = kind == devices::DeviceKind::Datecs500;
    if (kind != devices::DeviceKind::FP3530 && !datecs)
        return runs; // the other fiscal printers print no tickets
    const auto lines = currentOrder(bill);
    auto itemTexts = [&](int standNumber) {
        std::vector<std::string> texts;
        for (const auto& [position, item] : lines)
            if (standNumber == 0 || item->stand == standNumber) {
                texts.push_back(item->receiptText);
                // Each item takes two text lines: its receipt text, then quantity times price
                // indented below it.
                texts.push_back(formatText("   %02.02f x %02.02f", item->quantity, item->price));
            }
        return texts;
    };
    // One non-fiscal receipt.
    auto ticket = [datecs](std::vector<std::string> texts) {
        RunSpec spec;
        spec.route = RunSpec::Route::FiscalText;
        spec.header = std::move(texts);
        // The flag makes printFiscalText send Total before closing, only for the Datecs model.
        spec.flag = datecs;
        return spec;
    };
    if (m_settings.bonStand)
        for (int n : standsWithLines(bill, m_stands)) {
            const std::string& name = m_stands[static_cast<std::size_t>(n - 1)].name;
            // The Datecs ticket frames the stand's name with rules; the FP3530 prints the name
            // alone.
            std::vector<std::string> texts = datecs ? std::vector<std::string>{Rule17, name, Rule17}
                                                    : std::vector<std::string>{name};
            const auto items = itemTexts(n);
            texts.insert(texts.end(), items.begin(), items.end());
            runs.push_back({name, ticket(texts)});
        }
    // Only the Datecs model prints service and control tickets, and only when the order has new
    // lines.
    if (datecs && !lines.empty()) {
        for (const auto& [on, heading, what] : {std::tuple{m_settings.bonClient, "  СЛУЖЕБЕН БОН", "междинен бон"},
                                               std::tuple{m_settings.bonControl, "  КОНТРОЛЕН БОН", "контролен бон"}}) {
            if (!on)
                continue;
            std::vector<std::string> texts = {heading, Rule17};
            const auto items = itemTexts(0);
            texts.insert(texts.end(), items.begin(), items.end());
            texts.push_back(formatText("СТАРО САЛДО %.2f", bill.oldBalance));
            texts.push_back(formatText("НОВО САЛДО %.2f", bill.newBalance));
            runs.push_back({what, ticket(texts)});
        }
    }
    return runs;
}

// A refused open or a refused first line ends the receipt.
std::string StandTickets::printFiscalText(const RunSpec& spec) {
    devices::vmCustomFiscalPrinter* p = m_devices.holder().FiscalPrinter;
    if (!p)
        return "няма фискален принтер";
    // Any DeviceError raised by the driver becomes the run's failure message instead of leaving
    // this method.
    try {
        p->InitFiscalPrinter();
        if (!p->OpenNonFiscalBon())
            return "фискалният принтер не отвори служебен бон";
        for (std::size_t i = 0; i < spec.header.size(); ++i)
            if (!p->PrintNonFiscalText(spec.header[i]) && i == 0)
                return "фискалният принтер не отпечата заглавието";
        if (spec.flag)
            p->Total(Decimal(), "");
        if (!p->CloseNonFiscalBon())
            return "фискалният принтер не приключи служебния бон";
        return {};
    } catch (const devices::DeviceError& e) {
        return std::string("фискалният принтер: ") + e.what();
    }
}

std::string StandTickets::print(const Run& run) {
    // Raw runs and any other route value fall through to printRaw.
    switch (run.spec.route) {
    case RunSpec::Route::ReceiptPrinter:
        return printOnReceiptPrinter(run.spec);
    case RunSpec::Route::FiscalText:
        return printFiscalText(run.spec);
    case RunSpec::Route::Raw:
        break;
    }
    return printRaw(run.spec, run.what);
}

TicketsResult StandTickets::printRuns(std::vector<Run> runs, bool stopAtFailure) {
    std::string failed;
    bool stopped = false;
    for (Run& run : runs) {
        // After a failure on a stopping route, every later run is recorded with this reason and
        // counts as failed, without printing.
        if (stopped)
            run.why = "не е опитан след грешката преди него";
        else
            run.why = print(run);
        run.printed = run.why.empty();
        if (!run.printed) {
            failed += (failed.empty() ? "" : "; ") + run.what + ": " + run.why;
            stopped = stopAtFailure;
            // A failed run goes to the journal; `kept` holds its journal number, and 0 means it is
            // held only in memory.
            if (m_journal)
                run.kept = m_journal->keepTicketRun(run.spec.serialize(run.what));
        }
        // Printed runs are held too, so `m_runs` keeps both printed and failed runs in the order
        // they were printed.
        m_runs.push_back(std::move(run));
    }
    // Trimming stops at the first unprinted run, so failed runs are never dropped and the list can
    // stay above KeptRuns.
    while (m_runs.size() > KeptRuns && m_runs.front().printed)
        m_runs.pop_front();
    return resultOf(failed);
}

TicketsResult StandTickets::reprintFailed() {
    std::string failed;
    // Every unprinted run is tried, oldest first; a failure does not stop the ones after it, even
    // on the fiscal route.
    for (Run& run : m_runs) {
        if (run.printed)
            continue; // printed once: never again
        run.why = print(run);
        run.printed = run.why.empty();
        if (!run.printed) {
            failed += (failed.empty() ? "" : "; ") + run.what + ": " + run.why;
        } else if (run.kept != 0 && m_journal) {
            m_journal->ticketRunPrinted(run.kept);
            run.kept = 0;
        }
    }
    return resultOf(failed);
}

void StandTickets::keepFailedRunsIn(BillJournal* journal) {
    m_journal = journal;
    // Runs kept in an earlier journal are that journal's: a journal of the same file has them again.
    std::erase_if(m_runs, [](const Run& run) { return run.kept != 0; });
    if (!journal)
        return;
    // The runs a previous run of the desk could not print wait for Ctrl+P, before any of this run.
    std::deque<Run> kept;
    for (const auto& [number, text] : journal->ticketRuns()) {
        auto parsed = RunSpec::parse(text);
        // Text that does not parse is skipped and stays in the journal.
        if (!parsed)
            continue;
        Run run{parsed->second, parsed->first};
        run.kept = number;
        kept.push_back(std::move(run));
    }
    // The journal's runs go before the runs already held, so Ctrl+P prints them first.
    m_runs.insert(m_runs.begin(), kept.begin(), kept.end());
}

// Fields as "length:bytes", lists as a count and their fields: any byte may be in a raw job.
namespace {

void put(std::string& out, std::string_view field) {
    // For example, "abc" becomes "3:abc", and an empty field becomes "0:".
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

// Reads fields back in the order they were written; `ok` turns false at the first bad field and
// stays false.
struct Reader {
    std::string_view text;
    bool ok = true;
    std::string take() {
        const std::size_t colon = text.find(':');
        std::size_t length = 0;
        const auto [end, ec] =
            std::from_chars(text.data(), text.data() + (colon == std::string_view::npos ? 0 : colon), length);
        // The length must be all digits up to the colon and must fit in what remains, so a
        // truncated record fails instead of reading past its end.
        if (colon == std::string_view::npos || ec != std::errc() || end != text.data() + colon ||
            length > text.size() - colon - 1) {
            ok = false;
            return {};
        }
        std::string field(text.substr(colon + 1, length));
        // For example, "3:abc2:de" gives "abc" and leaves "2:de".
        text.remove_prefix(colon + 1 + length);
        return field;
    }
    int number() {
        const std::string field = take();
        int value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // An empty or non-numeric field, or one with trailing characters, clears `ok`, and the
        // value returned is then 0.
        ok = ok && ec == std::errc() && end == field.data() + field.size();
        return value;
    }
    Decimal decimal() {
        const auto value = Decimal::parse(take());
        ok = ok && value.has_value();
        return value.value_or(Decimal());
    }
    std::vector<std::string> list() {
        // The count is limited to 0 to 10000, so a negative or huge count cannot allocate without
        // bound.
        std::vector<std::string> items(static_cast<std::size_t>(std::clamp(number(), 0, 10000)));
        for (auto& item : items)
            item = take();
        return items;
    }
};

void putList(std::string& out, const std::vector<std::string>& items) {
    // The count is written as a field of its own, followed by one field per item.
    put(out, std::to_string(items.size()));
    for (const auto& item : items)
        put(out, item);
}

} // namespace

std::string StandTickets::RunSpec::serialize(const std::string& what) const {
    std::string out;
    // The layout marker comes first; parse rejects any record that does not start with "1".
    put(out, "1"); // the layout
    // The route is stored as the single character of its enum value, which parse turns back into a
    // Route.
    put(out, std::string(1, static_cast<char>(route)));
    put(out, what);
    put(out, target);
    put(out, bytes);
    putList(out, header);
    putList(out, footer);
    put(out, std::to_string(items.size()));
    for (const auto& item : items) {
        put(out, item.code);
        put(out, item.text);
        // Quantity and price are written with three decimals.
        put(out, item.quantity.toString(3));
        put(out, item.price.toString(3));
        put(out, std::to_string(item.stand));
    }
    put(out, std::to_string(standNumber));
    put(out, flag ? "1" : "0");
    return out;
}

std::optional<std::pair<StandTickets::RunSpec, std::string>>
StandTickets::RunSpec::parse(const std::string& text) {
    Reader in{text};
    RunSpec run;
    if (in.take() != "1")
        return std::nullopt;
    const std::string route = in.take();
    // Only the three route characters are accepted; any other route rejects the whole record.
    if (route != "R" && route != "E" && route != "F")
        return std::nullopt;
    run.route = static_cast<Route>(route[0]);
    std::string what = in.take();
    run.target = in.take();
    run.bytes = in.take();
    run.header = in.list();
    run.footer = in.list();
    run.items.resize(static_cast<std::size_t>(std::clamp(in.number(), 0, 10000)));
    for (auto& item : run.items) {
        item.code = in.take();
        item.text = in.take();
        item.quantity = in.decimal();
        item.price = in.decimal();
        item.stand = in.number();
    }
    run.standNumber = in.number();
    run.flag = in.take() == "1";
    // A bad field anywhere, or text left after the last field, rejects the record rather than
    // return a partial run.
    if (!in.ok || !in.text.empty())
        return std::nullopt;
    // The pair is (spec, description), the reverse of the order in which Run is built from it.
    return std::pair{std::move(run), std::move(what)};
}

} // namespace velmora::pos
