#pragma once

#include <stdexcept>
#include <string>

#include "backoffice/base/core/UnitOfWork.h"
#include "common/DateTime.h"
#include "common/Decimal.h"

namespace velmora::recipes {

using backoffice::SaveConflict;
using backoffice::SaveRefused;
using common::Decimal;

// The numbers typed into the card, each with its caption, decimals and range.
enum class RecipeNumber { Gross, Treatment1, Treatment2, Base, SellPrice, MarkUp, MaxDiscount };

// Reads a typed number ("" is 0; a comma is a decimal point). SaveRefused when it has letters, is
// negative where that makes no sense, has more decimals than its column keeps or is out of its range.
Decimal parseRecipeNumber(RecipeNumber what, const std::string& text);
// How the card shows a number of that kind.
std::string formatRecipeNumber(RecipeNumber what, const Decimal& value);

// One component of a recipe: a stock item (goods or another recipe) with its quantities.
struct RecipeComponent {
    int stockId = 0;
    std::string plu, name, measure; // the item's as they are now; measure: its short name
    Decimal base;                   // the item's FLD_BASE: the quantity its delivery price is for
    bool recipe = false;            // the item is itself a recipe
    common::Date added;
    common::Time addedAt;
    Decimal gross;     // "Бруто"
    Decimal treat1;    // "Обраб.1 %", signed: a loss of 20 % is -20
    Decimal out1;      // "Изход"
    Decimal treat2;    // "Обраб.2 %"
    Decimal net;       // "Нето"
    Decimal dostPrice; // the item's delivery price (a sub-recipe: its cost) when it was added
};

// "Изход" and "Нето" from "Бруто" and the two treatments, 4 decimals.
void recalculate(RecipeComponent& component);
// "Цена": the delivery price times the gross quantity per the item's base, 3 decimals; 0 when the base
// is not above 0.
Decimal componentCost(const RecipeComponent& component);

// "Надценка" that follows from a cost and a sale price: 0 unless the price is above 0 and the cost is not
// 0. Two decimals.
Decimal markUpFor(const Decimal& cost, const Decimal& sellPrice);
// The sale price after "Надценка" was typed: a price of 0 stays 0 (it must be typed first). Two decimals.
Decimal sellPriceFor(const Decimal& cost, const Decimal& markUp, const Decimal& currentSellPrice);

} // namespace velmora::recipes
