/*
 * Values written-off lines. Each line's quantity times its delivery price and times its sale price
 * is rounded to moneyDecimals. scrapTotals adds those rounded values, so the footer equals the sum
 * of the shown line values.
 */
#include "backoffice/documents/core/ScrapValues.h"

namespace velmora::backoffice::documents {

ScrapValues scrapLineValues(const common::Decimal& quan, const common::Decimal& dostPr,
                            const common::Decimal& sellPr, int moneyDecimals) {
    return {(quan * dostPr).rounded(moneyDecimals), (quan * sellPr).rounded(moneyDecimals)};
}

ScrapValues scrapTotals(const std::vector<ScrapLineInput>& lines, int moneyDecimals) {
    ScrapValues total;
    for (const ScrapLineInput& l : lines) {
        const ScrapValues v = scrapLineValues(l.quan, l.dostPr, l.sellPr, moneyDecimals);
        total.dost += v.dost;
        total.sell += v.sell;
    }
    return total;
}

} // namespace velmora::backoffice::documents
