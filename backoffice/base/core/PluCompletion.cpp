/*
 * Works out and checks stock PLUs with queries limited to one table and an optional condition,
 * always with bound parameters. completePlu asks for the lowest PLU under the typed prefix, or the
 * highest in the scope when nothing is typed, turns it into a number, and takes the one after it.
 * If that number is already used, it tries again from the next number, so the loop ends on the
 * first free code or on a throw once the code grows past `length` digits. pluTaken reuses the same
 * scope filter to check one full code, either as text or without leading zeros.
 */
#include "backoffice/base/core/PluCompletion.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "db/SqlFilter.h"
#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

// A PLU read as a whole number; anything that is not one (letters, NULL, nothing) counts as 0.
long long plusNumber(const std::string& text) {
    // At most 18 digits always fit in a long long, so std::stoll can neither overflow nor throw
    // here.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), ::isdigit)) return 0;
    return std::stoll(text);
}

// Never truncates: 1000 with width 3 stays "1000", and completePlu relies on this to notice that
// the digits have run out.
std::string zeroPadded(long long number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// The scope's own condition and parameters, followed by the caller's conditions.
db::SqlFilter scoped(const PluScope& scope) {
    db::SqlFilter filter;
    if (!scope.where.empty()) filter.add(scope.where, scope.params);
    return filter;
}

// Returns the first column of the first row, or "" when no row matches.
std::string firstPlu(db::Transaction& tr, const PluScope& scope, const std::string& sql,
                     const db::SqlFilter& filter) {
    db::Statement st(tr, sql + " from " + scope.table + filter.where());
    st.openWith(filter.params());
    return st.fetch() ? st.row()[0].asString() : std::string();
}

} // namespace

// Example with length 4 and typed "12": with nothing under "12", the result is "12" + "01" =
// "1201"; with a lowest "1205", it is "1206", and if "1206" is taken the next pass starts from
// "1207".
std::string completePlu(db::Transaction& tr, const PluScope& scope, const std::string& typed, int length) {
    std::string start = typed;
    for (;;) {
        db::SqlFilter under = scoped(scope);
        under.addStartsWith("FLD_PLU", start);
        const long long found = plusNumber(
            firstPlu(tr, scope, start.empty() ? "select max(FLD_PLU)" : "select min(FLD_PLU)", under));

        std::string candidate;
        // From 9999 with length 4 this gives "10000", which is five digits and so hits the throw
        // below.
        if (found != 0)
            candidate = zeroPadded(found + 1, length);
        else if (static_cast<int>(start.size()) >= length)
            candidate = start;
        else
            candidate = start + zeroPadded(1, length - static_cast<int>(start.size()));
        if (static_cast<int>(candidate.size()) > length)
            throw std::length_error("Няма свободен код с " + std::to_string(length) + " цифри");

        db::SqlFilter same = scoped(scope);
        same.add("FLD_PLU = ?", {candidate});
        if (firstPlu(tr, scope, "select first 1 FLD_PLU", same).empty()) return candidate;
        // Tries the next number as the new prefix; each pass moves at least one number higher, so
        // the loop cannot repeat a candidate.
        start = zeroPadded(plusNumber(candidate) + 1, length);
    }
}

bool pluTaken(db::Transaction& tr, const PluScope& scope, const std::string& plu, bool byNumber,
              int exceptId) {
    db::SqlFilter same = scoped(scope);
    if (byNumber) {
        // Compared as text without leading zeros, so a PLU with letters never breaks the look-up.
        const auto digits = plu.find_first_not_of('0');
        // "0123" is compared as "123", and an all-zero PLU as "".
        same.add("trim(leading '0' from FLD_PLU) = ?",
                 {digits == std::string::npos ? std::string() : plu.substr(digits)});
    } else {
        same.add("FLD_PLU = ?", {plu});
    }
    // When a row is edited, its own id is left out so that its current PLU does not count as
    // taken.
    if (exceptId != 0) same.add("FLD_ID <> ?", {exceptId});
    db::Statement st(tr, "select first 1 FLD_ID from " + scope.table + same.where());
    st.openWith(same.params());
    return st.fetch();
}

} // namespace velmora::backoffice
