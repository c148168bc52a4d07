#pragma once

// Module 1's frame: the goods and the recipes in two tabs.
#include <QTabWidget>

#include "backoffice/stock/ui/StockViews.h"

namespace velmora::backoffice {

class TPageStoki;

// Module 1: the tabs "Стоки" (the goods list) and "Рецепти" (the recipe list, plugged in by the program).
class TFrameStoki : public QTabWidget {
    Q_OBJECT
public:
    TFrameStoki(const StockContext& context, QWidget* parent = nullptr);

    TPageStoki& goods() const { return *m_goods; }
    // Puts the recipe list in the "Рецепти" tab (the frame takes it).
    void setRecipesPage(QWidget* page);

private:
    TPageStoki* m_goods;
};

} // namespace velmora::backoffice
