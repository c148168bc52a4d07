#pragma once

#include <QPointer>

#include <optional>

#include "backoffice/base/core/ModuleContext.h"

class QWidget;

namespace velmora::backoffice {

class OrvaneShell;
class TDlgChoiceStoka;

// What the modules of one connected firm reach of each other: the one item choice whose filters last
// while the firm stays connected (the menus and the recipes pick their items through it), the recipe
// card, the contractors' choice; handed to each module in its context.
class StockWindows {
public:
    StockWindows(OrvaneShell& shell, Prompter& prompter, QWidget* window);
    ~StockWindows();

    // The context of a module shown now: the connection, the settings, the user, the choosers.
    ModuleContext context();

private:
    // An item or recipe picked by the user; a card opened from the choice ("Преглед") picks through a
    // choice of its own, as the shared one is still open under it.
    std::optional<int> choose();
    bool openRecipe(int recipeId);
    std::optional<int> chooseContractor(int type);

    OrvaneShell& m_shell;
    Prompter& m_prompter;
    QWidget* m_window;
    QPointer<TDlgChoiceStoka> m_choice;
};

} // namespace velmora::backoffice
