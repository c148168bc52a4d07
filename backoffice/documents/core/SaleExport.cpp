/*
 * Exports a saved sales invoice. invoiceRows reads the lines of one invoice, found by number, kind
 * and date, from TBL_SELLITEMS, and exportInvoice passes them to writeInterchange into a truncated
 * binary file, throwing when the stream has failed.
 */
#include "backoffice/documents/core/SaleExport.h"

#include <fstream>
#include <stdexcept>

#include "db/Statement.h"

namespace velmora::backoffice::documents {

std::vector<InterchangeRow> invoiceRows(db::Transaction& tr, std::int64_t count, int kind,
                                        const common::Date& date) {
    // Ordered by record id, then stock id, so the file lists the lines in their stored order.
    db::Statement st(tr, "select FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_HAS_VAT, FLD_SUMA from "
                         "TBL_SELLITEMS where FLD_COUNT = ? and FLD_TYPE = ? and FLD_DATA = ? "
                         "order by FLD_REC_ID, FLD_STOCK_ID");
    st.open(count, kind, date);
    std::vector<InterchangeRow> rows;
    // FLD_HAS_VAT counts as true only when it is exactly 1; any other value reads as no VAT.
    while (st.fetch())
        rows.push_back({st.get<int>("FLD_STOCK_ID"), st.get<common::Decimal>("FLD_QUAN"),
                        st.get<common::Decimal>("FLD_PRICE"), st.get<common::Decimal>("FLD_VAT"),
                        st.get<int>("FLD_HAS_VAT") == 1, st.get<common::Decimal>("FLD_SUMA")});
    return rows;
}

void exportInvoice(db::Transaction& tr, std::int64_t count, int kind, const common::Date& date,
                   const std::string& path) {
    const std::vector<InterchangeRow> rows = invoiceRows(tr, count, kind, date);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) writeInterchange(out, rows);
    // The flush makes buffered write errors show in the stream state. A file that could not be
    // opened also leaves the stream failed, so both cases end in the exception.
    out.flush();
    if (!out) throw std::runtime_error("Файлът " + path + " не може да бъде записан.");
}

} // namespace velmora::backoffice::documents
