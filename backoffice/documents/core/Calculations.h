#pragma once

// The arithmetic of stock documents: codes, VAT, totals, payment, package lines and TO, all on exact
// decimals. Prices are held with PriceScale decimals while a document is edited, so that converting them
// back and forth loses nothing; they are rounded to the column's three decimals when stored.
#include <optional>
#include <string>
#include <string_view>

#include "common/Decimal.h"

namespace velmora::backoffice::documents {

using common::Decimal;

inline constexpr int PriceScale = 6;
inline constexpr int StoredScale = common::MoneyScale;

// ---- states ----

enum class DocState { New, Posted, Annulled, Open };

// The state of a stored status (0 posted, 1 annulled, 2 open; anything else reads as annulled, so that a
// document in an unknown state can be corrected but not printed).
DocState stateOfStatus(int status);

// What the editor allows in a state.
struct Actions {
    bool editable = false;    // grid and header controls
    bool save = false;        // "Запис"
    bool annul = false;       // "Анулиране"
    bool print = false;       // "Печат"
    bool vendor = false;      // the vendor (client) button
    bool date = false;        // "От Дата"
    bool importLines = false; // "Импорт": a new document only
};
// `dataChange` is Delivery/DataChange of orvane.ini: the date of an annulled delivery may change.
Actions actionsFor(DocState state, bool dataChange);

// ---- codes ----

// The code a typed text is looked up by: its number zero-padded to `pluLength` digits ("0512", 6 →
// "000512"). None for an empty text, a text that is not a number, or 0: nothing is looked up.
std::optional<std::string> paddedCode(std::string_view typed, int pluLength);

// ---- VAT ----

// 1 + r/100.
Decimal vatFactor(const Decimal& rate);
// The price without VAT of a price that includes it, and the VAT of one unit of a price without VAT.
Decimal priceWithoutVat(const Decimal& priceWithVat, const Decimal& rate);
Decimal priceWithVat(const Decimal& priceWithoutVat, const Decimal& rate);
Decimal vatOf(const Decimal& priceWithoutVat, const Decimal& rate);

struct Totals {
    Decimal suma, dds, total; // "СУМА", "ДДС", "ОБЩО", at the money columns' scale
};
// SUMA = the lines' sum; DDS = r/100 × SUMA with VAT, else 0; TOTAL = SUMA + DDS.
Totals totalsOf(const Decimal& linesSum, bool withVat, const Decimal& rate);

// ---- payment ----

enum class PayType { Cash = 0, Transfer = 1, Deferred = 2 };

struct Payment {
    PayType type = PayType::Cash;
    Decimal sum;      // the pay sum shown
    bool paid = true; // "Платено"
    bool sumEditable = false;
};
// Cash: the sum is TOTAL, read-only, paid. Any other type: 0, editable, not paid. `typed` keeps what the
// user typed for a type that is not cash when the total changes.
Payment paymentFor(PayType type, const Decimal& total, std::optional<Decimal> typed = std::nullopt);

} // namespace velmora::backoffice::documents
