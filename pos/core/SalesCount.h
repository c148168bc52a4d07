#pragma once

#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Decimal.h"
#include "pos/core/PosSettings.h"
#include "pos/core/Printing.h"

namespace velmora::pos {

class TDBase;

// One item of the sales count: what REP_COUNT_SELL gives for it over the span.
struct SoldItem {
    std::string code; // PLU
    std::string name;
    common::Decimal quantity;
    common::Decimal amount;
};

// The sales count ("Продажби"): quantities and amounts sold per item between two moments, read on the
// register's read-only connection, with their totals, and printed on the receipt printer.
class SalesCount {
public:
    // The span starts as today, the whole day.
    SalesCount(TDBase& data, const PosSettings& settings, ReportPrinter& printer,
               common::Date today = common::Date::today());

    // The four pickers: the span runs from fromDate fromTime to the end of the second toDate toTime.
    common::Date fromDate, toDate;
    common::Time fromTime, toTime;
    // "Без нулеви": items whose quantity nets to 0 are left out.
    bool withoutZero = true;

    // Reads the items, the most sold first, and their totals; throws db::Error.
    void search();
    const std::vector<SoldItem>& items() const { return m_items; }
    const common::Decimal& totalQuantity() const { return m_totalQuantity; }
    const common::Decimal& totalAmount() const { return m_totalAmount; }

    // Quantities with RoundQuan decimals, amounts with RoundLv, as the grid and its footers show them.
    std::string quantityText(const common::Decimal& quantity) const;
    std::string amountText(const common::Decimal& amount) const;

    // The receipt of the items found, headed with the moment it is printed.
    TextReceipt receipt(const common::Timestamp& now) const;
    // Prints the receipt on the receipt printer; what the operator reads ("" when it printed).
    std::string print(const common::Timestamp& now = common::Timestamp::now());

    static constexpr const char* PrintFailed = "Грешка при печат.";
    static constexpr const char* NoReceiptPrinter = "Няма принтер за бонове: броят продажби не е отпечатан.";

private:
    TDBase& m_data;
    const PosSettings& m_settings;
    ReportPrinter& m_printer;
    std::vector<SoldItem> m_items;
    common::Decimal m_totalQuantity, m_totalAmount;
};

} // namespace velmora::pos
