#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backoffice/recipes/core/RecipeCalc.h"
#include "db/Transaction.h"
#include "db/Value.h"

namespace velmora::recipes {

// The header of a recipe: its row of TBL_STOKI as the card edits it. Ids are -1 for none.
struct RecipeHeader {
    std::string plu, name;
    bool finished = false; // "Завършена"
    Decimal base = Decimal::fromInt(1);
    Decimal sellPrice, markUp, maxDiscount;
    int group = -1, subgroup = -1, stand = -1, measure = -1;
    std::string note;
};

// One row of "Хронология": a gross quantity as it was and as it became.
struct RecipeHistoryRow {
    std::string plu, name, measure;
    common::Date date;
    common::Time time;
    Decimal oldQuan, quan;
};

// An entry of the card's lists (groups, subgroups, stands, measures).
struct RecipeChoice {
    int id = 0;
    std::string name;
};

// The footer of the components: the sums of "Бруто", "Изход", "Нето" and "Цена" (the cost).
struct RecipeTotals {
    Decimal gross, out1, net, cost;
};

// Who saves and how long a PLU is.
struct RecipeCardSettings {
    int userId = 0;
    int pluLength = 6;
};

// The recipe card without widgets: loads a recipe (or starts a new one), keeps its components and their
// calculation, couples the mark-up with the sale price, and saves header and components in one unit of
// work. The save writes on the values it loaded, so a recipe another session saved meanwhile is told as a
// conflict, never overwritten; it never writes the running quantity columns.
class RecipeCard {
public:
    RecipeCard(db::Transaction& tr, RecipeCardSettings settings);

    // A new recipe: "База" 1, the first measure and stand.
    void openNew();
    // An existing recipe; SaveConflict when it is gone.
    void open(int recipeId);
    bool isNew() const { return !m_id; }
    std::optional<int> id() const { return m_id; }

    RecipeHeader& header() { return m_header; }
    const RecipeHeader& header() const { return m_header; }
    const std::vector<RecipeComponent>& components() const { return m_components; }
    const std::vector<RecipeHistoryRow>& history() const { return m_history; }
    RecipeTotals totals() const;
    Decimal cost() const { return totals().cost; }

    // Typed into a component row; SaveRefused for a number that is not one (nothing changes).
    void setComponentNumber(std::size_t row, RecipeNumber what, const std::string& text);
    // The sale price: the mark-up follows from it and the cost.
    void setSellPrice(const Decimal& price);
    // The mark-up: the sale price follows while it is above 0.
    void setMarkUp(const Decimal& markUp);

    enum class Added { Component, Itself };
    // Adds the stock item picked as a component (the recipe itself: nothing). SaveRefused when the
    // recipe is not saved yet, the item is already a component, or the item contains this recipe.
    Added addComponent(int stockId);
    void removeComponent(std::size_t row);

    // Validates and completes the PLU, writes header and components, commits. SaveRefused ("Съществуващ
    // код", a recipe that would contain itself) or SaveConflict: nothing written. A new recipe becomes
    // an edit of the saved one.
    void save();

    std::vector<RecipeChoice> groups() const;
    std::vector<RecipeChoice> subgroups(int group) const;
    std::vector<RecipeChoice> stands() const;
    std::vector<RecipeChoice> measures() const;

private:
    void loadComponents();
    void loadHistory();
    // The path from `from` to this recipe through saved components ("B → C → A"), when there is one.
    std::optional<std::vector<int>> pathBackHere(int from) const;
    void refuseLoopThrough(int componentId) const;
    void completePlu();
    void writeHeader();
    void writeComponents();
    std::string nameOf(int stockId) const;

    db::Transaction& m_tr;
    RecipeCardSettings m_settings;
    std::optional<int> m_id;
    RecipeHeader m_header;
    std::vector<db::Value> m_loadedHeader; // the written columns as loaded, in writtenColumns() order
    std::vector<RecipeComponent> m_components;
    std::vector<RecipeComponent> m_loadedComponents;
    std::vector<RecipeHistoryRow> m_history;
};

} // namespace velmora::recipes
