/*
 * Builds the delivery list's selects and footer-sum queries, reads those sums, and formats the
 * grid's texts. One condition builder feeds the select and the sums of each list, so both bind the
 * same params in the same order. For invoice lists only the joins differ. The vendor is found in
 * TBL_CONTR by tax number instead of by FLD_DOST. Invoice lines take the vendor from their header
 * row in TBL_IN. statusText, numberText and paidText return for a given value the same text the
 * SQL computes as STATUS_TEXT, NUMBER_TEXT and PAID_TEXT.
 */
#include "backoffice/documents/core/DeliveryList.h"

#include <cstdio>

#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

// "column like ? escape '\'" with the parameter given its own width, so that a text longer than the
// column is compared instead of refused with a string truncation.
void startsWith(db::SqlFilter& filter, const std::string& column, const std::string& text) {
    // Empty text adds no condition at all. The pattern is the escaped text followed by '%'. When
    // the pattern is longer than MaxLikeText * 2 (500) characters, the condition becomes 1 = 0, so
    // the list comes out empty rather than the statement failing.
    if (text.empty()) return;
    const std::string pattern = db::SqlFilter::escapeLike(text) + "%";
    if (pattern.size() > MaxLikeText * 2) {
        filter.add("1 = 0");
        return;
    }
    // The pattern is bound as a single parameter with a fixed width of 500 and backslash as the
    // escape character. For example, typed text AB is bound as AB%.
    filter.add(column + " like cast(? as varchar(" + std::to_string(MaxLikeText * 2) + ")) escape '\\'",
               {pattern});
}

db::SqlFilter conditions(const common::Date& from, const common::Date& to, const DeliveryFilter& f,
                         bool lines) {
    db::SqlFilter filter;
    filter.add("i.FLD_DATA >= ?", {from});
    filter.add("i.FLD_DATA <= ?", {to});
    if (f.count > 0) filter.add("i.FLD_COUNT = ?", {f.count});
    if (f.docNum > 0) filter.add("i.FLD_DOC_NUM = ?", {f.docNum});
    if (f.paid >= 0) filter.add("i.FLD_PAYED = ?", {f.paid});
    if (f.status >= 0) filter.add("i.FLD_STATUS = ?", {f.status});
    if (f.user > 0) filter.add("i.FLD_USER = ?", {f.user});
    startsWith(filter, "c.FLD_VATNUM", f.vatNum);
    startsWith(filter, "c.FLD_NAME", f.vendorName);
    // With allKinds cleared, the checked kinds become one or-chain added as a single condition.
    // For example, kinds 3 and 7 give "i.FLD_TYPE = ? or i.FLD_TYPE = ?" with params 3 and 7. With
    // no kind checked, nothing is added and every kind shows.
    if (!f.allKinds && !f.kinds.empty()) {
        std::string any;
        std::vector<db::Value> params;
        for (const int kind : f.kinds) {
            any += any.empty() ? "i.FLD_TYPE = ?" : " or i.FLD_TYPE = ?";
            params.emplace_back(kind);
        }
        filter.add(any, std::move(params));
    }
    if (lines) {
        if (f.group > 0) filter.add("s.FLD_GROUP = ?", {f.group});
        if (f.subgroup > 0) filter.add("s.FLD_SUBGROUP = ?", {f.subgroup});
        startsWith(filter, "s.FLD_PLU", f.plu);
        startsWith(filter, "s.FLD_NAME", f.stockName);
    }
    return filter;
}

const char* const DisplayTexts =
    "iif(i.FLD_STATUS = 0, 'Н', iif(i.FLD_STATUS = 1, 'А', 'err')) as STATUS_TEXT, "
    "lpad(cast(i.FLD_COUNT as varchar(18)), 10, '0') as NUMBER_TEXT, "
    "d.FLD_SNAME as KIND_NAME";

// The vendor an invoice names by tax number: the first contractor with it, so that two contractors
// sharing a tax number do not show the invoice twice.
const char* const InvoiceVendor = "c.FLD_ID = (select first 1 v.FLD_ID from TBL_CONTR v where v.FLD_VATNUM = "
                                  "i.FLD_VENDOR order by v.FLD_ID)";
// The same first-contractor lookup as InvoiceVendor, written for the line query, where the invoice
// header is joined as h.
const char* const InvoiceVendorOfHeader = "c.FLD_ID = (select first 1 v.FLD_ID from TBL_CONTR v where "
                                          "v.FLD_VATNUM = h.FLD_VENDOR order by v.FLD_ID)";

} // namespace

