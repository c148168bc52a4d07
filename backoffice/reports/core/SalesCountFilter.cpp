/*
 * Turns the sales-count filter into bound SQL conditions. Each id field adds an equality only when
 * it is positive. "Without zero" excludes zero quantities. Code and name become prefix conditions
 * after their trailing blanks are cut. handSales adds no condition here.
 */
#include "backoffice/reports/core/SalesCountFilter.h"

#include <string_view>

namespace velmora::backoffice::reports {

namespace {

// "12  " gives "12"; a text of only blanks gives an empty view.
std::string_view withoutTrailingBlanks(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

} // namespace

db::SqlFilter SalesCountFilter::sqlFilter() const {
    db::SqlFilter filter;
    const std::pair<const char*, int> ids[] = {{"FTRMARK = ?", trademark},
                                               {"FDESCRIPT = ?", description},
                                               {"FGROUP = ?", group},
                                               {"FSUBGROUP = ?", subgroup},
                                               {"FMEASURE = ?", measure}};
    // An id of 0 or below means any value and adds no condition.
    for (const auto& [condition, id] : ids)
        if (id > 0) filter.add(condition, {id});
    if (withoutZero) filter.add("FTQUAN <> 0");
    filter.addStartsWith("FPLU", withoutTrailingBlanks(plu));
    filter.addStartsWith("FNAME", withoutTrailingBlanks(name));
    return filter;
}

} // namespace velmora::backoffice::reports
