#include "backoffice/stock/ui/TFrameStoki.h"

#include <QLabel>

#include "backoffice/stock/ui/TPageStoki.h"

namespace velmora::backoffice {

TFrameStoki::TFrameStoki(const StockContext& context, QWidget* parent)
    : QTabWidget(parent), m_goods(new TPageStoki(context)) {
    setObjectName("stockFrame");
    addTab(m_goods, tr("Стоки"));
    auto* notYet = new QLabel(tr("Рецепти\n\nТази страница още не е налична."));
    notYet->setObjectName("notAvailable");
    notYet->setAlignment(Qt::AlignCenter);
    addTab(notYet, tr("Рецепти"));
    // The keyboard goes to the tab shown, so that its keys work as soon as the module opens; showing the
    // goods again reads the list again.
    setFocusProxy(m_goods);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        setFocusProxy(currentWidget());
        currentWidget()->setFocus(); // a tab chosen with the mouse takes the keys (F3, F5...) at once
        if (index == 0)
            m_goods->refresh();
    });
}

void TFrameStoki::setRecipesPage(QWidget* page) {
    QWidget* old = widget(1);
    removeTab(1);
    delete old;
    insertTab(1, page, tr("Рецепти"));
}

} // namespace velmora::backoffice
