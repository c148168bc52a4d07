#pragma once

// The goods list page ("Стоки") of the stock module.
#include <QWidget>

#include "backoffice/stock/core/StockFilter.h"
#include "backoffice/stock/ui/StockViews.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace velmora::components {
class DataGrid;
}

namespace velmora::backoffice {

class TDlgFilterStoki;

// The goods list ("Стоки"): the group tree, the filter bar and the grid with its totals. F3 opens the
// current row's card, F5 reads again, F6 clears every filter, F7 prints. "Нова" opens the card of a new
// item: the one place where goods are created.
class TPageStoki : public QWidget {
    Q_OBJECT
public:
    TPageStoki(const StockContext& context, QWidget* parent = nullptr);
    ~TPageStoki() override;

    StockListFilter filter() const;
    void refresh();
    void clearFilters();
    // The card of the current row (the recipe card for a recipe); the list is read again after a save.
    void openCurrent();
    void addNew();
    void print();

    components::DataGrid& grid() const { return *m_grid; }
    QTreeWidget& groupTree() const { return *m_tree; }
    TDlgFilterStoki& filterDialog() const { return *m_filterDialog; }

private:
    void fillTree();

    StockContext m_context;
    QTreeWidget* m_tree;
    QLineEdit *m_plu, *m_name, *m_quantity;
    QCheckBox* m_nameContains;
    QComboBox* m_comparison;
    components::DataGrid* m_grid;
    ColouredQueryModel* m_model;
    TDlgFilterStoki* m_filterDialog;
};

} // namespace velmora::backoffice
