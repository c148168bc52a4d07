/*
 * Holds the document kinds read from TBL_DOCS and draws a kind's running numbers. load reads every
 * row into a new list and swaps it in only at the end, and lookups search that list by id.
 * nextDocumentNumber reads the kind's counter name, checks that a generator of that name exists,
 * and only then draws from it.
 */
#include "backoffice/base/core/TTypeDocs.h"

#include "common/Text.h"
#include "db/Error.h"
#include "db/Statement.h"

namespace velmora::backoffice {

void TTypeDocs::load(db::Transaction& tr) {
    std::vector<TypeDoc> kinds;
    db::Statement st(tr, "select * from tbl_docs");
    st.open();
    while (st.fetch()) {
        // A NULL text becomes "" and is cut to the field's width, the widths noted in TypeDoc.
        const auto text = [&](const char* column, std::size_t width) {
            return common::utf8Left(st.opt<std::string>(column).value_or(""), width);
        };
        kinds.push_back({.id = st.get<int>("FLD_ID"),
                         .name = text("FLD_NAME", 31),
                         .shortName = text("FLD_SNAME", 7),
                         .report = text("FLD_REPORT", 31),
                         .counter = common::trimTrailing(st.opt<std::string>("FLD_COUNTER").value_or("")),
                         .vat = st.opt<int>("FLD_VAT").value_or(0) != 0,
                         .inv = st.opt<int>("FLD_INV").value_or(0),
                         .price = st.opt<int>("FLD_PRICE").value_or(0),
                         .type = st.opt<int>("FLD_TYPE").value_or(0)});
    }
    // If a fetch throws, the old list is left as it was, because the new one replaces it only
    // here.
    m_kinds = std::move(kinds);
}

std::string TTypeDocs::shortName(int id) const {
    const auto kind = entry(id);
    return kind ? kind->shortName : std::string();
}

// A linear search that returns a copy of the first kind with that id.
std::optional<TypeDoc> TTypeDocs::entry(int id) const {
    for (const TypeDoc& kind : m_kinds)
        if (kind.id == id) return kind;
    return std::nullopt;
}

std::int64_t nextDocumentNumber(db::Transaction& tr, int kindId) {
    // At most one row is expected for one id; having none means the kind does not exist.
    const auto row = db::query01(tr, "select fld_counter from tbl_docs where fld_id = ?", kindId);
    if (!row) throw db::Error::usage("Няма вид документ " + std::to_string(kindId) + ".");
    const std::string counter = common::trimTrailing(row->opt<std::string>("FLD_COUNTER").value_or(""));
    if (!db::generatorExists(tr, counter))
        throw db::Error::usage("Броячът „" + counter + "“ на вида документ няма в базата данни.");
    return db::nextValue(tr, counter);
}

} // namespace velmora::backoffice
