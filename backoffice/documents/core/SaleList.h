#pragma once

// The sales list module's queries: the invoices ("Клиенти") and their lines ("Стоки") of a date range with
// the filter dialogs' conditions (TDlgFilterSell, TDlgFilterSellStoki), as selects with bound parameters
// for the lazy grid, and the footer sums.
#include "backoffice/documents/core/DeliveryList.h"

namespace velmora::backoffice::documents {

// The invoices: the columns of TBL_SELL, the client's FLD_NAME as CLIENT_NAME, the kind's short name as
// KIND_NAME and STATUS_TEXT, NUMBER_TEXT, PAID_TEXT; sums SUMA, VAT, TOTAL. `vendorName` and `vatNum` of
// the filter name the client.
ListQuery saleDocuments(const common::Date& from, const common::Date& to, const DeliveryFilter& filter);
// The lines with the stock item's S_NAME, S_PLU, S_GROUP, S_SUBGROUP, S_TRMARK, S_MEASURE, the client's
// CLIENT_NAME, KIND_NAME, STATUS_TEXT (the invoice's status: a sale is annulled by its header) and
// NUMBER_TEXT; sums QUAN, PRICE, SUMA.
ListQuery saleLines(const common::Date& from, const common::Date& to, const DeliveryFilter& filter);

} // namespace velmora::backoffice::documents
