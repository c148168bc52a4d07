#pragma once

#include <string>

#include "common/Decimal.h"
#include "db/SqlFilter.h"
#include "db/Transaction.h"

namespace velmora::recipes {

// What the recipe list is filtered by: the PLU and name boxes, "Наименование" (the name anywhere, not
// only at the start) and the node of the group tree (0: every group).
struct RecipeListFilter {
    std::string plu, name;
    bool nameAnywhere = false;
    int group = 0, subgroup = 0;
};

// The recipes' select without a where (the grid sorts), and the where with bound values.
std::string recipeListSelect();
db::SqlFilter recipeListWhere(const RecipeListFilter& filter);
// The average mark-up of the recipes the filter lists (the list's footer).
common::Decimal averageMarkup(db::Transaction& tr, const RecipeListFilter& filter);

} // namespace velmora::recipes
