#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/base/core/MasterTable.h"
#include "common/Decimal.h"
#include "db/SqlFilter.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

// The filter bar of a menu's list: "Код" begins the code, the name begins the name or, with
// "Наименование" checked, is anywhere in it.
struct MenuLineFilter {
    int menuId = 0;
    std::string plu;
    std::string name;
    bool nameAnywhere = false;
    db::SqlFilter conditions() const;
};

// The list of a menu's lines; FLD_STOCK_ID (a line without a stock item shows red) and FLD_ID last.
inline constexpr const char* MenuLinesSelect =
    "select FLD_PLU, FLD_NAME, FLD_SELL_PR1, FLD_STOCK_ID, FLD_ID from TBL_MENU_ITEMS";

// The stock item or recipe a menu line sells, as the editor shows it.
struct LinkedStock {
    std::string plu;
    std::string name;
    common::Decimal deliveryPrice;
    common::Decimal salePrice;
    int stand = -1;
};
std::optional<LinkedStock> linkedStock(db::Transaction& tr, int stockId);

// One menu line being edited or added. The code is completed within the menu as the stock card
// completes its codes and must be free in that menu (the same code may be used in another menu). The
// price is the linked item's sale price at the moment it is linked and does not follow it later.
// The disabled flag is the one the register obeys ("ЗАБРАНЕНА СТОКА!"). Saving an edit writes on the
// line as it was loaded: a line another session changed meanwhile is not overwritten (SaveConflict).
class MenuLineEdit {
public:
    static constexpr int NameLength = 20;

    // `lineId` empty: a new line of the menu.
    MenuLineEdit(db::Transaction& tr, int menuId, std::optional<int> lineId, int pluLength, int userId);
    MenuLineEdit(const MenuLineEdit&) = delete;
    MenuLineEdit& operator=(const MenuLineEdit&) = delete;

    std::string plu;
    std::string name;
    common::Decimal price;
    int stockId = 0;
    int stand = -1; // TBL_STANDS.FLD_ID, -1: none
    int group = 0;  // TBL_GROUP.FLD_ID, 0: none
    bool disabled = false;

    // The item linked now; nothing without one (or when it is gone).
    const std::optional<LinkedStock>& linked() const { return m_linked; }
    // Links a stock item or recipe: its stand and its sale price become the line's.
    void link(int stockId);

    // Checks, completes the code and writes; returns the line's number. SaveRefused with the reason
    // ("Съществуващ код", a code that is not digits, a long name), SaveConflict when the line changed
    // meanwhile; nothing is written then.
    int save();

    // The code `plu` will be stored under: a short one completed within the menu ("30" -> "3001"),
    // a full one as typed. SaveRefused as save() refuses it.
    std::string codeToStore() { return checkedPlu(); }

    std::optional<int> lineId() const { return m_lineId; }
    int pluLength() const { return m_pluLength; }

private:
    // The code to store: typed digits completed to the full length within the menu.
    std::string checkedPlu();

    db::Transaction& m_tr;
    int m_menuId;
    std::optional<int> m_lineId;
    int m_pluLength;
    int m_userId;
    MasterTableDef m_def;
    MasterTable m_table;
    MasterRecord m_loaded;
    std::optional<LinkedStock> m_linked;
};

// Deletes a line of a menu. Bills and orders keep the stock item of each line, not the menu line, and
// the register bills a stored line whose menu line is gone under the stock item's number, so nothing
// refers to a menu line. SaveConflict when it is gone already.
void deleteMenuLine(db::Transaction& tr, int menuId, int lineId);

} // namespace velmora::backoffice
