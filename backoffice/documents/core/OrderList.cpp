/*
 * Builds the list queries and single-record reads for cash orders (TBL_ORDER) and table orders
 * (TBL_RORDER with their TBL_RORDERITEMS), and saves a new cash order. Each list function fills
 * one `db::SqlFilter` and uses its clause for both the `select` and the `sums` statement. A single
 * parameter list therefore serves both statements. The sums statement always returns three
 * columns, S1 to S3, padded with zero casts where a list has fewer totals. The single reads return
 * `std::nullopt` when no row matches, and fill absent columns with defaults.
 */
#include "backoffice/documents/core/OrderList.h"

#include "db/SqlFilter.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

ListQuery cashOrders(const common::Date& from, const common::Date& to, CashOrderKinds kinds) {
    db::SqlFilter where;
    where.add("o.FLD_DATA >= ?", {from});
    where.add("o.FLD_DATA <= ?", {to});
    // The kinds value less one is the stored `FLD_TYPE`: a kinds value of 2 filters on type 1.
    // `All` adds no condition. Both date bounds are inclusive.
    if (kinds != CashOrderKinds::All) where.add("o.FLD_TYPE = ?", {static_cast<int>(kinds) - 1});
    ListQuery q;
    // `TYPE_TEXT` repeats the mapping of `cashOrderTypeText` in SQL: type 0 and 1 get their names
    // and any other type 'err'. The two must be changed together.
    q.select =
        "select o.*, iif(o.FLD_TYPE = 0, 'приходен', iif(o.FLD_TYPE = 1, 'разходен', 'err')) as TYPE_TEXT, "
        "'BGL' as VAL_TEXT from TBL_ORDER o" +
        where.where() + " order by o.FLD_DATA, o.FLD_ID";
    // Only S1 is a real total; S2 and S3 are zeros of `numeric(18,3)` so the result keeps the
    // three-column shape of every list's sums.
    q.sums = "select sum(o.FLD_SUMA) as S1, cast(0 as numeric(18,3)) as S2, cast(0 as numeric(18,3)) as S3 "
             "from TBL_ORDER o" +
             where.where();
    q.params = where.params();
    return q;
}

std::string cashOrderTypeText(int type) {
    return type == 0 ? "приходен" : type == 1 ? "разходен" : "err";
}

std::optional<CashOrder> cashOrder(db::Transaction& tr, int id, const common::Date& date) {
    // A cash order is found by its id and date together; the same id on another date is a
    // different record.
    const auto r = db::query01(tr, "select * from TBL_ORDER where FLD_ID = ? and FLD_DATA = ?", id, date);
    if (!r) return std::nullopt;
    CashOrder o;
    o.type = r->opt<int>("FLD_TYPE").value_or(0);
    o.date = r->get<common::Date>("FLD_DATA");
    o.time = r->opt<common::Time>("FLD_TIME").value_or(common::Time());
    o.contractor = r->opt<std::string>("FLD_CONTR").value_or("");
    o.reason = r->opt<std::string>("FLD_REASON").value_or("");
    o.civilNumber = r->opt<std::string>("FLD_VATNUM").value_or("");
    o.idCard = r->opt<std::string>("FLD_BULSTAT").value_or("");
    o.suma = r->opt<common::Decimal>("FLD_SUMA").value_or(common::Decimal());
    o.user = r->opt<int>("FLD_USER").value_or(0);
    return o;
}

int saveCashOrder(UnitOfWork& work, const CashOrder& o) {
    // The id is drawn from `ORDER_ID_GEN` inside the unit's write and returned to the caller. The
    // status is always 0, `FLD_VALCODE` is always 100, and the sum is rounded to two decimals
    // before insert.
    return work.write([&] {
        db::Transaction& tr = work.transaction();
        const int id = static_cast<int>(db::nextValue(tr, "ORDER_ID_GEN"));
        db::exec(
            tr,
            "insert into TBL_ORDER (FLD_ID, FLD_STATUS, FLD_TYPE, FLD_DATA, FLD_TIME, FLD_CONTR, FLD_REASON, "
            "FLD_SUMA, FLD_VALCODE, FLD_USER, FLD_VATNUM, FLD_BULSTAT) values (?, 0, ?, ?, ?, ?, ?, ?, 100, "
            "?, "
            "?, ?)",
            id, o.type, o.date, o.time, o.contractor, o.reason, o.suma.rounded(2), o.user, o.civilNumber,
            o.idCard);
        return id;
    });
}

