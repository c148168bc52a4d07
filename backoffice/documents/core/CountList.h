#pragma once

// The count list module's queries: the counts ("Ревизия") and their lines ("Стоки") of a date range with
// the filter's conditions, bound parameters, and the footer sums.
#include <string>

#include "backoffice/documents/core/DeliveryList.h"

namespace velmora::backoffice::documents {

// The fields of the count filters; 0 or -1 (status) count as "any", empty texts add nothing.
struct CountFilter {
    int id = 0;
    int status = -1; // 0 closed, 1 annulled, 2 open
    int user = 0;
    std::string name = {}; // the count's name, at its start
    // Lines only.
    int group = 0, subgroup = 0;
    std::string plu = {}, stockName = {};
};

// The counts: columns of TBL_REVISION and STATUS_TEXT ("Н", "А", "Д", "err"); sums SUMA_DOST and SUMA_SELL
// (the third sum is 0), ordered by number and date.
ListQuery countDocuments(const common::Date& from, const common::Date& to, const CountFilter& filter);
// The lines: the count's number, status, date, time, stock id, recorded, counted and difference, both
// prices, VALUE_DOST and VALUE_SELL (the difference valued), the stock item's S_NAME, S_PLU, S_GROUP,
// S_SUBGROUP, S_MEASURE and STATUS_TEXT; sums of the difference and both values.
ListQuery countLines(const common::Date& from, const common::Date& to, const CountFilter& filter);

} // namespace velmora::backoffice::documents
