#pragma once

// The arithmetic of sales invoices: the price a sales kind takes from a stock item, the price and VAT of an
// invoice line, and the merge of bill lines into invoice lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/documents/core/Calculations.h"

namespace velmora::backoffice::documents {

// The prices of a stock item a sales kind may take.
struct StockPrices {
    Decimal dostPr, avrPrice, sellPr, sellPr2, sellPr3;
};

// The price of the kind's price basis (TBL_DOCS.FLD_PRICE): 0 the delivery price, 1 the average price, 2
// to 3 the first and second sale prices, any other value the third.
Decimal basisPrice(const StockPrices& prices, int basis);

// An invoice line's unit price and VAT: with the VAT box the price given (a bill's or a stock item's,
// VAT included) is divided by 1 + r/100 and the VAT is r/100 of the result; without it the price stays
// and the VAT is 0. 2.40 at 20 % gives 2.00 and 0.40.
struct LinePrice {
    Decimal price, vat;
};
LinePrice salePrice(const Decimal& price, bool withVat, const Decimal& rate);

// A typed quantity or price: an emptied cell is 0; none for a text that is not a number.
std::optional<Decimal> typedAmount(std::string_view text);

// The line's sum, quantity × price, at the stored scale.
Decimal lineSum(const Decimal& quan, const Decimal& price);

// One line of a bill as the invoice takes it.
struct BillLine {
    int stockId = 0;
    std::string plu, name;
    Decimal quan, price; // the bill's price, VAT included
    Decimal total;       // the bill's value of the line (shown; the invoice computes its own)
};

// Lines of several bills gathered into one line per stock item. A further line of an item already
// gathered adds its quantity, and the price becomes the weighted average of both (its own price rounded
// to 2 decimals and its quantity to 3 first), rounded to 2 decimals: 2 × 1.00 and 1 × 1.30 give
// 3 × 1.10. The order is the order in which the items first appear.
std::vector<BillLine> mergeBillLines(const std::vector<BillLine>& lines);

} // namespace velmora::backoffice::documents
