#pragma once

#include <optional>
#include <string>

#include "backoffice/base/core/MasterTable.h"
#include "common/Decimal.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

// The price coupling of the stock card. A sale price from the mark-up, with the sale price's 2 decimals.
common::Decimal salePriceFor(const common::Decimal& deliveryPrice, const common::Decimal& markup);
// The mark-up a sale price gives (2 decimals); 0 without a sale price or without a delivery price.
common::Decimal markupFor(const common::Decimal& salePrice, const common::Decimal& deliveryPrice);

// What the stock card writes: its own columns only. The running quantities, the dates of the last
// delivery and sale and the average price belong to the stock books; a desk may sell the item while
// the card is open, so the card neither writes them nor checks them.
const MasterTableDef& stockCardDef();

// The stock card without widgets: loads one item (or a new one), takes what the user types with the
// checks of each field, keeps the sale price and the mark-up coupled, assigns the PLU and saves.
// An edit is written on the values loaded: when another session saved the same item meanwhile, the
// save is refused with SaveConflict and nothing is written.
class StockCard {
public:
    StockCard(db::Transaction& tr, int pluLength, int userId);

    // Edit mode; SaveConflict when the item is gone.
    void open(int id);
    // New mode: empty fields, the first measure and the first stand.
    void openNew();
    bool isNew() const { return m_id == 0; }
    int id() const { return m_id; }

    // The text a field shows (numbers with the field's decimals).
    std::string text(const std::string& column) const;
    const db::Value& value(const std::string& column) const;
    // Takes what was typed into a field; SaveRefused with the reason when it is not valid (nothing
    // changes then). "%" sets the sale price, the sale price sets "%", and while a new item is entered
    // the delivery price is shown as its average price.
    void setText(const std::string& column, const std::string& typed);
    // A list's id (-1: nothing selected).
    void setId(const std::string& column, int id);
    // The read-only columns: the running quantities and the average price as stored.
    std::string shown(const std::string& column) const;
    // The opening balance can be typed only for a new item, and not when `EditBQuan` is 1.
    bool openingBalanceEditable(bool editBQuanSetting) const { return isNew() && !editBQuanSetting; }

    // Completes a short PLU, refuses a taken one ("Съществуващ код", SaveRefused) and saves; a new
    // item then becomes an edit of the item stored. A failed save leaves the card as it was.
    void save();
    // Leaves the card without saving: nothing pending of it stays in the transaction.
    void discard();

private:
    const MasterField& field(const std::string& column) const;
    int insertNew(const MasterRecord& edited);

    db::Transaction& m_tr;
    int m_pluLength;
    int m_userId;
    MasterTable m_table;
    int m_id = 0;
    std::string m_loadedPlu;
    MasterRecord m_loaded;
    MasterRecord m_values;
    MasterRecord m_status;
};

} // namespace velmora::backoffice
