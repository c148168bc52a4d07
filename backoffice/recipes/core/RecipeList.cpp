/*
 * Builds the SQL behind the recipe list: a fixed select of recipe columns from TBL_STOKI, a where
 * clause with bound values built from the filter, and the average mark-up over that same where, so
 * the footer's average covers exactly the rows the list shows.
 */
#include "backoffice/recipes/core/RecipeList.h"

#include <QString>

#include "db/Statement.h"

namespace velmora::recipes {

std::string recipeListSelect() {
    return "select FLD_PLU, FLD_NAME, FLD_RECIPE_END, FLD_BASE, FLD_DOST_PR, FLD_NADC, FLD_SELL_PR, FLD_ID "
           "from TBL_STOKI";
}

db::SqlFilter recipeListWhere(const RecipeListFilter& filter) {
    db::SqlFilter where;
    where.add("FLD_RECIPE = 1 and FLD_ID > 0");
    where.addStartsWith("FLD_PLU", QString::fromStdString(filter.plu).trimmed().toStdString());
    // The name is trimmed before matching, and nameAnywhere switches from a prefix match to a
    // match anywhere in FLD_NAME.
    const std::string name = QString::fromStdString(filter.name).trimmed().toStdString();
    if (filter.nameAnywhere)
        where.addContains("FLD_NAME", name);
    else
        where.addStartsWith("FLD_NAME", name);
    // The subgroup wins over the group. For example, group 3 with subgroup 7 filters only on
    // FLD_SUBGROUP = 7, and 0 in both adds no node condition.
    if (filter.subgroup > 0)
        where.add("FLD_SUBGROUP = ?", {filter.subgroup});
    else if (filter.group > 0)
        where.add("FLD_GROUP = ?", {filter.group});
    return where;
}

common::Decimal averageMarkup(db::Transaction& tr, const RecipeListFilter& filter) {
    const db::SqlFilter where = recipeListWhere(filter);
    return db::query1With(tr, "select avg(FLD_NADC) as A from TBL_STOKI" + where.where(), where.params())["A"]
        .asDecimal();
}

} // namespace velmora::recipes
