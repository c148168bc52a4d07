#pragma once

#include <string>
#include <vector>

#include "db/Transaction.h"

namespace velmora::backoffice {

// One entry of a drop-down list: what it shows and the id of its row.
struct ChoiceRow {
    std::string text;
    int id = 0;
};

// The master tables the editors choose from.
enum class ChoiceList {
    Groups,        // top-level stock groups, by name
    Subgroups,     // the subgroups of the group `arg` (none for a group id of 0 or less), by name
    Trademarks,    // by name
    Descriptions,  // by name
    Measures,      // the short names of the measures of type 0
    Stands,
    DocumentKinds, // the kinds of type `arg` (0 deliveries, 1 sales)
    Users,         // the users of type `arg` (0 back office, 1 register)
    Menus,         // by name
};

// The entries of a list, in the order its table gives them.
std::vector<ChoiceRow> choiceRows(db::Transaction& tr, ChoiceList list, int arg = 0);

} // namespace velmora::backoffice
