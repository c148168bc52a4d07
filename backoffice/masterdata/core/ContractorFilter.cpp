/*
 * Turns the filter fields of a contractors list into SQL conditions on FLD_TYPE, FLD_VATNUM and
 * FLD_NAME, and supplies the combo entries whose index minus one is the type value.
 */
#include "backoffice/masterdata/core/ContractorFilter.h"

#include "common/Text.h"

namespace velmora::backoffice {

db::SqlFilter ContractorFilter::where(TypeMatch match) const {
    constexpr int Both = 2;
    db::SqlFilter filter;
    if (type >= 0) {
        // With WithBoth, suppliers (0) give "FLD_TYPE = 0 or FLD_TYPE = 2"; choosing "both" (2)
        // itself needs only the single test.
        if (match == TypeMatch::WithBoth && type != Both)
            filter.add("FLD_TYPE = ? or FLD_TYPE = ?", {type, Both});
        else
            filter.add("FLD_TYPE = ?", {type});
    }
    filter.addStartsWith("FLD_VATNUM", common::trimTrailing(vatPrefix));
    const std::string typedName = common::trimTrailing(name);
    if (nameContains)
        filter.addContains("FLD_NAME", typedName);
    else
        filter.addStartsWith("FLD_NAME", typedName);
    return filter;
}

std::vector<std::string> contractorTypeEntries(ContractorFilter::TypeMatch match) {
    if (match == ContractorFilter::TypeMatch::WithBoth)
        return {"Всички", "Доставчик", "Клиент", "Дост./Клиент"};
    return {"Всички", "Доставчик", "Клиент", "Дост./Кл."};
}

} // namespace velmora::backoffice
