/*
 * Refuses, before a save, any recipe one portion of which would take more goods than the books can
 * record. For each component, the share multiplies three factors: how many units of this recipe
 * one portion of any saved dish containing it takes, the component's gross per base, and, for a
 * component that is itself a recipe, the most goods one unit of it takes through its saved
 * recipes. Both walks read saved rows through the transaction, memoize results per recipe id in
 * maps shared by all components, and stop at DeepestLevel.
 */
#include "backoffice/recipes/core/RecipeShares.h"

#include <algorithm>
#include <map>

#include "common/Text.h"
#include "db/Statement.h"

namespace velmora::recipes {

namespace {

// Deeper than the books follow (they refuse a loop at 16 levels): a loop another session made is
// refused by the card's own check, not here.
constexpr int DeepestLevel = 16;

// Gross per one unit of base. A base of 0 counts as 1 and a negative base gives 0, so gross 2 over
// base 0.5 gives 4.
double perBase(const Decimal& gross, const Decimal& base) {
    // The books count a base of 0 as 1.
    const double b = base.isZero() ? 1.0 : base.toDouble();
    return b > 0 ? gross.toDouble() / b : 0.0;
}

struct Part {
    int stockId;
    Decimal gross;
    bool recipe;
};

// The saved components of a recipe, excluding a row pointing at the recipe itself. A null quantity
// reads as 0, and each part is flagged when its stock item is itself a recipe.
std::vector<Part> savedParts(db::Transaction& tr, int recipeId) {
    std::vector<Part> parts;
    db::Statement select(tr, "select i.FLD_STOCK_ID, coalesce(i.FLD_QUAN, 0) as GROSS, "
                             "iif(exists(select 1 from TBL_STOKI s where s.FLD_ID = i.FLD_STOCK_ID and "
                             "s.FLD_RECIPE = 1), 1, 0) as IS_RECIPE from TBL_STOCKITEMS i "
                             "where i.FLD_ID = ? and i.FLD_STOCK_ID <> i.FLD_ID");
    select.open(recipeId);
    while (select.fetch())
        parts.push_back({select.get<std::int32_t>("FLD_STOCK_ID"), select.get<Decimal>("GROSS"),
                         select.get<std::int32_t>("IS_RECIPE") > 0});
    return parts;
}

// A recipe that is not found, or is not a recipe, counts as base 1. A null base reads as 0, which
// perBase then treats as 1.
Decimal savedBase(db::Transaction& tr, int recipeId) {
    const auto row = db::query01(
        tr, "select coalesce(FLD_BASE, 0) as B from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 1", recipeId);
    return row ? row->get<Decimal>("B") : Decimal::fromInt(1);
}

// The most goods one unit of a saved recipe takes, through the recipes inside it.
double goodsPerUnit(db::Transaction& tr, int recipeId, std::map<int, double>& known, int level) {
    // Past the depth limit the branch contributes nothing to the maximum.
    if (level > DeepestLevel) return 0.0;
    if (const auto found = known.find(recipeId); found != known.end()) return found->second;
    const Decimal base = savedBase(tr, recipeId);
    double most = 0.0;
    for (const Part& part : savedParts(tr, recipeId))
        most = std::max(most, perBase(part.gross, base) *
                                  (part.recipe ? goodsPerUnit(tr, part.stockId, known, level + 1) : 1.0));
    // The result is stored so every later component that reaches this recipe reuses it.
    return known[recipeId] = most;
}

// The most units of a saved recipe one portion of any saved dish containing it takes (1 for itself).
double unitsPerPortion(db::Transaction& tr, int recipeId, std::map<int, double>& known, int level) {
    // Past the depth limit, the recipe counts as taken once per portion.
    if (level > DeepestLevel) return 1.0;
    if (const auto found = known.find(recipeId); found != known.end()) return found->second;
    std::vector<std::pair<int, Decimal>> holders;
    db::Statement select(tr, "select FLD_ID, coalesce(FLD_QUAN, 0) as GROSS from TBL_STOCKITEMS "
                             "where FLD_STOCK_ID = ? and FLD_ID <> FLD_STOCK_ID");
    select.open(recipeId);
    while (select.fetch())
        holders.emplace_back(select.get<std::int32_t>("FLD_ID"), select.get<Decimal>("GROSS"));
    // The floor of 1 is the recipe sold on its own. For example, in dish D with gross 3 and D's
    // base 2, it gives 1.5 × D's own value.
    double most = 1.0;
    for (const auto& [holder, gross] : holders)
        most = std::max(most, perBase(gross, savedBase(tr, holder)) *
                                  unitsPerPortion(tr, holder, known, level + 1));
    return known[recipeId] = most;
}

} // namespace

void refuseUnbookable(db::Transaction& tr, std::optional<int> recipeId, const std::string& name,
                      const Decimal& base, const std::vector<RecipeComponent>& components) {
    std::map<int, double> goods, units;
    // A recipe that is not yet saved has no holders, so its portions are not multiplied.
    const double above = recipeId ? unitsPerPortion(tr, *recipeId, units, 0) : 1.0;
    for (const RecipeComponent& c : components) {
        const double share =
            above * perBase(c.gross, base) * (c.recipe ? goodsPerUnit(tr, c.stockId, goods, 1) : 1.0);
        if (share > MaxGoodsPerPortion)
            throw SaveRefused(
                common::formatText("„%s“: една порция%s би взела %.0f от стоките на „%s“, повече, отколкото "
                                   "складовата книга може "
                                   "да запише (най-много %.0f). Проверете „База“ и „Бруто“%s.",
                                   name, above > 1.0 ? " от ястията, които я съдържат," : "", share, c.name,
                                   MaxGoodsPerPortion, c.recipe ? " и рецептата на съставката" : ""));
    }
}

} // namespace velmora::recipes
