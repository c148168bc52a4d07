#pragma once

// The recipe card ("Рецепти"), over RecipeCard.
#include <functional>
#include <optional>
#include <QDialog>

#include "backoffice/base/core/Prompter.h"
#include "backoffice/recipes/core/RecipeCard.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;

namespace velmora::components {
class DataGrid;
}

namespace velmora::recipes {

// Picks a stock item or recipe; nothing when the choice is cancelled.
using ChooseStock = std::function<std::optional<int>()>;

// "Рецепти": the card of one recipe. The header on top; "Калкулация" with the components (Бруто and the
// two treatments typed in the grid, sums in the footer), "Описание" and "Хронология" below. A saved edit
// closes with OK; a new recipe stays open after its first save, as an edit, to get its components.
class TDlgCartonRecipe : public QDialog {
    Q_OBJECT
public:
    // `recipeId` empty: a new recipe.
    TDlgCartonRecipe(db::Transaction& trans, backoffice::Prompter& prompter, RecipeCardSettings settings,
                     ChooseStock choose, std::optional<int> recipeId, QWidget* parent = nullptr);
    ~TDlgCartonRecipe() override;

    RecipeCard& card() { return m_card; }
    components::DataGrid& componentGrid() const { return *m_components; }
    components::DataGrid& historyGrid() const { return *m_history; }

    // "Добавяне" / F4, "Изтриване", "Запис".
    void addComponent();
    void deleteComponent();
    void save();

    // The columns of the component grid.
    enum Column { Plu, Name, Measure, Gross, Treat1, Out1, Treat2, Net, Cost, ColumnCount };

protected:
    // Insert in the group or subgroup list adds one in the group editor and selects it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addGroup(bool subgroup);
    QLineEdit* numberEdit(const char* name);
    void fillChoices(QComboBox* box, const std::vector<RecipeChoice>& choices, int selected);
    void showHeader();
    void showPriceAndMarkUp();
    void showComponents();
    void showHistory();
    void showMode();
    // The typed header into the card; false (after telling why) when a number is not one.
    bool readHeader();
    // The sale price or the mark-up typed: the card takes it and the other follows; a number that is not
    // one is told and the box shows what the card holds.
    void couplingTyped(QLineEdit* edit, RecipeNumber what, Decimal RecipeHeader::*held,
                       void (RecipeCard::*take)(const Decimal&));
    void componentTyped(int row, int column);

    db::Transaction& m_tr;
    backoffice::Prompter& m_prompter;
    RecipeCard m_card;
    ChooseStock m_choose;
    bool m_filling = false;
    QLineEdit *m_plu, *m_name, *m_base, *m_price, *m_markUp, *m_maxDiscount;
    QComboBox *m_group, *m_subgroup, *m_stand, *m_measure;
    QCheckBox* m_finished;
    QPlainTextEdit* m_note;
    QPushButton *m_add, *m_delete;
    QStandardItemModel *m_componentRows, *m_historyRows;
    components::DataGrid *m_components, *m_history;
};

} // namespace velmora::recipes
