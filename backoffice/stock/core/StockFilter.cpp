/*
 * Builds the where clauses of the stock list and the choice dialog from their filter structs, with
 * every value bound as a parameter, and sums the listed rows for the list's footer. Small helpers
 * trim what was typed and add a condition only when an id is above 0 or a date is set.
 * StockListFilter::where adds the fixed goods conditions, then the PLU, the quantity comparison,
 * the name, the group tree and last the detail filter. stockTotals runs one aggregate select over
 * TBL_STOKI with that same where, so the footer covers exactly the rows the list shows.
 */
#include "backoffice/stock/core/StockFilter.h"

#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

std::string withoutTrailingBlanks(std::string text) {
    // find_last_not_of gives npos for an empty or all-blank text, and npos + 1 wraps to 0, so the
    // whole text is erased. Example: "12  " has its last non-blank at 1, so erasing from 2 leaves
    // "12".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Leading blanks are cut here and trailing ones by the helper; an all-blank name becomes
    // empty.
    return first == std::string::npos ? std::string() : withoutTrailingBlanks(text.substr(first));
}

// The name is trimmed at both ends, while the PLU loses only its trailing blanks.
void addName(db::SqlFilter& filter, const std::string& typed, bool contains) {
    const std::string name = trimmed(typed);
    if (contains)
        filter.addContains("FLD_NAME", name);
    else
        filter.addStartsWith("FLD_NAME", name);
}

void addId(db::SqlFilter& filter, const char* column, int id) {
    // An id of 0 ("...") or below (-1) adds no condition.
    if (id > 0) filter.add(std::string(column) + " = ?", {id});
}

void addDate(db::SqlFilter& filter, const char* condition, const std::optional<common::Date>& date) {
    if (date) filter.add(condition, {*date});
}

} // namespace

// True when no list is chosen and no date is set; a negative id counts as unset, as it does in
// addId.
bool StockDetailFilter::empty() const {
    return trademark <= 0 && description <= 0 && measure <= 0 && !deliveredFrom && !deliveredTo &&
           !soldFrom && !soldTo;
}

void StockDetailFilter::addTo(db::SqlFilter& filter) const {
    addId(filter, "FLD_TRMARK", trademark);
    addId(filter, "FLD_DESCRIPT", description);
    addId(filter, "FLD_MEASURE", measure);
    // Both bounds are inclusive and either may be set alone.
    addDate(filter, "FLD_DOST_DATE >= ?", deliveredFrom);
    addDate(filter, "FLD_DOST_DATE <= ?", deliveredTo);
    addDate(filter, "FLD_SELL_DATE >= ?", soldFrom);
    addDate(filter, "FLD_SELL_DATE <= ?", soldTo);
}

const std::vector<std::string>& quantityComparisons() {
    // Each entry's index is its Comparison value, so "----" at 0 is None.
    static const std::vector<std::string> entries{"----", "<>", " =", " >", " <"};
    return entries;
}

db::SqlFilter StockListFilter::where() const {
    db::SqlFilter filter;
    // Rows with an id of 0 or below are left out, and FLD_RECIPE = 0 keeps goods only.
    filter.add("FLD_ID > 0");
    filter.add("FLD_RECIPE = 0");
    filter.addStartsWith("FLD_PLU", withoutTrailingBlanks(plu));
    // Indexed by Comparison's int value: Greater is 3, which gives "FLD_QUAN > ?". None (0) has no
    // condition and is skipped below.
    static const char* const compared[] = {nullptr, "FLD_QUAN <> ?", "FLD_QUAN = ?", "FLD_QUAN > ?",
                                           "FLD_QUAN < ?"};
    if (comparison != Comparison::None)
        filter.add(compared[static_cast<int>(comparison)], {quantity.rounded(3)});
    addName(filter, name, nameContains);
    // A subgroup replaces the group condition; group 0 (the root) adds nothing.
    if (subgroup > 0)
        addId(filter, "FLD_SUBGROUP", subgroup);
    else
        addId(filter, "FLD_GROUP", group);
    details.addTo(filter);
    return filter;
}

db::SqlFilter StockChoiceFilter::where() const {
    db::SqlFilter filter;
    filter.add("FLD_ID > 0");
    // kind -1 lists goods and recipes alike.
    if (kind >= 0) filter.add("FLD_RECIPE = ?", {kind});
    filter.addStartsWith("FLD_PLU", withoutTrailingBlanks(plu));
    addName(filter, name, nameContains);
    // Unlike the stock list, group and subgroup are added independently of each other.
    addId(filter, "FLD_TRMARK", trademark);
    addId(filter, "FLD_DESCRIPT", description);
    addId(filter, "FLD_GROUP", group);
    addId(filter, "FLD_SUBGROUP", subgroup);
    return filter;
}

StockTotals stockTotals(db::Transaction& tr, const StockListFilter& filter) {
    // Built once, so the select's text and its parameters come from the same filter.
    const db::SqlFilter where = filter.where();
    const db::Row row =
        db::query1With(tr,
                       "select sum(FLD_QUAN) as QUAN, sum(FLD_QUAN * FLD_DOST_PR) as DOST, "
                       "sum(FLD_QUAN * FLD_SELL_PR) as SELL, avg(FLD_NADC) as NADC from TBL_STOKI" +
                           where.where(),
                       where.params());
    // The mark-up is a plain average of FLD_NADC and is not weighted by quantity.
    return {row.get<common::Decimal>("QUAN"), row.get<common::Decimal>("DOST"),
            row.get<common::Decimal>("SELL"), row.get<common::Decimal>("NADC")};
}

// The column is written into the select's text, while the id and the recipe flag are bound; [0]
// takes the first column of the row.
db::Value stockItemValue(db::Transaction& tr, const char* column, int id, const db::Value& recipe) {
    return db::query1(tr,
                      std::string("select ") + column + " from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = ?",
                      id, recipe)[0];
}

} // namespace velmora::backoffice
