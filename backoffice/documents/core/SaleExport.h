#pragma once

// The export file of a saved sales invoice: its lines in the interchange form that the delivery-invoice
// import of another installation reads.
#include <cstdint>
#include <string>
#include <vector>

#include "backoffice/documents/core/Interchange.h"
#include "common/DateTime.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

// The invoice's lines as interchange rows: stock id, quantity, price, VAT, has-VAT flag and sum.
std::vector<InterchangeRow> invoiceRows(db::Transaction& tr, std::int64_t count, int kind,
                                        const common::Date& date);
// Writes them to the file; throws std::runtime_error naming the file when it cannot be written whole.
void exportInvoice(db::Transaction& tr, std::int64_t count, int kind, const common::Date& date,
                   const std::string& path);

} // namespace velmora::backoffice::documents