namespace {

// Only orders by users of `FLD_TYPE` 1 are listed, between inclusive timestamps. A table of 0 or
// less means every table.
db::SqlFilter span(const common::Timestamp& from, const common::Timestamp& to, int table) {
    db::SqlFilter where;
    where.add("u.FLD_TYPE = 1");
    where.add("r.FLD_DATETIME >= ?", {from});
    where.add("r.FLD_DATETIME <= ?", {to});
    if (table > 0) where.add("r.FLD_TABLE = ?", {table});
    return where;
}

} // namespace

ListQuery tableOrders(const common::Timestamp& from, const common::Timestamp& to, int table) {
    const db::SqlFilter where = span(from, to, table);
    const std::string joins = " from TBL_RORDER r join TBL_USERS u on u.FLD_ID = r.FLD_USER";
    ListQuery q;
    // The sums statement totals `FLD_NEW_SALDO` in S1 and pads S2 and S3 with zeros.
    q.select = "select r.*, u.FLD_SNAME" + joins + where.where() + " order by r.FLD_DATETIME, r.FLD_ID";
    q.sums =
        "select sum(r.FLD_NEW_SALDO) as S1, cast(0 as numeric(18,3)) as S2, cast(0 as numeric(18,3)) as S3" +
        joins + where.where();
    q.params = where.params();
    return q;
}

ListQuery tableOrderItems(const common::Timestamp& from, const common::Timestamp& to, int table) {
    const db::SqlFilter where = span(from, to, table);
    // The left join keeps items whose stock row is missing (their names come back null). It is
    // narrowed to the stock row with the smallest `FLD_RECIPE` for the id, so an id with several
    // recipe values is matched once rather than repeated.
    const std::string joins =
        " from TBL_RORDERITEMS r join TBL_USERS u on u.FLD_ID = r.FLD_USER left join "
        "TBL_STOKI s on s.FLD_ID = r.FLD_STOCK_ID and s.FLD_RECIPE = (select min(x.FLD_RECIPE) "
        "from TBL_STOKI x where x.FLD_ID = r.FLD_STOCK_ID)";
    ListQuery q;
    q.select =
        "select r.*, s.FLD_NAME as S_NAME, s.FLD_PLU as S_PLU, s.FLD_GROUP as S_GROUP, s.FLD_SUBGROUP as "
        "S_SUBGROUP, u.FLD_SNAME" +
        joins + where.where() + " order by r.FLD_DATETIME, r.FLD_ID";
    q.sums = "select sum(r.FLD_QUAN) as S1, sum(r.FLD_PRICE) as S2, sum(r.FLD_TOTAL) as S3" + joins +
             where.where();
    q.params = where.params();
    return q;
}

// Header fields that are null become zero or default values. Items use the same smallest-recipe
// stock join as the list, ordered by their time. A missing PLU or name becomes an empty string.
std::optional<TableOrder> tableOrder(db::Transaction& tr, int id) {
    const auto h = db::query01(tr, "select * from TBL_RORDER where FLD_ID = ?", id);
    if (!h) return std::nullopt;
    TableOrder o;
    o.id = id;
    o.date = h->opt<common::Date>("FLD_DATA").value_or(common::Date());
    o.time = h->opt<common::Time>("FLD_TIME").value_or(common::Time());
    o.table = h->opt<int>("FLD_TABLE").value_or(0);
    o.client = h->opt<int>("FLD_CLIENT").value_or(0);
    o.bill = h->opt<int>("FLD_BON_ID").value_or(0);
    db::Statement st(
        tr, "select r.FLD_QUAN, r.FLD_PRICE, r.FLD_TOTAL, s.FLD_PLU, s.FLD_NAME from TBL_RORDERITEMS r "
            "left join TBL_STOKI s on s.FLD_ID = r.FLD_STOCK_ID and s.FLD_RECIPE = (select "
            "min(x.FLD_RECIPE) from TBL_STOKI x where x.FLD_ID = r.FLD_STOCK_ID) where r.FLD_ID = ? "
            "order by r.FLD_DATETIME");
    st.open(id);
    while (st.fetch()) {
        const db::Row& r = st.row();
        o.items.push_back({r.opt<std::string>("FLD_PLU").value_or(""),
                           r.opt<std::string>("FLD_NAME").value_or(""),
                           r.opt<common::Decimal>("FLD_QUAN").value_or(common::Decimal()),
                           r.opt<common::Decimal>("FLD_PRICE").value_or(common::Decimal()),
                           r.opt<common::Decimal>("FLD_TOTAL").value_or(common::Decimal())});
    }
    return o;
}

} // namespace velmora::backoffice::documents
