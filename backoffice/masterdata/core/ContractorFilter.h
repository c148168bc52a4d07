#pragma once

#include <string>
#include <vector>

#include "db/SqlFilter.h"

namespace velmora::backoffice {

// What the filter fields of a contractors list hold: the type, a tax number and a name.
struct ContractorFilter {
    // How the type is matched. The contractors page lists exactly the type chosen; a choice for a document
    // offers a supplier's list also the contractors that are both supplier and client.
    enum class TypeMatch { Exact, WithBoth };

    int type = -1;              // -1 every type; 0 suppliers, 1 clients, 2 both
    std::string vatPrefix;      // "Данъчен номер": the tax number begins with it
    std::string name;           // the name begins with it, or contains it with `nameContains`
    bool nameContains = false;  // "Наименование"

    // The conditions of TBL_CONTR's list; trailing blanks of the texts are left out.
    db::SqlFilter where(TypeMatch match) const;
};

// The type list of the filter: "Всички" and the three types, as each list names them. Entry i is type i-1.
std::vector<std::string> contractorTypeEntries(ContractorFilter::TypeMatch match);

} // namespace velmora::backoffice
