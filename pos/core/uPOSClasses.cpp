#include "pos/core/uPOSClasses.h"

#include <algorithm>

#include "pos/core/Codes.h"

namespace velmora::pos {

namespace {

const Decimal Tolerance = Decimal::fromUnits(200, 3); // prices within 0.2 count as the same price

Decimal lineTotal(const Decimal& q, const Decimal& price) { return (q * price).rounded(common::MoneyScale); }

bool samePrice(const Decimal& a, const Decimal& b) { return (a - b).abs() <= Tolerance; }

} // namespace

std::string TBonItem::codeText() const { return menuCodeText(code); }

TBon::TBon(ItemCatalog& catalog) : m_catalog(catalog) {}

std::optional<TBonItem> TBon::newItem(int code, const Decimal& price, bool forcePrice) {
    const LookUp found = m_catalog.lookUpCode(code);
    lastError = found.result;
    if (found.result != LookUpFound)
        return std::nullopt;
    TBonItem item;
    item.orderNumber = orderNumber;
    item.name = found.item.name;
    item.receiptText = found.item.name;
    item.code = code;
    item.stockId = found.item.stockId;
    item.price = (!price.isZero() || forcePrice) ? price : found.item.price;
    item.quantity = Decimal::fromInt(1);
    item.total = item.price;
    item.averageCost = found.item.averageCost;
    item.stand = found.item.stand;
    return item;
}

std::optional<TBonItem> TBon::addByCode(int code, const Decimal& price) {
    auto item = newItem(code, price, false);
    if (!item)
        return std::nullopt;
    item->quantity = quantity;
    item->total = lineTotal(quantity, item->price);
    lines.push_back(*item);
    if (!voidMode) {
        // The summary takes the bill's quantity too, so that a void rung before the summary is
        // rebuilt sees how much of the code is on the bill.
        const int s = findSummary(code, item->price);
        if (s >= 0)
            setQuantity(summary[static_cast<std::size_t>(s)], summary[static_cast<std::size_t>(s)].quantity + quantity);
        else
            summary.push_back(*item);
    }
    recalculate();
    return item;
}

int TBon::findLine(int code, Decimal price) {
    if (price <= Decimal()) {
        const LookUp found = m_catalog.lookUpCode(code);
        if (found.result == LookUpFound)
            price = found.item.price;
    }
    // A voided line records a void; it is never the line a sale or another void adds to.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].code == code && lines[i].orderNumber == orderNumber && !lines[i].voided &&
            (price.isZero() || samePrice(lines[i].price, price)))
            return static_cast<int>(i);
    return -1;
}

int TBon::findSummary(int code, Decimal price) {
    if (price <= Decimal()) {
        const LookUp found = m_catalog.lookUpCode(code);
        if (found.result == LookUpFound)
            price = found.item.price.rounded(2);
    }
    for (std::size_t i = 0; i < summary.size(); ++i)
        if (summary[i].code == code && (price.isZero() || samePrice(summary[i].price, price)))
            return static_cast<int>(i);
    return -1;
}

void TBon::setQuantity(TBonItem& item, const Decimal& q) {
    item.quantity = q;
    item.total = lineTotal(q, item.price);
    recalculate();
    lastError = LookUpFound;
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
    const LookUp menuLine = m_catalog.lookUpStock(stockId);
    if (menuLine.result != LookUpFound) {
        lastError = LookUpMissing;
        return false;
    }
    // The line is rung again by its code: a menu line disabled since, or one whose code no longer
    // reads back as a four-digit code, is left out.
    auto item = newItem(menuLine.item.code, price, false);
    if (!item)
        return false;
    item->orderNumber = storedOrder;
    item->stored = true;
    item->quantity = q;
    if (!price.isZero())
        item->price = price;
    item->total = lineTotal(q, item->price);
    lines.push_back(*item);
    recalculate();
    const int s = findSummary(item->code, price);
    if (s >= 0) {
        auto& existing = summary[static_cast<std::size_t>(s)];
        existing.quantity += q;
        existing.total = lineTotal(existing.quantity, existing.price);
        if (existing.quantity <= Decimal())
            summary.erase(summary.begin() + s);
    } else {
        summary.push_back(*item);
    }
    return true;
}

Decimal TBon::applyDiscount(const Decimal& percent) {
    const Decimal before = total;
    auto discount = [&](TBonItem& item) {
        item.price = (item.price - Decimal::percentOf(item.price, percent, common::MoneyScale)).rounded(common::MoneyScale);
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

void TBon::applyCard(const std::string& number) {
    if (number == cardNumber)
        return;
    cardNumber = number;
    const auto card = m_catalog.clientCard(number);
    if (!card)
        return;
    cardDiscount = card->discount;
    cardHolder = card->holder;
    cardApplied = true;
}

void TBon::rebuildSummary() {
    summary.clear();
    for (const auto& line : lines) {
        const int s = findSummary(line.code, line.price);
        if (s >= 0) {
            auto& existing = summary[static_cast<std::size_t>(s)];
            existing.quantity += line.quantity;
            existing.total = lineTotal(existing.quantity, existing.price);
            if (existing.quantity <= Decimal())
                summary.erase(summary.begin() + s);
            continue;
        }
        auto item = newItem(line.code, line.price, true);
        if (!item) // the menu line is gone: keep what the bill already knows of it
            item = line;
        item->orderNumber = line.orderNumber;
        item->quantity = line.quantity;
        item->discountPercent = line.discountPercent;
        item->total = lineTotal(line.quantity, item->price);
        item->voided = false;
        summary.push_back(*item);
    }
    // A code voided before any sale of it leaves a summary item of no or negative quantity.
    std::erase_if(summary, [](const TBonItem& i) { return i.quantity <= Decimal(); });
}

std::vector<TBonItem> TBon::takeVoids() {
    std::vector<TBonItem> voids;
    auto isVoid = [](const TBonItem& l) { return l.voided && !l.stored; };
    for (const auto& l : lines)
        if (isVoid(l))
            voids.push_back(l);
    std::erase_if(lines, isVoid);
    recalculate();
    return voids;
}

int TBon::currentOrderCount() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const TBonItem& l) { return l.orderNumber == orderNumber && !l.stored; }));
}

void TBon::empty() {
    lines.clear();
    summary.clear();
    voidMode = false;
    quantityPending = false;
    pricePending = false;
    fiscal = false;
    quantity = Decimal::fromInt(1);
    total = Decimal();
    discountPercent = Decimal();
    discountAmount = Decimal();
    cardApplied = false;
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
    lastError = LookUpFound;
}

Decimal TBon::serviceAmount(bool operatorServiceAllowed) const {
    if (!service || !operatorServiceAllowed)
        return Decimal();
    return Decimal::percentOf(total, serviceRate, common::MoneyScale);
}

} // namespace velmora::pos
