#pragma once

// What a written-off line is worth: its quantity at the delivery and at the sale price the line carries,
// each rounded to the money decimals before the document sums them (3 at 1.234 is 3.70, and three such
// lines sum to 11.10, not 11.11).
#include <vector>

#include "common/Decimal.h"

namespace velmora::backoffice::documents {

struct ScrapValues {
    common::Decimal dost, sell;
};

ScrapValues scrapLineValues(const common::Decimal& quan, const common::Decimal& dostPr,
                            const common::Decimal& sellPr, int moneyDecimals);

struct ScrapLineInput {
    common::Decimal quan, dostPr, sellPr;
};
// The footer sums of "Сума|Доставна" and "Сума|Продажна": the rounded line values added up.
ScrapValues scrapTotals(const std::vector<ScrapLineInput>& lines, int moneyDecimals);

} // namespace velmora::backoffice::documents