ListQuery deliveryDocuments(const common::Date& from, const common::Date& to, const DeliveryFilter& filter,
                            bool invoices) {
    db::SqlFilter where = conditions(from, to, filter, false);
    // This condition goes into the same filter as the rest. Both the list and its sums therefore
    // keep only deliveries that carry a tax number.
    if (invoices) where.add("i.FLD_VENDOR is not null");
    const std::string joins = std::string(" from TBL_IN i left join TBL_CONTR c on ") +
                              (invoices ? InvoiceVendor : "i.FLD_DOST = c.FLD_ID") +
                              " left join TBL_DOCS d on d.FLD_ID = i.FLD_TYPE";
    ListQuery q;
    q.select = std::string("select i.*, c.FLD_NAME as VENDOR_NAME, ") + DisplayTexts +
               ", iif(i.FLD_PAYED = 1, 'П', '-') as PAID_TEXT" + joins + where.where() +
               " order by i.FLD_DATA";
    q.sums =
        "select sum(i.FLD_SUMA) as S1, sum(i.FLD_VAT) as S2, sum(i.FLD_TOTAL) as S3" + joins + where.where();
    q.params = where.params();
    return q;
}

ListQuery deliveryLines(const common::Date& from, const common::Date& to, const DeliveryFilter& filter,
                        bool invoices) {
    db::SqlFilter where = conditions(from, to, filter, true);
    std::string joins = " from TBL_INITEMS i left join TBL_STOKI s on s.FLD_ID = i.FLD_STOCK_ID and "
                        "s.FLD_RECIPE = 0 left join TBL_CONTR c on i.FLD_DOST = c.FLD_ID"
                        " left join TBL_DOCS d on d.FLD_ID = i.FLD_TYPE";
    // The inner join drops any line whose header has a null FLD_VENDOR. A header matches on both
    // number and kind.
    if (invoices) {
        // The lines carry no vendor: they are the lines of an invoice and show its vendor.
        joins = " from TBL_INITEMS i join TBL_IN h on h.FLD_COUNT = i.FLD_COUNT and h.FLD_TYPE = i.FLD_TYPE"
                " and h.FLD_VENDOR is not null left join TBL_STOKI s on s.FLD_ID = i.FLD_STOCK_ID and"
                " s.FLD_RECIPE = 0 left join TBL_CONTR c on " +
                std::string(InvoiceVendorOfHeader) + " left join TBL_DOCS d on d.FLD_ID = i.FLD_TYPE";
    }
    ListQuery q;
    q.select = std::string("select i.FLD_COUNT, i.FLD_DOC_NUM, i.FLD_TYPE, i.FLD_STATUS, i.FLD_STOCK_ID, "
                           "i.FLD_PAYED, i.FLD_QUAN, i.FLD_PRICE, i.FLD_SUMA, i.FLD_DATA, i.FLD_USER, "
                           "s.FLD_NAME as S_NAME, s.FLD_PLU as S_PLU, s.FLD_SUBGROUP as S_SUBGROUP, "
                           "s.FLD_TRMARK as S_TRMARK, s.FLD_MEASURE as S_MEASURE, s.FLD_GROUP as S_GROUP, ") +
               DisplayTexts + joins + where.where() + " order by i.FLD_DATA";
    q.sums =
        "select sum(i.FLD_QUAN) as S1, sum(i.FLD_PRICE) as S2, sum(i.FLD_SUMA) as S3" + joins + where.where();
    q.params = where.params();
    return q;
}

// The sums statement is an aggregate without group by, so it returns one row even when no delivery
// matches.
ListSums readSums(db::Transaction& tr, const ListQuery& query) {
    const db::Row row = db::query1With(tr, query.sums, query.params);
    return {row.get<common::Decimal>("S1"), row.get<common::Decimal>("S2"), row.get<common::Decimal>("S3")};
}

// An unknown id yields no row from query01, which becomes nullopt.
std::optional<StockLabel> stockLabel(db::Transaction& tr, int stockId) {
    const auto row = db::query01(tr, "select FLD_PLU, FLD_NAME from TBL_STOKI where FLD_ID = ?", stockId);
    if (!row) return std::nullopt;
    return StockLabel{row->get<std::string>("FLD_PLU"), row->get<std::string>("FLD_NAME")};
}

std::string statusText(int status) {
    switch (status) {
    case 0:
        return "Н";
    case 1:
        return "А";
    default:
        return "err";
    }
}

// Pads with zeros to ten characters, like lpad in NUMBER_TEXT: 42 becomes 0000000042. The 32-byte
// buffer holds any 64-bit value.
std::string numberText(std::int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(number));
    return text;
}

std::string paidText(int paid) {
    return paid == 1 ? "П" : "-";
}

} // namespace velmora::backoffice::documents
