#include "backoffice/shell/ui/StockWindows.h"

#include "backoffice/menus/ui/TFrameMenu.h"
#include "backoffice/recipes/ui/TDlgCartonRecipe.h"
#include "backoffice/recipes/ui/TPageStokiRecipe.h"
#include "backoffice/shell/core/OrvaneShell.h"
#include "backoffice/stock/ui/TDlgChoiceStoka.h"
#include "backoffice/stock/ui/TFrameStoki.h"

namespace velmora::backoffice {

namespace {
constexpr int AnyItem = 0; // the choice's kind: goods and recipes
}

StockWindows::StockWindows(OrvaneShell& shell, Prompter& prompter, QWidget* window)
    : m_shell(shell), m_prompter(prompter), m_window(window) {}

StockWindows::~StockWindows() { delete m_choice; }

StockContext StockWindows::context() {
    const OrvaneSettings& s = m_shell.settings();
    return {.tr = m_shell.data().trans(),
            .prompter = m_prompter,
            .pluLength = s.pluLength,
            .editBQuan = s.editBQuan,
            .userId = m_shell.user() ? m_shell.user()->id : 0,
            .roundQuan = s.roundQuan,
            .roundLv = s.roundLv,
            .openRecipe = [this](int recipeId) { return openRecipe(recipeId); }};
}

std::optional<int> StockWindows::choose() {
    if (!m_choice)
        m_choice = new TDlgChoiceStoka(context(), m_window);
    if (m_choice->isVisible()) {
        TDlgChoiceStoka nested(context(), m_window);
        return nested.choose(AnyItem);
    }
    return m_choice->choose(AnyItem);
}

bool StockWindows::openRecipe(int recipeId) {
    const StockContext c = context();
    recipes::TDlgCartonRecipe card(c.tr, m_prompter, {.userId = c.userId, .pluLength = c.pluLength},
                                   [this] { return choose(); }, recipeId, m_window);
    return card.exec() == QDialog::Accepted;
}

QWidget* StockWindows::stockFrame(QWidget* parent) {
    const StockContext c = context();
    auto* frame = new TFrameStoki(c, parent);
    frame->setRecipesPage(new recipes::TPageStokiRecipe(c.tr, m_prompter, {.userId = c.userId, .pluLength = c.pluLength},
                                                        [this] { return choose(); }));
    return frame;
}

QWidget* StockWindows::menuFrame(QWidget* parent) {
    const StockContext c = context();
    return new TFrameMenu(c.tr, m_prompter, m_shell.settings().pluMenuLength, c.userId, [this] { return choose(); },
                          parent);
}

} // namespace velmora::backoffice
