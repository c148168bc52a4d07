/*
 * Turns a request selection into proposal lines. A filter is built over the columns of a database
 * request procedure's result, and either REQUEST_MIN_QUAN or REQUEST_SELL_QUAN is read through it.
 * Each row then becomes a RequestLine, and printedRequestLines picks the lines a printout shows.
 */
#include "backoffice/documents/core/RequestProposal.h"

#include "db/SqlFilter.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

std::vector<RequestLine> proposeRequest(db::Transaction& tr, const RequestSelection& s, bool fillNull) {
    db::SqlFilter filter;
    filter.addStartsWith("FPLU", s.plu);
    // The name matches anywhere in FNAME when nameContains is set; otherwise it must match the
    // start.
    if (s.nameContains)
        filter.addContains("FNAME", s.stockName);
    else
        filter.addStartsWith("FNAME", s.stockName);
    const std::pair<const char*, int> choices[] = {{"FTRMARK", s.trademark},
                                                   {"FDESCRIPT", s.descript},
                                                   {"FGROUP", s.group},
                                                   {"FSUBGROUP", s.subgroup},
                                                   {"FMEASURE", s.measure}};
    // An id of 0 or below adds no condition.
    for (const auto& [column, id] : choices)
        if (id > 0) filter.add(std::string(column) + " = ?", {id});
    const std::pair<const char*, bool> boxes[] = {{"FDELETE", s.forDeletion},
                                                  {"FDISABLE", s.saleDisabled},
                                                  {"FMINUS", s.minusAllowed},
                                                  {"FPROM", s.promotion}};
    // An unchecked box adds nothing; a checked one requires its column to equal 1.
    for (const auto& [column, checked] : boxes)
        if (checked) filter.add(std::string(column) + " = ?", {1});

    std::vector<db::Value> params;
    std::string source;
    // The minimum kind passes only the tax number. The period kind also passes both dates and the
    // hand sales flag as 1 or 0.
    if (s.kind == RequestKind::MinimumQuantity) {
        source = "REQUEST_MIN_QUAN(cast(? as varchar(16)))";
        params = {s.vatNum};
    } else {
        source =
            "REQUEST_SELL_QUAN(cast(? as date), cast(? as date), cast(? as varchar(16)), cast(? as integer))";
        params = {s.from, s.to, s.vatNum, s.handSales ? 1 : 0};
    }
    // The procedure's placeholders come before the WHERE clause in the SQL, so its values must
    // come before the filter's.
    params.insert(params.end(), filter.params().begin(), filter.params().end());
    db::Statement st(tr, "select * from " + source + filter.where() + " order by FNAME");
    st.openWith(params);
    std::vector<RequestLine> lines;
    while (st.fetch()) {
        const db::Row& r = st.row();
        RequestLine l;
        l.stockId = r.get<int>("FID");
        // Null text becomes empty and a null amount becomes zero; FID is read without a null
        // fallback.
        l.plu = r.opt<std::string>("FPLU").value_or("");
        l.name = r.opt<std::string>("FNAME").value_or("");
        l.proposed = r.opt<common::Decimal>("FREQQUAN").value_or(common::Decimal());
        l.onHand = r.opt<common::Decimal>("FQUAN").value_or(common::Decimal());
        l.requested = fillNull ? common::Decimal() : l.proposed;
        l.dostPr = r.opt<common::Decimal>("FDOST_PRICE").value_or(common::Decimal());
        l.sellPr = r.opt<common::Decimal>("FSELL_PRICE").value_or(common::Decimal());
        lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<RequestLine> printedRequestLines(const std::vector<RequestLine>& lines, bool printNull) {
    if (printNull) return lines;
    std::vector<RequestLine> shown;
    for (const auto& l : lines)
        if (l.requested > common::Decimal()) shown.push_back(l);
    return shown;
}

} // namespace velmora::backoffice::documents
