#include "backoffice/recipes/core/RecipeCalc.h"

#include <array>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/TypedNumber.h"

namespace velmora::recipes {

namespace {

struct NumberRule {
    const char* caption;
    int decimals;
    const char* lowest;
    const char* highest;
};

// The ranges keep every value inside its column (NUMERIC(18,4) quantities, NUMERIC(9,3) per cents and
// bases, NUMERIC(18,3) prices) and refuse what nobody would mean: a treatment can lose at most all.
const NumberRule& ruleOf(RecipeNumber what) {
    static const std::array<NumberRule, 7> rules{{
        {"Бруто", 4, "0", "999999.9999"},
        {"Обраб.1 %", 3, "-100", "1000"},
        {"Обраб.2 %", 3, "-100", "1000"},
        {"База", 2, "0", "999999.99"},
        {"Цена", 2, "0", "99999999.99"},
        {"Надценка", 2, "-100", "99999.99"},
        {"Max отстъпка", 2, "0", "100"},
    }};
    return rules.at(static_cast<std::size_t>(what));
}

} // namespace

Decimal parseRecipeNumber(RecipeNumber what, const std::string& text) {
    const NumberRule& rule = ruleOf(what);
    return backoffice::readTypedNumber(rule.caption, text, {rule.decimals, rule.lowest, rule.highest});
}

std::string formatRecipeNumber(RecipeNumber what, const Decimal& value) {
    return value.toString(ruleOf(what).decimals);
}

void recalculate(RecipeComponent& c) {
    // The share is exact at 9 decimals (4 of the quantity, 3 of the per cent, 2 of the hundred), so each
    // quantity is rounded once.
    const int scale = common::RecipeScale, exact = Decimal::MaxScale;
    c.out1 = (c.gross + Decimal::percentOf(c.gross, c.treat1, exact)).rounded(scale);
    c.net = (c.out1 + Decimal::percentOf(c.out1, c.treat2, exact)).rounded(scale);
}

Decimal componentCost(const RecipeComponent& c) {
    if (c.base <= Decimal()) return Decimal::fromUnits(0, common::MoneyScale);
    return Decimal::divide(c.dostPrice * c.gross, c.base, common::MoneyScale);
}

Decimal markUpFor(const Decimal& cost, const Decimal& sellPrice) {
    if (sellPrice <= Decimal() || cost.isZero()) return Decimal::fromUnits(0, 2);
    return Decimal::divide(sellPrice * Decimal::fromInt(100), cost, 2) - Decimal::fromInt(100);
}

Decimal sellPriceFor(const Decimal& cost, const Decimal& markUp, const Decimal& currentSellPrice) {
    if (currentSellPrice <= Decimal()) return Decimal::fromUnits(0, 2);
    return Decimal::divide(cost * (Decimal::fromInt(100) + markUp), Decimal::fromInt(100), 2);
}

} // namespace velmora::recipes
