/*
 * Builds the count list's and the line list's select and footer-sum queries for one date range.
 * One condition builder feeds both statements of a list. The select, the sums and the single
 * params vector therefore agree on placeholders and their order.
 */
#include "backoffice/documents/core/CountList.h"

#include "db/SqlFilter.h"

namespace velmora::backoffice::documents {

namespace {

// Each add appends its text and parameters in turn, so params follow the ? order of where(). Ids
// of 0 and a status of -1 add nothing. The name prefix applies to the count only in the document
// list. The stock filters apply only to lines, where the s alias exists.
db::SqlFilter conditions(const common::Date& from, const common::Date& to, const CountFilter& f, bool lines) {
    db::SqlFilter filter;
    filter.add("r.FLD_DATA >= ?", {from});
    filter.add("r.FLD_DATA <= ?", {to});
    if (f.id > 0) filter.add("r.FLD_ID = ?", {f.id});
    if (f.status >= 0) filter.add("r.FLD_STATUS = ?", {f.status});
    if (f.user > 0) filter.add("r.FLD_USER = ?", {f.user});
    if (!lines) filter.addStartsWith("r.FLD_NAME", f.name);
    if (lines) {
        if (f.group > 0) filter.add("s.FLD_GROUP = ?", {f.group});
        if (f.subgroup > 0) filter.add("s.FLD_SUBGROUP = ?", {f.subgroup});
        filter.addStartsWith("s.FLD_PLU", f.plu);
        filter.addStartsWith("s.FLD_NAME", f.stockName);
    }
    return filter;
}

const char* const StatusText =
    "iif(r.FLD_STATUS = 0, 'Н', iif(r.FLD_STATUS = 1, 'А', iif(r.FLD_STATUS = 2, 'Д', "
    "'err'))) as STATUS_TEXT";

// The keys the list module opens a row's document by: its number and a kind (counts have none).
const char* const ListKeys = "r.FLD_ID as FLD_COUNT, cast(0 as smallint) as FLD_TYPE";

} // namespace

// The third sum is a constant zero cast to numeric(18,3). This keeps the sums row at three
// columns, as readSums reads S1 to S3.
ListQuery countDocuments(const common::Date& from, const common::Date& to, const CountFilter& filter) {
    const db::SqlFilter where = conditions(from, to, filter, false);
    ListQuery q;
    q.select = std::string("select r.*, ") + StatusText + ", " + ListKeys + " from TBL_REVISION r" +
               where.where() + " order by r.FLD_ID, r.FLD_DATA";
    q.sums = "select sum(r.FLD_SUMA_DOST) as S1, sum(r.FLD_SUMA_SELL) as S2, cast(0 as numeric(18,3)) as S3 "
             "from TBL_REVISION r" +
             where.where();
    q.params = where.params();
    return q;
}

ListQuery countLines(const common::Date& from, const common::Date& to, const CountFilter& filter) {
    const db::SqlFilter where = conditions(from, to, filter, true);
    const std::string joins = " from TBL_REVITEMS r left join TBL_STOKI s on s.FLD_ID = r.FLD_STOCK_ID and "
                              "s.FLD_RECIPE = 0";
    ListQuery q;
    q.select =
        std::string("select r.FLD_ID, r.FLD_STATUS, r.FLD_DATA, r.FLD_TIME, r.FLD_STOCK_ID, r.FLD_QUAN, "
                    "r.FLD_RES_QUAN, r.FLD_CALC_QUAN, r.FLD_DOST_PR, r.FLD_SELL_PR, "
                    "cast(r.FLD_RES_QUAN * r.FLD_DOST_PR as numeric(18,3)) as VALUE_DOST, "
                    "cast(r.FLD_RES_QUAN * r.FLD_SELL_PR as numeric(18,3)) as VALUE_SELL, "
                    "s.FLD_NAME as S_NAME, s.FLD_PLU as S_PLU, s.FLD_SUBGROUP as S_SUBGROUP, "
                    "s.FLD_GROUP as S_GROUP, s.FLD_MEASURE as S_MEASURE, ") +
        StatusText + ", " + ListKeys + joins + where.where() + " order by r.FLD_ID, r.FLD_DATA";
    q.sums =
        "select sum(r.FLD_RES_QUAN) as S1, sum(cast(r.FLD_RES_QUAN * r.FLD_DOST_PR as numeric(18,3))) as S2, "
        "sum(cast(r.FLD_RES_QUAN * r.FLD_SELL_PR as numeric(18,3))) as S3" +
        joins + where.where();
    q.params = where.params();
    return q;
}

} // namespace velmora::backoffice::documents
