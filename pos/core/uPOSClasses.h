#pragma once

// The bill of one table and guest, and its items.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pos/core/ItemCatalog.h"

namespace velmora::pos {

class TBon;

// One item of a bill: a menu code with its stock item, quantity and price. Quantities, prices
// and totals are exact (scale 3); a total is quantity × price rounded half away from zero.
struct TBonItem {
    int orderNumber = 0;      // kitchen order in which it was rung
    std::string name;         // menu line name
    std::string receiptText;  // text printed on tickets and receipts (the name)
    int code = 0;             // menu code as a number; codeText() prints it "%04d"
    int stockId = 0;
    Decimal quantity;         // negative for a voided quantity
    Decimal price;
    Decimal total;
    Decimal averageCost;      // stored as FLD_OTCH_ST
    Decimal discountPercent;  // last discount applied
    int stand = 0;
    bool voided = false;      // a void of an item sent in an earlier kitchen order
    bool stored = false;      // already in the table order (loaded, or sent in a command that then failed)

    std::string codeText() const;
};

class TBon {
public:
    using TotalChanged = std::function<void(const Decimal& total)>;

    explicit TBon(ItemCatalog& catalog);

    // ---- state ----
    std::vector<TBonItem> lines;    // in ring order: what goes to the kitchen and the table order
    std::vector<TBonItem> summary;  // one per code and price: the receipt and the closed bill
    bool voidMode = false;
    bool quantityPending = false;
    bool closed = true;
    bool fiscal = false;
    int operatorId = -1;
    Decimal quantity = Decimal::fromInt(1); // for the next code
    Decimal total;
    Decimal discountPercent;
    Decimal discountAmount;
    bool cardApplied = false;
    Decimal cardDiscount;
    std::string cardNumber;
    std::string cardHolder;
    int billNumber = 0;
    std::string registerSerial;
    int deskNumber = 1;
    int guest = 0;
    int table = 0;
    int orderId = 0;
    int orderNumber = 1;       // kitchen order being rung
    bool newOrder = true;
    Decimal oldBalance;
    Decimal newBalance;
    int lastError = 0;         // a LookUpResult
    bool service = false;
    Decimal serviceRate;
    bool pricePending = false;
    TotalChanged onTotalChanged;

    // ---- operations ----
    // A new item for the code: the given price when it is non-zero or forced, else the menu price;
    // quantity 1. Nothing (and lastError set) when the look-up fails.
    std::optional<TBonItem> newItem(int code, const Decimal& price, bool forcePrice);
    // Rings a code: appends a line in the current kitchen order and, unless in void mode, adds the
    // bill's quantity to the summary. Returns the new line, or nothing when the look-up failed.
    std::optional<TBonItem> addByCode(int code, const Decimal& price);
    // The first line of the code in the current kitchen order whose price is within 0.2 (a price
    // of 0 or less stands for the menu price), voided lines aside; -1 when none.
    int findLine(int code, Decimal price);
    // The first summary item of the code whose price is within 0.2 (0 or less: the menu price
    // rounded to 2 decimals); -1 when none.
    int findSummary(int code, Decimal price);
    void setQuantity(TBonItem& item, const Decimal& q);
    void recalculate();
    // A line of a stored table order or closed bill; false (lastError 2 or 6) when its menu line
    // is gone, disabled or no longer matches.
    bool addStoredLine(int stockId, int orderNumber, const Decimal& quantity, const Decimal& price);
    // p percent off every line and summary item; returns what it took off the total.
    Decimal applyDiscount(const Decimal& percent);
    // Looks the card up once per number; applies its holder and discount when found.
    void applyCard(const std::string& number);
    void rebuildSummary();
    // The lines voided from earlier kitchen orders and not stored yet, removed from the line list.
    std::vector<TBonItem> takeVoids();
    int lineCount() const { return static_cast<int>(lines.size()); }
    // Lines of the current kitchen order not yet stored.
    int currentOrderCount() const;
    // Clears card, discounts, lists, table, guest and balances (the operator and settings stay).
    void empty();
    // Total × service rate / 100 when the service applies to the operator (allowed), else 0.
    Decimal serviceAmount(bool operatorServiceAllowed) const;

private:
    ItemCatalog& m_catalog;
};

} // namespace velmora::pos
