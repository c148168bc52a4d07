#include "pos/core/uPOSClasses.h"

#include <algorithm>

#include "common/Text.h"
#include "pos/core/Codes.h"

namespace velmora::pos {

namespace {

const Decimal Tolerance = Decimal::fromUnits(200, 3); // prices within 0.2 count as the same price
constexpr int ReceiptPriceScale = 2;                  // receipts print prices in stotinki

Decimal lineTotal(const Decimal& q, const Decimal& price) { return (q * price).rounded(common::MoneyScale); }

bool samePrice(const Decimal& a, const Decimal& b) { return (a - b).abs() <= Tolerance; }

// The item as the receipt list shows one keyed change of it: q of it at its price.
TBonItem asKeyed(TBonItem item, const Decimal& q) {
    item.quantity = q;
    item.total = lineTotal(q, item.price);
    return item;
}

} // namespace

std::string TBonItem::codeText() const { return menuCodeText(code); }

TBon::TBon(ItemCatalog& catalog) : m_catalog(&catalog) {}

std::optional<TBonItem> TBon::itemOf(const LookUp& found, int code, const Decimal& price, bool forcePrice) {
    lastError = found.result;
    if (found.result != LookUpResult::Found)
        return std::nullopt;
    TBonItem item;
    item.orderNumber = orderNumber;
    item.name = found.item.name;
    item.receiptText = found.item.name;
    item.code = code;
    item.stockId = found.item.stockId;
    item.price = (!price.isZero() || forcePrice) ? price : found.item.price;
    item.keyedPrice = price;
    item.quantity = Decimal::fromInt(1);
    item.total = item.price;
    item.averageCost = found.item.averageCost;
    item.stand = found.item.stand;
    return item;
}

std::optional<TBonItem> TBon::sell(int code, const Decimal& q, const Decimal& price) {
    // One look-up per keyed code: it gives the menu price to match and, for a new line, the item.
    const LookUp found = m_catalog->lookUpCode(code);
    TBonItem sold;
    const int l = lineOf(code, matchPrice(found, price, false));
    if (l >= 0) {
        TBonItem& line = lines[static_cast<std::size_t>(l)];
        setQuantity(line, line.quantity + q);
        sold = line;
    } else {
        auto item = itemOf(found, code, price, false);
        if (!item)
            return std::nullopt;
        setQuantity(*item, q);
        lines.push_back(*item);
        sold = *item;
    }
    addToSummary(sold, q);
    recalculate();
    lastError = LookUpResult::Found;
    return asKeyed(sold, q);
}

VoidResult TBon::voidItem(int code, const Decimal& q, const Decimal& price, bool deepAllowed, TBonItem& shown) {
    const LookUp found = m_catalog->lookUpCode(code);
    const int s = summaryOf(code, matchPrice(found, price, true));
    const int l = lineOf(code, matchPrice(found, price, false));
    const bool deep = deepAllowed && s >= 0 && l < 0;
    if (deep && summary[static_cast<std::size_t>(s)].quantity >= q) {
        // A void of an item sent in an earlier kitchen order: a line of its own with the negative
        // quantity, taken off the summary.
        auto item = itemOf(found, code, price, false);
        if (!item)
            return VoidResult::LookUpFailed;
        item->voided = true;
        setQuantity(*item, -q);
        lines.push_back(*item);
        addToSummary(*item, -q);
        recalculate();
        shown = asKeyed(*item, q);
        return VoidResult::Done;
    }
    if (l >= 0) {
        TBonItem& line = lines[static_cast<std::size_t>(l)];
        if (line.quantity < q)
            return VoidResult::WrongQuantity;
        setQuantity(line, line.quantity - q);
        shown = asKeyed(line, q);
        if (line.quantity.isZero())
            lines.erase(lines.begin() + l);
        addToSummary(shown, -q);
        recalculate();
        return VoidResult::Done;
    }
    return deep ? VoidResult::DeepWrongQuantity : VoidResult::WrongItem;
}

Decimal TBon::matchPrice(const LookUp& found, const Decimal& price, bool summary) {
    if (price > Decimal() || found.result != LookUpResult::Found)
        return price;
    return summary ? found.item.price.rounded(2) : found.item.price;
}

int TBon::lineOf(int code, const Decimal& price) const {
    // A voided line records a void and a stored line is in the database already: neither is the
    // line a sale or another void adds to.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].code == code && lines[i].orderNumber == orderNumber && !lines[i].voided && !lines[i].stored &&
            (price.isZero() || samePrice(lines[i].price, price)))
            return static_cast<int>(i);
    return -1;
}

