/*
 * Builds the bill list's SQL. conditions turns the two moments and a BillFilter into bound
 * conditions. billDocuments and billLines wrap those conditions in a row select and in a select of
 * three footer sums that uses the same where clause, so one parameter list fits both statements.
 * cashUsers reads the ids that billDocuments, through addCashUsers, limits the bills to.
 */
#include "backoffice/documents/core/BillList.h"

#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

// `lines` is true for the lines list: its table is also aliased b and joined to the stock table s,
// and the stock conditions are added only then.
db::SqlFilter conditions(const common::Timestamp& from, const common::Timestamp& to, const BillFilter& f,
                         bool lines) {
    db::SqlFilter filter;
    filter.add("b.FLD_DATETIME >= ?", {from});
    filter.add("b.FLD_DATETIME <= ?", {to});
    if (f.ecrNum > 0) filter.add("b.FLD_ECR_NUM = ?", {f.ecrNum});
    // In the bills list a bill number counts only when it is above 0; in the lines list any number
    // given counts, 0 included.
    if (f.bon && (lines || *f.bon > 0)) filter.add("b.FLD_BON = ?", {*f.bon});
    if (f.user > 0) filter.add("b.FLD_USER = ?", {f.user});
    if (f.clear > 0) filter.add("b.FLD_CLEAR = ?", {f.clear});
    // A fiscal value of -1 adds no condition, so bills with and without a fiscal bon are both
    // listed.
    if (f.fiscal >= 0) filter.add("b.FLD_FISCAL = ?", {f.fiscal});
    if (lines) {
        if (f.group > 0) filter.add("s.FLD_GROUP = ?", {f.group});
        if (f.subgroup > 0) filter.add("s.FLD_SUBGROUP = ?", {f.subgroup});
        filter.addStartsWith("s.FLD_PLU", f.plu);
        filter.addStartsWith("s.FLD_NAME", f.stockName);
    }
    return filter;
}

// Status 0 reads "Н" and 1 reads "А"; fiscal 0 reads empty and 1 reads "Ф"; any other value shows
// "err".
const char* const Texts = "iif(b.FLD_STATUS = 0, 'Н', iif(b.FLD_STATUS = 1, 'А', 'err')) as STATUS_TEXT, "
                          "iif(b.FLD_FISCAL = 0, '', iif(b.FLD_FISCAL = 1, 'Ф', 'err')) as FISCAL_TEXT";

} // namespace

std::vector<int> cashUsers(db::Transaction& tr) {
    db::Statement st(tr, "select FLD_ID from TBL_USERS where FLD_TYPE = 1 order by FLD_ID");
    st.open();
    std::vector<int> ids;
    while (st.fetch())
        ids.push_back(st.get<int>("FLD_ID"));
    return ids;
}

void addCashUsers(db::SqlFilter& filter, const std::vector<int>& cashUsers) {
    if (cashUsers.empty()) {
        // An empty "in ()" is not valid SQL, so a condition that is never true makes the list
        // empty instead.
        filter.add("1 = 0");
        return;
    }
    std::string marks;
    std::vector<db::Value> params;
    for (const int id : cashUsers) {
        // One placeholder per id, bound in the same order: three users → "?, ?, ?".
        marks += marks.empty() ? "?" : ", ?";
        params.emplace_back(id);
    }
    filter.add("b.FLD_USER in (" + marks + ")", std::move(params));
}

ListQuery billDocuments(const common::Timestamp& from, const common::Timestamp& to, const BillFilter& filter,
                        const std::vector<int>& users) {
    db::SqlFilter where = conditions(from, to, filter, false);
    addCashUsers(where, users);
    const std::string joins = " from TBL_BON b";
    ListQuery q;
    q.select = std::string("select b.*, ") + OperatorName + ", " + Texts + joins + where.where() +
               " order by b.FLD_DATETIME";
    // S2 and S3 are constant zeros, so the footer reads the same three columns as it does from the
    // lines list.
    q.sums = "select sum(b.FLD_TOTAL) as S1, cast(0 as numeric(18,3)) as S2, cast(0 as numeric(18,3)) as S3" +
             joins + where.where();
    q.params = where.params();
    return q;
}

ListQuery billLines(const common::Timestamp& from, const common::Timestamp& to, const BillFilter& filter) {
    // No cash-user condition is added here, so the lines of every operator are listed.
    const db::SqlFilter where = conditions(from, to, filter, true);
    const std::string joins = " from TBL_BONITEMS b join TBL_STOKI s on s.FLD_ID = b.FLD_STOCK_ID";
    ListQuery q;
    q.select = std::string("select b.*, s.FLD_NAME as S_NAME, s.FLD_PLU as S_PLU, s.FLD_GROUP as S_GROUP, "
                           "s.FLD_SUBGROUP as S_SUBGROUP, ") +
               Texts + joins + where.where() + " order by b.FLD_DATETIME";
    q.sums = "select sum(b.FLD_QUAN) as S1, sum(b.FLD_PRICE) as S2, sum(b.FLD_TOTAL) as S3" + joins +
             where.where();
    q.params = where.params();
    return q;
}

} // namespace velmora::backoffice::documents
