#pragma once

// The stock item's card ("Картон на стока"), over StockCard.
#include <QDialog>

#include <map>
#include <string>

#include "backoffice/stock/core/StockCard.h"
#include "backoffice/stock/ui/StockViews.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace velmora::components {
class DataGrid;
}

namespace velmora::backoffice {

// "Картон на стока": one item's card over StockCard. Edit mode (an id) closes with OK after a save;
// new mode (no id) stays open after a save as the card of the item stored.
class TDlgCartonStoka : public QDialog {
    Q_OBJECT
public:
    TDlgCartonStoka(const StockContext& context, std::optional<int> id, QWidget* parent = nullptr);
    ~TDlgCartonStoka() override;

    // The control of a column (QLineEdit for texts and numbers, QComboBox for lists, QLabel when shown only).
    QWidget* control(const std::string& column) const { return m_controls.at(column); }
    QTabWidget& tabs() const { return *m_tabs; }
    components::DataGrid& vendorPrices() const { return *m_vendors; }
    components::DataGrid& movement() const { return *m_movement; }
    const StockCard& card() const { return m_card; }
    // "Запис".
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addListEntry(const std::string& column);
    void build();
    void showValues();
    void loadLists();
    void loadTabs();
    // Takes a typed number; a refused one is told and the field shows the value kept.
    bool take(const std::string& column);
    void refillSubgroups();
    void showMovementTotal();

    StockContext m_context;
    StockCard m_card;
    std::map<std::string, QWidget*> m_controls;
    QTabWidget* m_tabs = nullptr;
    components::DataGrid* m_vendors = nullptr;
    components::DataGrid* m_movement = nullptr;
    components::QueryModel* m_vendorModel = nullptr;
    components::QueryModel* m_movementModel = nullptr;
};

// The card of a listed item, as the lists open it: the recipe card for a recipe, else the stock card in
// edit mode. True when it was saved; an item that cannot be read is told and nothing opens.
bool openItemCard(const StockContext& context, int id, bool recipe, QWidget* parent);

} // namespace velmora::backoffice
