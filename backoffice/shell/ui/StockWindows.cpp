/*
 * Builds the ModuleContext each module receives and answers its choosers through lambdas bound to
 * this object. The item chooser keeps one TDlgChoiceStoka, created on first use and deleted in the
 * destructor, so its filters last between calls. The recipe card and the contractor choice are
 * built fresh on the stack for each call. The lambdas capture this, so a context must not outlive
 * this object.
 */
#include "backoffice/shell/ui/StockWindows.h"

#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/masterdata/ui/TDlgChoiceContr.h"
#include "backoffice/recipes/ui/TDlgCartonRecipe.h"
#include "backoffice/stock/ui/TDlgChoiceStoka.h"

namespace velmora::backoffice {

namespace {
constexpr int AnyItem = 0; // the choice's kind: goods and recipes
}

StockWindows::StockWindows(OrvaneShell& shell, Prompter& prompter, QWidget* window)
    : m_shell(shell), m_prompter(prompter), m_window(window) {}

StockWindows::~StockWindows() {
    // m_choice is a QPointer, so if the dialog was already destroyed with its parent window it
    // reads null and the delete does nothing.
    delete m_choice;
}

ModuleContext StockWindows::context() {
    return {.tr = m_shell.data().trans(),
            .prompter = m_prompter,
            .settings = m_shell.settings(),
            .userId = m_shell.user() ? m_shell.user()->id : 0,
            .chooseStock = [this] { return choose(); },
            .openRecipe = [this](int recipeId) { return openRecipe(recipeId); },
            .chooseContractor = [this](int type) { return chooseContractor(type); },
            .firm = &m_shell.firmData(),
            .scanner = m_shell.scanner()};
}

std::optional<int> StockWindows::choose() {
    if (!m_choice) m_choice = new TDlgChoiceStoka(stockContext(context()), m_window);
    // A card opened from the visible shared choice asks for an item again; the shared one is still
    // open under it, so a stack dialog with filters of its own answers instead.
    if (m_choice->isVisible()) {
        TDlgChoiceStoka nested(stockContext(context()), m_window);
        return nested.choose(AnyItem);
    }
    return m_choice->choose(AnyItem);
}

bool StockWindows::openRecipe(int recipeId) {
    const ModuleContext c = context();
    recipes::TDlgCartonRecipe card(
        c.tr, m_prompter, {.userId = c.userId, .pluLength = c.settings.pluLength},
        [this] { return choose(); }, recipeId, m_window);
    // True only when the card was accepted.
    return card.exec() == QDialog::Accepted;
}

std::optional<int> StockWindows::chooseContractor(int type) {
    TDlgChoiceContr choice(m_shell.data().trans(), m_prompter, m_window);
    return choice.choose(type);
}

} // namespace velmora::backoffice
