#include "backoffice/recipes/core/RecipeCalc.h"

#include <array>
#include <optional>
#include <string_view>

namespace velmora::recipes {

namespace {

struct NumberRule {
    const char* caption;
    int decimals;
    const char* lowest; // "" : no lower bound besides the highest's negative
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

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The decimals of a number written as an optional sign, digits and at most one point (or comma);
// nothing when the text is not written so.
std::optional<int> decimalsOf(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int digits = 0, decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.' || c == ',') {
            if (point) return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            decimals += point ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    return digits ? std::optional<int>(decimals) : std::nullopt;
}

} // namespace

Decimal parseRecipeNumber(RecipeNumber what, const std::string& text) {
    const NumberRule& rule = ruleOf(what);
    const std::string field = std::string("„") + rule.caption + "“: ";
    const std::string_view typed = trimmed(text);
    if (typed.empty()) return Decimal::fromUnits(0, rule.decimals);
    const auto decimalsTyped = decimalsOf(typed);
    if (!decimalsTyped) throw RecipeRefused(field + "въведете число.");
    const Decimal lowest = Decimal::fromString(rule.lowest), highest = Decimal::fromString(rule.highest);
    if (typed.front() == '-' && !lowest.isNegative())
        throw RecipeRefused(field + "не може да е отрицателно.");
    if (*decimalsTyped > rule.decimals)
        throw RecipeRefused(field + "най-много " + std::to_string(rule.decimals) + " знака след точката.");
    // A number too long for 64 bits does not parse: it is too big as well.
    const auto value = Decimal::parse(typed);
    if (!value || *value > highest)
        throw RecipeRefused(field + "числото е твърде голямо (най-много " + rule.highest + ").");
    if (*value < lowest) throw RecipeRefused(field + "най-малко " + rule.lowest + ".");
    return value->rounded(rule.decimals);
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
