#pragma once

// The delivery list module's queries: the documents ("Доставчици") and the lines ("Стоки") of a date
// range with the filter dialog's conditions, as a select with bound parameters for the lazy grid, and
// the footer sums.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Decimal.h"
#include "db/SqlFilter.h"
#include "db/Transaction.h"
#include "db/Value.h"

namespace velmora::backoffice::documents {

// The fields of the filter dialogs (TDlgFilterDost, and TDlgFilterDostStoki with the stock fields).
// Numbers count only above 0; a choice of -1 is "Всички"; empty texts add nothing.
struct DeliveryFilter {
    std::int64_t count = 0;  // "i.fld_count"
    std::int64_t docNum = 0; // "i.fld_doc_num"
    int paid = -1;           // 0 unpaid, 1 paid
    int status = -1;         // 0 "Неаулирани", 1 "Анулирани"
    int user = 0;
    std::string vatNum, vendorName;
    // "Документи" cleared: only the checked kinds (none checked adds nothing).
    bool allKinds = true;
    std::vector<int> kinds;
    // Lines only.
    int group = 0, subgroup = 0;
    std::string plu, stockName;
};

struct ListQuery {
    std::string select; // ordered by date
    std::string sums;   // one row of three sums
    std::vector<db::Value> params;
};

// The document list: columns of TBL_IN, the vendor's FLD_NAME as VENDOR_NAME, the kind's short name as
// KIND_NAME and the display texts STATUS_TEXT, NUMBER_TEXT, PAID_TEXT; sums SUMA, VAT, TOTAL.
// The invoice list (`invoices`) holds the deliveries that name their vendor by tax number (FLD_VENDOR) and
// shows that vendor.
ListQuery deliveryDocuments(const common::Date& from, const common::Date& to, const DeliveryFilter& filter,
                            bool invoices = false);
// The line list: the line columns with the stock item's S_NAME, S_PLU, S_GROUP, S_SUBGROUP, S_TRMARK,
// S_MEASURE, KIND_NAME, STATUS_TEXT and NUMBER_TEXT; sums QUAN, PRICE, SUMA.
ListQuery deliveryLines(const common::Date& from, const common::Date& to, const DeliveryFilter& filter,
                        bool invoices = false);

struct ListSums {
    common::Decimal first, second, third;
};
ListSums readSums(db::Transaction& tr, const ListQuery& query);

// The code and name of a stock item, for the line filter's stock chooser; nothing for an unknown id.
struct StockLabel {
    std::string plu, name;
};
std::optional<StockLabel> stockLabel(db::Transaction& tr, int stockId);

// The texts of the list's columns.
std::string statusText(int status);          // "Н", "А", "err"
std::string numberText(std::int64_t number); // ten digits with leading zeros
std::string paidText(int paid);              // "-" unpaid, "П" paid

// The longest text a like-condition binds; longer typed text (which no column can start with) matches
// nothing.
inline constexpr std::size_t MaxLikeText = 250;

} // namespace velmora::backoffice::documents
