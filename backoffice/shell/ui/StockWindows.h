#pragma once

#include <QPointer>

#include <optional>

#include "backoffice/stock/ui/StockViews.h"

class QWidget;

namespace velmora::backoffice {

class OrvaneShell;
class TDlgChoiceStoka;

// The stock windows of one connected firm wired to each other: the goods list with the recipe list in its
// second tab, the menus, the cards, and the one item choice whose filters last while the firm stays
// connected (the menus and the recipes pick their items through it).
class StockWindows {
public:
    StockWindows(OrvaneShell& shell, Prompter& prompter, QWidget* window);
    ~StockWindows();

    QWidget* stockFrame(QWidget* parent); // module 1
    QWidget* menuFrame(QWidget* parent);  // module 17

private:
    StockContext context();
    // An item or recipe picked by the user; a card opened from the choice ("Преглед") picks through a
    // choice of its own, as the shared one is still open under it.
    std::optional<int> choose();
    bool openRecipe(int recipeId);

    OrvaneShell& m_shell;
    Prompter& m_prompter;
    QWidget* m_window;
    QPointer<TDlgChoiceStoka> m_choice;
};

} // namespace velmora::backoffice
