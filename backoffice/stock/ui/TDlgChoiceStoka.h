#pragma once

// The stock items' choice dialog ("Избор на стока").
#include <QDialog>

#include <optional>

#include "backoffice/stock/core/StockFilter.h"
#include "backoffice/stock/ui/StockViews.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velmora::components {
class DataGrid;
}

namespace velmora::backoffice {

// "Избор на стока": a document editor picks an item. One dialog per connection keeps its filters and its
// position between uses. Typing goes to the name filter; the arrows and pages move into the list, where
// Enter picks the row and any other key goes back to the name.
class TDlgChoiceStoka : public QDialog {
    Q_OBJECT
public:
    TDlgChoiceStoka(const StockContext& context, QWidget* parent = nullptr);
    ~TDlgChoiceStoka() override;

    // kind 0: any item; kind 1: goods only ("Тип" set to "Стоки" and locked, the list read again).
    // Returns the id of the item picked.
    std::optional<int> choose(int kind);
    // The row picked last (or the current one): its value of a column of TBL_STOKI.
    db::Value currentValue(const char* column) const;
    std::optional<int> currentId() const;

    void refresh();
    StockChoiceFilter filter() const;
    components::DataGrid& grid() const { return *m_grid; }
    QLineEdit& nameBox() const { return *m_name; }
    QComboBox& kindList() const { return *m_kind; }
    // "Преглед": the current row's card; the list is read again after a save.
    void viewCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick();

    StockContext m_context;
    QComboBox *m_group, *m_subgroup, *m_trademark, *m_description, *m_kind;
    QLineEdit *m_plu, *m_name;
    QCheckBox *m_nameContains, *m_code;
    components::DataGrid* m_grid;
    ColouredQueryModel* m_model;
};

} // namespace velmora::backoffice
