#pragma once

// The bill list module's queries: the register's bills ("Бонове") and their lines ("Стоки") closed between
// two moments, with the filter dialogs' conditions, as selects with bound parameters for the lazy grid, and
// their footer sums.
#include <optional>
#include <string>
#include <vector>

#include "backoffice/documents/core/DeliveryList.h"
#include "common/DateTime.h"
#include "db/SqlFilter.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

// The fields of the bill filters ("Търсене бон", and "Търсене бон по стоки" with the stock fields).
// Numbers count only above 0; a choice of -1 adds nothing.
struct BillFilter {
    int ecrNum = 0;         // "Каса"
    std::optional<int> bon; // "Номер бон" / "No бон"
    int user = 0;           // "Опер."
    int clear = 0;          // "Нулиране": the turnover period
    int fiscal = -1;        // "Бон": 0 "Без бон", 1 "С бон"
    // Lines only.
    int group = 0, subgroup = 0;
    std::string plu, stockName;
};

// The ids of the cash users (TBL_USERS.FLD_TYPE 1), whose bills the lists show. Read at every search and
// bound as values: a year's footer sum then reads the bills alone instead of looking the operator up for
// each of them.
std::vector<int> cashUsers(db::Transaction& tr);

// The bills of the cash users between the two moments, oldest first: the columns of TBL_BON with the
// operator's short name FLD_SNAME and the texts STATUS_TEXT ("Н", "А", "err") and FISCAL_TEXT ("", "Ф",
// "err"); the sum of FLD_TOTAL as S1 (S2 and S3 are 0).
ListQuery billDocuments(const common::Timestamp& from, const common::Timestamp& to, const BillFilter& filter,
                        const std::vector<int>& cashUsers);
// The bill lines of every operator between the two moments, oldest first: the line columns with the
// stock item's S_NAME, S_PLU, S_GROUP, S_SUBGROUP, STATUS_TEXT and FISCAL_TEXT; sums of quantity, unit
// price and value.
ListQuery billLines(const common::Timestamp& from, const common::Timestamp& to, const BillFilter& filter);

// "b.FLD_USER in (...)" with the users bound; nothing matches without any.
void addCashUsers(db::SqlFilter& filter, const std::vector<int>& cashUsers);
// The operator's short name beside a bill of TBL_BON b.
inline constexpr const char* OperatorName = "(select first 1 u.FLD_SNAME from TBL_USERS u where u.FLD_ID = "
                                            "b.FLD_USER and u.FLD_TYPE = 1) as FLD_SNAME";

} // namespace velmora::backoffice::documents
