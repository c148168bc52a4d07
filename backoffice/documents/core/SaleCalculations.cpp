/*
 * Helpers for sale lines with no database access. They pick the stock price a basis names and
 * split a price that includes VAT into net and VAT. They also parse typed amounts, round line sums
 * to StoredScale, and merge bill lines of the same stock item into one line with a weighted price.
 */
#include "backoffice/documents/core/SaleCalculations.h"

#include <algorithm>
#include <cctype>

namespace velmora::backoffice::documents {

// Basis 0 is the delivery price, 1 the average price, and 2 and 3 the first two sale prices. Any
// other value, negatives included, gives sellPr3.
Decimal basisPrice(const StockPrices& prices, int basis) {
    switch (basis) {
    case 0:
        return prices.dostPr;
    case 1:
        return prices.avrPrice;
    case 2:
        return prices.sellPr;
    case 3:
        return prices.sellPr2;
    default:
        return prices.sellPr3;
    }
}

// A price without VAT keeps its value with a VAT of 0. A price with VAT is split into its net part
// and the VAT of that net part.
LinePrice salePrice(const Decimal& price, bool withVat, const Decimal& rate) {
    if (!withVat) return {price, Decimal::fromUnits(0, StoredScale)};
    const Decimal without = priceWithoutVat(price, rate);
    return {without, vatOf(without, rate)};
}

// Surrounding whitespace is ignored and blank text counts as 0. Any other text gets whatever
// Decimal::parse makes of it.
std::optional<Decimal> typedAmount(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && blank(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty()) return Decimal::fromUnits(0, StoredScale);
    return Decimal::parse(text);
}

Decimal lineSum(const Decimal& quan, const Decimal& price) {
    return (quan * price).rounded(StoredScale);
}

// Lines merge by stockId only and keep the order in which each item first appears. Each line is
// rounded first, the price to 2 decimals and the quantity to 3. The merged price is the
// quantity-weighted average to 2 decimals: 2 at 1.50 and 1 at 3.00 give 3 at 2.00.
std::vector<BillLine> mergeBillLines(const std::vector<BillLine>& lines) {
    std::vector<BillLine> merged;
    for (const BillLine& line : lines) {
        const Decimal price = line.price.rounded(2);
        const Decimal quan = line.quan.rounded(3);
        const auto same = std::find_if(merged.begin(), merged.end(),
                                       [&](const BillLine& m) { return m.stockId == line.stockId; });
        if (same == merged.end()) {
            BillLine first = line;
            first.price = price;
            first.quan = quan;
            merged.push_back(std::move(first));
            continue;
        }
        const Decimal together = same->quan + quan;
        // Lines that cancel each other out (a line rung back) leave the price as it was.
        if (!together.isZero())
            same->price = Decimal::divide(same->quan * same->price + quan * price, together, 2);
        same->quan = together;
    }
    return merged;
}

} // namespace velmora::backoffice::documents
