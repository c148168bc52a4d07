/*
 * Builds the select and footer-sum queries of the sales list. conditions turns the date range and
 * the filter's fields into one SqlFilter. The Client join picks a single contractor row per
 * invoice, and texts adds the shown status letter, the padded number and the kind name.
 * saleDocuments queries invoice headers, and saleLines queries lines joined to their header and
 * stock item. Each uses the same where clause and parameters for its select and its sums, so the
 * footer counts the same rows as the list.
 */
#include "backoffice/documents/core/SaleList.h"

#include "db/SqlFilter.h"

namespace velmora::backoffice::documents {

namespace {

// `status` names the column that says whether a row is annulled: the header's for lines too.
db::SqlFilter conditions(const common::Date& from, const common::Date& to, const DeliveryFilter& f,
                         bool lines, const std::string& status) {
    db::SqlFilter filter;
    filter.add("i.FLD_DATA >= ?", {from});
    filter.add("i.FLD_DATA <= ?", {to});
    // A count, user, group or subgroup of 0 or less, and a paid or status value below 0, add no
    // condition.
    if (f.count > 0) filter.add("i.FLD_COUNT = ?", {f.count});
    if (f.paid >= 0) filter.add("i.FLD_PAYED = ?", {f.paid});
    if (f.status >= 0) filter.add(status + " = ?", {f.status});
    if (f.user > 0) filter.add("i.FLD_USER = ?", {f.user});
    filter.addStartsWith("c.FLD_VATNUM", f.vatNum);
    filter.addStartsWith("c.FLD_NAME", f.vendorName);
    // The chosen kinds are joined into one or-ed condition with one parameter each: kinds {3, 5}
    // give "i.FLD_TYPE = ? or i.FLD_TYPE = ?" bound to 3 and 5. allKinds or an empty list leaves
    // the kind open.
    if (!f.allKinds && !f.kinds.empty()) {
        std::string any;
        std::vector<db::Value> params;
        for (const int kind : f.kinds) {
            any += any.empty() ? "i.FLD_TYPE = ?" : " or i.FLD_TYPE = ?";
            params.emplace_back(kind);
        }
        filter.add(any, std::move(params));
    }
    // The s alias exists only in the lines query's join with TBL_STOKI, so these conditions are
    // added only there.
    if (lines) {
        if (f.group > 0) filter.add("s.FLD_GROUP = ?", {f.group});
        if (f.subgroup > 0) filter.add("s.FLD_SUBGROUP = ?", {f.subgroup});
        filter.addStartsWith("s.FLD_PLU", f.plu);
        filter.addStartsWith("s.FLD_NAME", f.stockName);
    }
    return filter;
}

// The client of an invoice: the first contractor row with its id (the table keys contractors by id and tax
// number), so that no invoice shows twice.
const char* const Client =
    "c.FLD_ID = i.FLD_CLIENT and c.FLD_VATNUM = (select first 1 v.FLD_VATNUM from TBL_CONTR v where "
    "v.FLD_ID = i.FLD_CLIENT order by v.FLD_VATNUM)";

std::string texts(const std::string& status) {
    // Status 0 shows "Н", 1 shows "А" and any other value "err". Number 42 shows as "0000000042".
    return "iif(" + status + " = 0, 'Н', iif(" + status + " = 1, 'А', 'err')) as STATUS_TEXT, " +
           "lpad(cast(i.FLD_COUNT as varchar(18)), 10, '0') as NUMBER_TEXT, d.FLD_SNAME as KIND_NAME";
}

} // namespace

ListQuery saleDocuments(const common::Date& from, const common::Date& to, const DeliveryFilter& filter) {
    // For invoices the header's own status decides whether a row is annulled.
    const db::SqlFilter where = conditions(from, to, filter, false, "i.FLD_STATUS");
    const std::string joins = std::string(" from TBL_SELL i left join TBL_CONTR c on ") + Client +
                              " left join TBL_DOCS d on d.FLD_ID = i.FLD_TYPE";
    ListQuery q;
    q.select = "select i.*, c.FLD_NAME as CLIENT_NAME, " + texts("i.FLD_STATUS") +
               ", iif(i.FLD_PAYED = 1, 'П', '-') as PAID_TEXT" + joins + where.where() +
               " order by i.FLD_DATA, i.FLD_COUNT";
    q.sums =
        "select sum(i.FLD_SUMA) as S1, sum(i.FLD_VAT) as S2, sum(i.FLD_TOTAL) as S3" + joins + where.where();
    q.params = where.params();
    return q;
}

ListQuery saleLines(const common::Date& from, const common::Date& to, const DeliveryFilter& filter) {
    // A line with no matching header gets null h columns from the left join, so it falls back to
    // its own status.
    const std::string status = "coalesce(h.FLD_STATUS, i.FLD_STATUS)";
    const db::SqlFilter where = conditions(from, to, filter, true, status);
    const std::string joins =
        std::string(
            " from TBL_SELLITEMS i left join TBL_SELL h on h.FLD_COUNT = i.FLD_COUNT and h.FLD_TYPE = "
            "i.FLD_TYPE and h.FLD_DATA = i.FLD_DATA left join TBL_STOKI s on s.FLD_ID = i.FLD_STOCK_ID "
            "left join TBL_CONTR c on ") +
        Client + " left join TBL_DOCS d on d.FLD_ID = i.FLD_TYPE";
    ListQuery q;
    q.select =
        "select i.FLD_COUNT, i.FLD_TYPE, i.FLD_STATUS, i.FLD_STOCK_ID, i.FLD_PAYED, i.FLD_QUAN, i.FLD_PRICE, "
        "i.FLD_SUMA, i.FLD_DATA, i.FLD_USER, s.FLD_NAME as S_NAME, s.FLD_PLU as S_PLU, s.FLD_SUBGROUP as "
        "S_SUBGROUP, s.FLD_TRMARK as S_TRMARK, s.FLD_MEASURE as S_MEASURE, s.FLD_GROUP as S_GROUP, "
        "c.FLD_NAME as CLIENT_NAME, " +
        texts(status) + joins + where.where() + " and i.FLD_TYPE <> 123 order by i.FLD_DATA, i.FLD_COUNT";
    // S2 adds up unit prices, not line values.
    q.sums = "select sum(i.FLD_QUAN) as S1, sum(i.FLD_PRICE) as S2, sum(i.FLD_SUMA) as S3" + joins +
             where.where() + " and i.FLD_TYPE <> 123";
    q.params = where.params();
    return q;
}

} // namespace velmora::backoffice::documents