int TBon::findSummary(int code, const Decimal& price) {
    return summaryOf(code, price > Decimal() ? price : matchPrice(m_catalog->lookUpCode(code), price, true));
}

int TBon::summaryOf(int code, const Decimal& price) const {
    for (std::size_t i = 0; i < summary.size(); ++i)
        if (summary[i].code == code && (price.isZero() || samePrice(summary[i].price, price)))
            return static_cast<int>(i);
    return -1;
}

void TBon::setQuantity(TBonItem& item, const Decimal& q) {
    item.quantity = q;
    item.total = lineTotal(q, item.price);
}

void TBon::addToSummary(const TBonItem& item, const Decimal& q) {
    const int s = findSummary(item.code, item.price);
    if (s < 0) {
        summary.push_back(asKeyed(item, q));
        summary.back().voided = false;
        return;
    }
    TBonItem& existing = summary[static_cast<std::size_t>(s)];
    setQuantity(existing, existing.quantity + q);
    if (existing.quantity <= Decimal())
        summary.erase(summary.begin() + s);
}

void TBon::recalculate() {
    Decimal sum;
    for (const auto& l : lines)
        sum += l.total;
    total = sum;
    newBalance = sum;
    if (onTotalChanged)
        onTotalChanged(total);
}

bool TBon::addStoredLine(int stockId, int storedOrder, const Decimal& q, const Decimal& price) {
    LookUp menuLine = m_catalog->lookUpStock(stockId);
    if (menuLine.result == LookUpResult::Unavailable) {
        lastError = LookUpResult::Unavailable;
        return false;
    }
    // A stored line was sent to the kitchen and is billed whatever became of its menu line since:
    // disabled, given a code that no longer reads as four digits, or taken off the working menu.
    // Such a line keeps a code of its own that no key can ring, so that it is never summed with
    // another item's line.
    if (menuLine.result == LookUpResult::Missing) {
        menuLine.item = MenuItem{};
        menuLine.item.stockId = stockId;
        menuLine.item.name = common::formatText("Артикул %d", stockId);
    }
    if (menuLine.item.code <= 0)
        menuLine.item.code = -stockId;
    menuLine.result = LookUpResult::Found;
    auto item = itemOf(menuLine, menuLine.item.code, price, false);
    item->orderNumber = storedOrder;
    item->stored = true;
    if (!price.isZero())
        item->price = price;
    setQuantity(*item, q);
    lines.push_back(*item);
    // A stored void read before its sale shows as a voided item of negative quantity.
    const int s = findSummary(item->code, price);
    if (s >= 0)
        addToSummary(summary[static_cast<std::size_t>(s)], q);
    else
        summary.push_back(*item);
    recalculate();
    return true;
}

Decimal TBon::applyDiscount(const Decimal& percent) {
    const Decimal before = total;
    const Decimal hundred = Decimal::fromInt(100);
    auto discount = [&](TBonItem& item) {
        // Rounded once, from the exact product: the receipt, the stored price and the total agree.
        item.price = Decimal::divide(item.price * (hundred - percent), hundred, ReceiptPriceScale);
        item.total = lineTotal(item.quantity, item.price);
        item.discountPercent = percent;
    };
    std::for_each(lines.begin(), lines.end(), discount);
    std::for_each(summary.begin(), summary.end(), discount);
    recalculate();
    discountPercent = percent;
    const Decimal taken = before - total;
    discountAmount += taken;
    return taken;
}

