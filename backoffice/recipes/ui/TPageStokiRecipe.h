#pragma once

// The recipes' list page, the second tab of the stock module.
#include <functional>
#include <optional>
#include <QWidget>

#include "backoffice/recipes/core/RecipeList.h"
#include "backoffice/recipes/ui/TDlgCartonRecipe.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QTreeWidget;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::recipes {

// The "Рецепти" tab of the stock items: the group tree, the PLU and name filters and the recipes' list.
// F3 opens the current recipe's card, F5 reads the list again, F6 clears the filters, F7 prints; "Нова"
// opens the card of a new recipe; "E" exports.
class TPageStokiRecipe : public QWidget {
    Q_OBJECT
public:
    TPageStokiRecipe(db::Transaction& trans, backoffice::Prompter& prompter, RecipeCardSettings settings,
                     ChooseStock choose, QWidget* parent = nullptr);
    ~TPageStokiRecipe() override;

    void refresh();
    void clearFilters();
    void openCurrent();
    void addNew();
    void print();
    void exportList();

    // How a card is shown (modal by default); tests work in it and tell how it closed.
    void setCardRunner(std::function<int(TDlgCartonRecipe&)> run) { m_runCard = std::move(run); }

    components::DataGrid& grid() const { return *m_grid; }
    QTreeWidget& tree() const { return *m_tree; }
    QLineEdit& pluBox() const { return *m_plu; }
    QLineEdit& nameBox() const { return *m_name; }
    QCheckBox& nameAnywhere() const { return *m_anywhere; }

private:
    void fillTree();
    void runCard(std::optional<int> recipeId);
    std::optional<int> currentId() const;

    db::Transaction& m_tr;
    backoffice::Prompter& m_prompter;
    RecipeCardSettings m_settings;
    ChooseStock m_choose;
    RecipeListFilter m_filter;
    std::function<int(TDlgCartonRecipe&)> m_runCard;
    QTreeWidget* m_tree;
    QLineEdit *m_plu, *m_name;
    QCheckBox* m_anywhere;
    components::DataGrid* m_grid;
    components::QueryModel* m_model;
};

} // namespace velmora::recipes
