#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backoffice/recipes/core/RecipeCalc.h"
#include "db/Transaction.h"

namespace velmora::recipes {

// The most of any goods one portion of a dish may take out of stock, through every recipe inside it. The
// books take a sold dish's goods out by gross / base at each level; one level of the largest "Бруто" over
// the smallest "База" (999999.9999 / 0.01) stays inside, a second one would need numbers no stock column
// holds. At this share the books carry a line of millions of portions.
inline constexpr double MaxGoodsPerPortion = 100'000'000.0;

// Refuses (SaveRefused naming the component and the dish) a recipe whose portion would take more than
// MaxGoodsPerPortion of some goods, with the card's own base and components, the saved recipes inside
// them, and, for a saved recipe, every saved dish that contains it.
void refuseUnbookable(db::Transaction& tr, std::optional<int> recipeId, const std::string& name,
                      const Decimal& base, const std::vector<RecipeComponent>& components);

} // namespace velmora::recipes
