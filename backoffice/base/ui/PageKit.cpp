/*
 * Builds a list page's button bar, key shortcuts and layout; each button or key runs its work
 * through guard or guarded, so an exception becomes a message.
 */
#include "backoffice/base/ui/PageKit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "backoffice/base/ui/Guard.h"
#include "components/DataGrid.h"

namespace velmora::backoffice {

QPushButton* addPageButtons(QHBoxLayout& bar, QWidget& page, Prompter& prompter,
                            const std::vector<PageButton>& buttons) {
    QPushButton* last = nullptr;
    for (const PageButton& b : buttons) {
        last = new QPushButton(b.caption, &page);
        last->setObjectName(b.name);
        // Each button is parented to the page, and its slot lives as long as the page does; the
        // prompter is captured by reference.
        QObject::connect(last, &QPushButton::clicked, &page, guard(prompter, b.run));
        bar.addWidget(last);
    }
    return last;
}

void addPageKeys(QWidget& page, Prompter& prompter, const std::vector<PageKey>& keys) {
    for (const PageKey& k : keys) {
        auto* shortcut = new QShortcut(QKeySequence(k.key), &page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &page, guard(prompter, k.run));
    }
}

bool runPageKey(const QKeyEvent& event, Prompter& prompter, const std::vector<PageKey>& keys) {
    for (const PageKey& k : keys)
        if (event.key() == k.key && event.modifiers() == Qt::NoModifier) {
            guarded(prompter, k.run);
            return true;
        }
    return false;
}

void layOutPage(QWidget& page, QHBoxLayout* buttons, components::DataGrid* grid) {
    // The stretch added after the buttons keeps them packed at the left.
    buttons->addStretch();
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);
}

} // namespace velmora::backoffice
