/*
 * Pure functions used by the stock document editor. stateOfStatus maps a stored status to a state,
 * and actionsFor maps that state to the controls it enables. paddedCode turns a typed code into
 * the code it is looked up by. The VAT functions derive one price from another through vatFactor.
 * totalsOf and paymentFor fill the footer and the payment from the lines' sum.
 */
#include "backoffice/documents/core/Calculations.h"

#include <cctype>

namespace velmora::backoffice::documents {

DocState stateOfStatus(int status) {
    switch (status) {
    case 0:
        return DocState::Posted;
    case 2:
        return DocState::Open;
    default:
        return DocState::Annulled;
    }
}

Actions actionsFor(DocState state, bool dataChange) {
    Actions a;
    switch (state) {
    case DocState::New:
        // Importing lines is allowed only for a new document.
        a.editable = a.save = a.vendor = a.date = a.importLines = true;
        break;
    case DocState::Annulled:
        a.editable = a.save = a.vendor = true;
        // An annulled document may be corrected and saved again; its date may change only with
        // DataChange.
        a.date = dataChange;
        break;
    case DocState::Open:
        a.editable = a.save = true;
        break;
    case DocState::Posted:
        // A posted document allows no editing, only annulment and printing.
        a.annul = a.print = true;
        break;
    }
    return a;
}

std::optional<std::string> paddedCode(std::string_view typed, int pluLength) {
    std::size_t begin = 0, end = typed.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(typed[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(typed[end - 1])))
        --end;
    std::string digits;
    for (std::size_t i = begin; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(typed[i]))) return std::nullopt;
        // Leading zeros are dropped so that every code pads the same way: "0512", 6 → "512" →
        // "000512"; a code longer than pluLength is kept whole.
        if (!digits.empty() || typed[i] != '0') digits += typed[i];
    }
    // "000" leaves no digits and so reads as 0.
    if (digits.empty()) return std::nullopt; // empty or 0
    if (static_cast<int>(digits.size()) < pluLength)
        digits.insert(0, static_cast<std::size_t>(pluLength) - digits.size(), '0');
    return digits;
}

Decimal vatFactor(const Decimal& rate) {
    // Rate 20 → 1 + 0.2 = 1.2; the quotient keeps MaxScale - 2 decimals before it is added.
    return Decimal::fromInt(1) + Decimal::divide(rate, Decimal::fromInt(100), Decimal::MaxScale - 2);
}

Decimal priceWithoutVat(const Decimal& priceWithVat, const Decimal& rate) {
    // 12 with rate 20 → 12 / 1.2 = 10 at PriceScale decimals.
    return Decimal::divide(priceWithVat, vatFactor(rate), PriceScale);
}

Decimal priceWithVat(const Decimal& priceWithoutVat, const Decimal& rate) {
    return (priceWithoutVat * vatFactor(rate)).rounded(PriceScale);
}

Decimal vatOf(const Decimal& priceWithoutVat, const Decimal& rate) {
    return Decimal::percentOf(priceWithoutVat, rate, PriceScale);
}

Totals totalsOf(const Decimal& linesSum, bool withVat, const Decimal& rate) {
    Totals t;
    // DDS is taken from the rounded SUMA, so TOTAL is exactly SUMA + DDS at the stored scale: SUMA
    // 100 at rate 20 → DDS 20, TOTAL 120.
    t.suma = linesSum.rounded(StoredScale);
    t.dds = withVat ? Decimal::percentOf(t.suma, rate, StoredScale) : Decimal::fromUnits(0, StoredScale);
    t.total = t.suma + t.dds;
    return t;
}

Payment paymentFor(PayType type, const Decimal& total, std::optional<Decimal> typed) {
    Payment p;
    p.type = type;
    if (type == PayType::Cash) {
        p.sum = total;
        p.paid = true;
        p.sumEditable = false;
    } else {
        // A payment type other than cash keeps the typed sum, or starts at zero when nothing was
        // typed.
        p.sum = typed.value_or(Decimal::fromUnits(0, StoredScale));
        p.paid = false;
        p.sumEditable = true;
    }
    return p;
}

} // namespace velmora::backoffice::documents
