#pragma once

// The editor of one menu line ("Меню").
#include <QDialog>

#include <functional>
#include <optional>

#include "backoffice/base/core/Prompter.h"
#include "backoffice/menus/core/MenuLines.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velmora::backoffice {

// Picks a stock item or recipe: its TBL_STOKI.FLD_ID, nothing when cancelled.
using StockChoice = std::function<std::optional<int>()>;

// "Меню": edits one line of a menu or adds one. "Запис" closes with OK once saved; a value the rules
// refuse ("Съществуващ код", a code that is not digits) is told and the editor stays open; a line another
// session changed meanwhile is told and the editor closes with Cancel, nothing written.
class TDlgEditMenu : public QDialog {
    Q_OBJECT
public:
    // `lineId` empty: a new line of the menu.
    TDlgEditMenu(db::Transaction& tr, Prompter& prompter, int menuId, std::optional<int> lineId,
                 int pluLength, int userId, StockChoice chooseStock, QWidget* parent = nullptr);

    // Links the item the choice dialog gives (the choice button).
    void chooseStock();
    void save();

    QLineEdit* pluEdit() const { return m_plu; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* priceEdit() const { return m_price; }
    QCheckBox* disabledBox() const { return m_disabled; }
    QComboBox* groupBox() const { return m_group; }
    QComboBox* standBox() const { return m_stand; }
    QLineEdit* stockNameEdit() const { return m_stockName; }

private:
    void showLinked();
    // Shows a short code completed as it will be stored.
    void showCode();

    Prompter& m_prompter;
    MenuLineEdit m_line;
    StockChoice m_chooseStock;
    QLineEdit* m_plu;
    QLineEdit* m_name;
    QLineEdit* m_price;
    QComboBox* m_group;
    QLineEdit* m_stockPlu;
    QLineEdit* m_stockName;
    QLineEdit* m_deliveryPrice;
    QComboBox* m_stand;
    QCheckBox* m_disabled;
};

} // namespace velmora::backoffice
