#include "pos/core/SalesCount.h"

#include <algorithm>

#include "common/DateFormat.h"
#include "common/Text.h"
#include "db/Value.h"
#include "pos/core/uDataMod.h"

namespace velmora::pos {

using common::Decimal;
using common::formatText;

namespace {

// The menu whose codes and names label the items (an item not on it shows its stock code and name).
constexpr int LabelMenu = 1;

// The code as a number, as the printout has always shown it ("0012" is 12); a code that is not a
// number as it is.
std::string codeAsNumber(const std::string& code) {
    if (code.empty() || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return code;
    const auto first = code.find_first_not_of('0');
    return first == std::string::npos ? "0" : code.substr(first);
}

} // namespace

SalesCount::SalesCount(TDBase& data, const PosSettings& settings, ReportPrinter& printer, common::Date today)
    : fromDate(today), toDate(today), toTime{23, 59, 59, 0}, m_data(data), m_settings(settings),
      m_printer(printer) {}

void SalesCount::search() {
    // Whole seconds as the pickers show them; the span ends with the last moment of its last second.
    const db::Value params[] = {
        common::Timestamp{fromDate, {fromTime.hour, fromTime.minute, fromTime.second, 0}},
        common::Timestamp{toDate, {toTime.hour, toTime.minute, toTime.second, 9999}}, LabelMenu};
    // A search that fails leaves nothing of the previous one on the screen.
    m_items.clear();
    m_totalQuantity = m_totalAmount = Decimal();
    const std::string filter = withoutZero ? " where TOTALQUAN <> 0" : "";
    // Items of equal quantity by code, so that the list and its printout keep one order.
    const auto rows = m_data.lookUpRows(
        "select * from REP_COUNT_SELL(?, ?, ?)" + filter + " order by TOTALQUAN desc, PLU", params);
    // The totals are summed from the rows read, so that they always add up to the list shown.
    for (const auto& row : rows) {
        m_items.push_back({row.get<std::string>("PLU"), row.get<std::string>("NAME"),
                           row.get<Decimal>("TOTALQUAN"), row.get<Decimal>("TOTALSUMA")});
        m_totalQuantity += m_items.back().quantity;
        m_totalAmount += m_items.back().amount;
    }
}

std::string SalesCount::quantityText(const Decimal& quantity) const {
    return quantity.toString(std::max(0, m_settings.roundQuan));
}

std::string SalesCount::amountText(const Decimal& amount) const {
    return amount.toString(std::max(0, m_settings.roundLv));
}

TextReceipt SalesCount::receipt(const common::Timestamp& now) const {
    TextReceipt r;
    r.header = m_settings.headerLines();
    r.header.push_back(std::string(30, '-'));
    r.header.push_back("БРОЙ ПРОДАЖБИ " + common::formatDateTime("hh:nn dd/mm/yyyy", now));
    for (const SoldItem& item : m_items) {
        r.lines.push_back(codeAsNumber(item.code) + " " + item.name);
        r.lines.push_back(formatText("  %04.3f  |  %6.2f", item.quantity, item.amount));
    }
    const std::string rule(29, '-');
    r.lines.push_back(rule);
    r.lines.push_back(formatText("Сума: %.2f", m_totalAmount));
    r.lines.push_back(rule);
    r.lines.push_back("");
    return r;
}

std::string SalesCount::print(const common::Timestamp& now) {
    switch (m_printer.printTextReceipt(receipt(now))) {
    case TextReceiptOutcome::Printed:
        return {};
    case TextReceiptOutcome::NoPrinter:
        return NoReceiptPrinter;
    case TextReceiptOutcome::Failed:
        break;
    }
    return PrintFailed;
}

} // namespace velmora::pos