Decimal TBon::applyCardDiscount() {
    if (!cardApplied || cardDiscountTaken || cardDiscount <= Decimal())
        return Decimal();
    cardDiscountTaken = true;
    return applyDiscount(cardDiscount);
}

Decimal TBon::due(bool operatorServiceAllowed) const {
    TBon closing = *this;
    closing.onTotalChanged = nullptr; // the screen shows this bill, not the copy
    closing.applyCardDiscount();
    return closing.total + closing.serviceAmount(operatorServiceAllowed);
}

CardResult TBon::applyCard(const std::string& number) {
    if (cardApplied && number == cardNumber)
        return CardResult::AlreadyApplied;
    const CardLookUp found = m_catalog->clientCard(number);
    if (found.result == LookUpResult::Unavailable)
        return CardResult::Unavailable;
    if (found.result != LookUpResult::Found)
        return CardResult::Unknown;
    cardNumber = number;
    cardHolder = found.card.holder;
    cardDiscount = found.card.discount;
    cardApplied = true;
    return CardResult::Applied;
}

void TBon::rebuildSummary() {
    summary.clear();
    for (const auto& line : lines) {
        const int s = findSummary(line.code, line.price);
        if (s >= 0) {
            addToSummary(summary[static_cast<std::size_t>(s)], line.quantity);
            continue;
        }
        // The line holds what its menu line said when it was rung or loaded: the closing does not
        // look every code up again.
        TBonItem item;
        item.orderNumber = line.orderNumber;
        item.name = line.name;
        item.receiptText = line.receiptText;
        item.code = line.code;
        item.stockId = line.stockId;
        item.price = line.price;
        item.keyedPrice = line.price;
        item.averageCost = line.averageCost;
        item.discountPercent = line.discountPercent;
        item.stand = line.stand;
        setQuantity(item, line.quantity);
        summary.push_back(item);
    }
    // A code voided before any sale of it leaves a summary item of no or negative quantity.
    std::erase_if(summary, [](const TBonItem& i) { return i.quantity <= Decimal(); });
}

void TBon::kitchenOrderStored() {
    for (auto& l : lines)
        l.stored = true;
    newOrder = false;
    ++orderNumber;
}

int TBon::ringUnsentOnto(TBon& fresh) const {
    int lost = 0;
    for (const auto& l : lines) {
        if (l.stored)
            continue;
        TBonItem shown;
        const bool rung = l.voided ? fresh.voidItem(l.code, -l.quantity, l.keyedPrice, true, shown) == VoidResult::Done
                                   : fresh.sell(l.code, l.quantity, l.keyedPrice).has_value();
        if (!rung)
            ++lost;
    }
    if (cardApplied) {
        fresh.cardApplied = true;
        fresh.cardNumber = cardNumber;
        fresh.cardHolder = cardHolder;
        fresh.cardDiscount = cardDiscount;
        fresh.cardDiscountTaken = cardDiscountTaken;
    }
    if (!discountPercent.isZero())
        fresh.applyDiscount(discountPercent);
    return lost;
}

int TBon::currentOrderCount() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const TBonItem& l) { return l.orderNumber == orderNumber && !l.stored; }));
}

void TBon::empty() {
    lines.clear();
    summary.clear();
    fiscal = false;
    total = Decimal();
    discountPercent = Decimal();
    discountAmount = Decimal();
    cardApplied = false;
    cardDiscountTaken = false;
    cardDiscount = Decimal();
    cardNumber.clear();
    cardHolder.clear();
    billNumber = 0;
    guest = 0;
    table = 0;
    orderId = 0;
    orderNumber = 1;
    newOrder = true;
    oldBalance = Decimal();
    newBalance = Decimal();
    lastError = LookUpResult::Found;
}

Decimal TBon::serviceAmount(bool operatorServiceAllowed) const {
    if (!service || !operatorServiceAllowed)
        return Decimal();
    return Decimal::percentOf(total, serviceRate, common::MoneyScale);
}

} // namespace velmora::pos
