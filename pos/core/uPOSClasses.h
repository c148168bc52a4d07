#pragma once

// The bill of one table and guest, and its items. The bill does its own arithmetic: what a sale
// or a void does to its lines, its summary and its totals. The register only says what was keyed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pos/core/ItemCatalog.h"

namespace velmora::pos {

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
    Decimal keyedPrice;       // the price as keyed (0: the menu price), to ring the line again
    Decimal total;
    Decimal averageCost;      // stored as FLD_OTCH_ST
    Decimal discountPercent;  // last discount applied
    int stand = 0;
    bool voided = false;      // a void of an item sent in an earlier kitchen order
    bool stored = false;      // already in the table order (loaded, or sent by a command that then failed)

    std::string codeText() const;
};

// What a void keyed at the register came to.
enum class VoidResult {
    Done,
    WrongQuantity,     // "VOID с некоректно количество!"
    WrongItem,         // "VOID с некоректен артикул!"
    DeepWrongQuantity, // a deep void refused for its quantity, with no line of this kitchen order either
    LookUpFailed,      // the code's look-up failed (see lastError)
};

enum class CardResult { Applied, AlreadyApplied, Unknown, Unavailable };

class TBon {
public:
    using TotalChanged = std::function<void(const Decimal& total)>;

    explicit TBon(ItemCatalog& catalog);

    // ---- state ----
    std::vector<TBonItem> lines;    // in ring order: what goes to the kitchen and the table order
    std::vector<TBonItem> summary;  // one per code and price: the receipt and the closed bill
    bool closed = true;
    bool fiscal = false;
    int operatorId = -1;
    Decimal total;
    Decimal discountPercent;
    Decimal discountAmount;
    bool cardApplied = false;
    bool cardDiscountTaken = false; // the card's discount is in the prices (the bill is being closed)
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
    LookUpResult lastError = LookUpResult::Found;
    bool service = false;
    Decimal serviceRate;
    TotalChanged onTotalChanged;

    // ---- ringing ----
    // A sale of q of the code at the price (zero: the menu price): added to the unsent line of the
    // same code and price in the current kitchen order, or a new line; the summary follows. Returns
    // the line as the receipt shows it (quantity q), or nothing with lastError set.
    std::optional<TBonItem> sell(int code, const Decimal& q, const Decimal& price);
    // A void of q of the code at the price (zero: the menu price). From the unsent line of the
    // current kitchen order when there is one; else, when deep voids are allowed, a voided line of
    // its own against what earlier kitchen orders hold. The line voided as the receipt shows it
    // (quantity q) goes to shown.
    VoidResult voidItem(int code, const Decimal& q, const Decimal& price, bool deepAllowed, TBonItem& shown);
    // p percent off every line and summary item; returns what it took off the total. A price after a
    // discount is in stotinki (half away from zero), as every receipt prints it.
    Decimal applyDiscount(const Decimal& percent);
    // The card's discount taken off the prices when the bill is closed, once however often the
    // closing is tried; returns what it took off (0 without a card or when taken already).
    Decimal applyCardDiscount();
    // What the guest pays: the total after the card's discount, with the service charge.
    Decimal due(bool operatorServiceAllowed) const;
    // Applies a client card: its holder and discount when found; an unknown card changes nothing.
    CardResult applyCard(const std::string& number);

    // ---- loading and storing ----
    // A line of a stored table order or closed bill, billed whatever became of its menu line; false
    // (lastError Unavailable) only when the menu line could not be read.
    bool addStoredLine(int stockId, int orderNumber, const Decimal& quantity, const Decimal& price);
    // The summary again from the lines, voids netted out, as the closed bill stores it.
    void rebuildSummary();
    // The current kitchen order reached the database: its lines are stored and the next line
    // rung belongs to the next kitchen order.
    void kitchenOrderStored();
    // Rings this bill's unsent lines again on `fresh` (the table order as the database holds it
    // now, after another desk changed it) and gives it the same card and discount. Returns how
    // many lines could not be rung again (a void of what is no longer there, a code disabled since).
    int ringUnsentOnto(TBon& fresh) const;

    // ---- reading ----
    // The first summary item of the code whose price is within 0.2 (0 or less: the menu price
    // rounded to 2 decimals); -1 when none.
    int findSummary(int code, const Decimal& price);
    int lineCount() const { return static_cast<int>(lines.size()); }
    // Lines of the current kitchen order not yet stored.
    int currentOrderCount() const;
    // Total × service rate / 100 when the service applies to the operator (allowed), else 0.
    Decimal serviceAmount(bool operatorServiceAllowed) const;

    // Clears card, discounts, lists, table, guest and balances (the operator and settings stay).
    void empty();

private:
    // A new item from a look-up made: the given price when it is non-zero or forced, else the menu
    // price; quantity 1. Nothing (and lastError set) when the look-up failed.
    std::optional<TBonItem> itemOf(const LookUp& found, int code, const Decimal& price, bool forcePrice);
    // The price a keyed price stands for when matching lines (summary: false) or summary items
    // (true): a price of 0 or less is the menu price of the look-up, rounded to 2 decimals for the
    // summary; it stays as it is when the look-up failed.
    static Decimal matchPrice(const LookUp& found, const Decimal& price, bool summary);
    // The first unsent, not voided line of the code in the current kitchen order whose price is
    // within 0.2 of the resolved price (0: any price); -1 when none.
    int lineOf(int code, const Decimal& price) const;
    // findSummary with the price already resolved: no look-up.
    int summaryOf(int code, const Decimal& price) const;
    void setQuantity(TBonItem& item, const Decimal& q);
    // q more of the item in the summary (a new summary item when there is none); an item that
    // reaches zero or less leaves the summary.
    void addToSummary(const TBonItem& item, const Decimal& q);
    void recalculate();

    ItemCatalog* m_catalog; // a pointer, so that a bill can be copied back after a failed command
};

} // namespace velmora::pos
