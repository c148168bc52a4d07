#pragma once

// Module 17's frame: one menu's lines with the menu choice and the filter bar.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "backoffice/menus/ui/TDlgEditMenu.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::backoffice {

// Asks the name of a new menu or of a copy, proposing one; nothing when cancelled.
using MenuNameQuestion =
    std::function<std::optional<std::string>(const QString& title, const QString& proposed)>;

// Module 17, "Меню": the lines of the menu chosen above the list (the first in name order at first),
// filtered by code and name, in the data grid sorted by code; a line without a stock item is red.
// "Нова" and F3 (or a double-click) open the line editor; "Изтриване" deletes the current line; F5
// reads again, F6 clears the filters, F7 prints. "Ново меню" adds an empty menu and "Копие" a copy of
// the chosen one with all its lines. A register sells from the menu whose number its WorkMenu names.
class TFrameMenu : public QWidget {
    Q_OBJECT
public:
    TFrameMenu(db::Transaction& tr, Prompter& prompter, int pluLength, int userId, StockChoice chooseStock,
               QWidget* parent = nullptr);
    ~TFrameMenu() override;

    // The number of the menu shown; nothing when there is no menu.
    std::optional<int> menuId() const;
    void refresh();
    void addNew();
    void editCurrent();
    void deleteCurrent();
    void clearFilters();
    void newMenu();
    void copyMenu();

    // Tests answer the name question in advance; by default a small input dialog asks.
    void setNameQuestion(MenuNameQuestion question) { m_askName = std::move(question); }

    components::DataGrid& grid() const { return *m_grid; }
    QComboBox* menuBox() const { return m_menus; }
    QLineEdit* pluFilter() const { return m_plu; }
    QLineEdit* nameFilter() const { return m_name; }
    QCheckBox* anywhereBox() const { return m_anywhere; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Fills the menu choice again and shows the menu `selected` (the first when it is gone).
    void fillMenus(std::optional<int> selected = std::nullopt);
    std::optional<int> currentLineId() const;
    void runEditor(std::optional<int> lineId);

    db::Transaction& m_tr;
    Prompter& m_prompter;
    int m_pluLength;
    int m_userId;
    StockChoice m_chooseStock;
    MenuNameQuestion m_askName;
    QComboBox* m_menus;
    QLineEdit* m_plu;
    QLineEdit* m_name;
    QCheckBox* m_anywhere;
    components::DataGrid* m_grid;
    components::QueryModel* m_model;
};

} // namespace velmora::backoffice
