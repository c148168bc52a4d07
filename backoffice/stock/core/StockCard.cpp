/*
 * Holds one row of TBL_STOKI while it is edited. stockCardDef describes the editable fields and
 * the read-only status figures, and StockCard keeps three maps keyed by column name: the row as
 * loaded, the values being edited and the status. open or openNew must come first. setText and
 * setId change only the edited values, keeping the sale price and the mark-up in step. save then
 * completes or checks the PLU, stamps the fixed columns, inserts or updates the row, and reloads
 * it. Typed text and stored values are converted through MasterTable::parse and
 * MasterTable::format against each field's definition.
 */
#include "backoffice/stock/core/StockCard.h"

#include "backoffice/base/core/PluCompletion.h"
#include "db/Error.h"
#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

using common::Decimal;
using Kind = MasterField::Kind;

// The range of each number typed on the card: what fits its column with room to calculate sums of them;
// quantities and prices are never negative, the opening balance and the mark-up may be.
struct NumberRule {
    const char* column;
    const char* lowest;
    const char* highest;
};

constexpr const char* LargestAmount = "999999999";
constexpr const char* NegativeAmount = "-999999999";

// Columns not listed here, such as the status figures, get no limits from number().
constexpr NumberRule numberRules[] = {
    {"FLD_BQUAN", NegativeAmount, LargestAmount},
    {"FLD_BSUMA", NegativeAmount, LargestAmount},
    {"FLD_DOST_MIN", "0", LargestAmount},
    {"FLD_DOST_MAX", "0", LargestAmount},
    {"FLD_DOST_REQUEST", "0", LargestAmount},
    {"FLD_DOST_PR", "0", LargestAmount},
    {"FLD_NADC", "-99999", "99999"},
    {"FLD_SELL_PR", "0", LargestAmount},
    {"FLD_MAX_DSC", "0", "100"},
};

MasterField number(const char* column, const char* caption, int decimals) {
    MasterField field{.name = column, .caption = caption, .kind = Kind::Decimal, .decimals = decimals};
    // The loop looks at every rule; the columns are distinct, so at most one matches. For example,
    // number("FLD_NADC", ...) gets the range -99999 to 99999.
    for (const NumberRule& rule : numberRules)
        if (field.name == rule.column) {
            field.lowest = rule.lowest;
            field.highest = rule.highest;
        }
    return field;
}

MasterField listId(const char* column, const char* caption) {
    // -1 is the same value that openNew and its firstId use when no list entry is chosen.
    return {.name = column, .caption = caption, .kind = Kind::Integer, .initial = db::Value(-1)};
}

const char* const pluColumn = "FLD_PLU";

} // namespace

Decimal salePriceFor(const Decimal& deliveryPrice, const Decimal& markup) {
    // Example: a delivery price of 12.345 with a 25% mark-up adds 3.08625, which gives 15.43125
    // and is rounded to 15.43.
    return (deliveryPrice + Decimal::percentOf(deliveryPrice, markup, 6)).rounded(2);
}

Decimal markupFor(const Decimal& salePrice, const Decimal& deliveryPrice) {
    // A sale price that is not above zero, or a zero delivery price, gives 0.00 instead of
    // dividing by zero.
    if (!(salePrice > Decimal()) || deliveryPrice.isZero()) return Decimal::fromUnits(0, 2);
    // Example: 15.43 × 100 / 12.345 = 124.989874 (to six places); minus 100 gives 24.989874, which
    // rounds to 24.99.
    return (Decimal::divide(salePrice * Decimal::fromInt(100), deliveryPrice, 6) - Decimal::fromInt(100))
        .rounded(2);
}

const MasterTableDef& stockCardDef() {
    // Built once, on the first call; field() and shown() look up columns in this one definition.
    static const MasterTableDef def{
        .table = "TBL_STOKI",
        .title = "Стоки",
        .editorCaption = "Картон на стока",
        .fields =
            {
                {pluColumn, "Код", Kind::Text, 8},
                {"FLD_NAME", "Наименование", Kind::Text, 64},
                listId("FLD_GROUP", "Група"),
                listId("FLD_SUBGROUP", "Подгрупа"),
                listId("FLD_TRMARK", "Търговска марка"),
                listId("FLD_DESCRIPT", "Описание"),
                listId("FLD_MEASURE", "Мерки"),
                listId("FLD_STAND", "Щанд"),
                number("FLD_BQUAN", "Начално количество", 3),
                number("FLD_BSUMA", "Начална стойност", 3),
                number("FLD_DOST_MIN", "Мин", 3),
                number("FLD_DOST_MAX", "Максимално", 3),
                number("FLD_DOST_REQUEST", "Заявка", 3),
                number("FLD_DOST_PR", "Доставна цена", 3),
                number("FLD_NADC", "%", 2),
                number("FLD_SELL_PR", "Пр.цена", 2),
                number("FLD_MAX_DSC", "Max отстъпка", 2),
                {"FLD_RECIPE", "", Kind::Integer},
                {"FLD_RECIPE_END", "", Kind::Integer},
                {"FLD_EDIT_DATA", "", Kind::Date},
                {"FLD_USER", "", Kind::Integer},
            },
        .status =
            {
                number("FLD_QUAN", "Налично", 3),
                number("FLD_DQUAN", "Доставки", 3),
                number("FLD_SQUAN", "Продажби", 3),
                number("FLD_RQUAN", "Ревизия", 3),
                number("FLD_SCRQUAN", "Брак", 3),
                number("FLD_AVR_PRICE", "Средна цена", 3),
            },
    };
    return def;
}

StockCard::StockCard(db::Transaction& tr, int pluLength, int userId)
    : m_tr(tr), m_pluLength(pluLength), m_userId(userId), m_table(tr, stockCardDef()) {}

void StockCard::open(int id) {
    // m_loaded stays as read, and save gives it to update as the version being edited. m_loadedPlu
    // lets save skip the duplicate check when the code is unchanged.
    m_loaded = m_table.load(id);
    m_values = m_loaded;
    m_status = m_table.loadStatus(id);
    m_id = id;
    m_loadedPlu = m_values[pluColumn].asString();
}

void StockCard::openNew() {
    // An id of 0 is what a new card carries until save stores it.
    m_id = 0;
    m_loaded.clear();
    m_loadedPlu.clear();
    m_values = m_table.blank();
    for (const char* column : {"FLD_GROUP", "FLD_SUBGROUP", "FLD_TRMARK", "FLD_DESCRIPT"})
        m_values[column] = -1;
    const auto firstId = [&](const char* sql) {
        const auto row = db::query01(m_tr, sql);
        return row ? row->get<std::int32_t>("FLD_ID") : -1;
    };
    m_values["FLD_MEASURE"] =
        firstId("select first 1 FLD_ID from TBL_MERKI where FLD_TYPE = 0 order by FLD_ID");
    m_values["FLD_STAND"] = firstId("select first 1 FLD_ID from TBL_STANDS order by FLD_ID");
    m_status = {};
    // Every status figure is set to zero, so shown() can read any of them on a card not yet
    // stored.
    for (const MasterField& status : stockCardDef().status)
        m_status[status.name] = Decimal();
}

const MasterField& StockCard::field(const std::string& column) const {
    for (const MasterField& f : stockCardDef().fields)
        if (f.name == column) return f;
    throw std::logic_error("the stock card has no field " + column);
}

const db::Value& StockCard::value(const std::string& column) const {
    return m_values.at(column);
}

std::string StockCard::text(const std::string& column) const {
    return MasterTable::format(field(column), m_values.at(column));
}

std::string StockCard::shown(const std::string& column) const {
    // A new card has no average price yet, so it shows the typed delivery price instead.
    if (column == "FLD_AVR_PRICE" && isNew()) return text("FLD_DOST_PR");
    for (const MasterField& f : stockCardDef().status)
        if (f.name == column) return MasterTable::format(f, m_status.at(column));
    throw std::logic_error("the stock card shows no " + column);
}

void StockCard::setText(const std::string& column, const std::string& typed) {
    const MasterField& f = field(column);
    // Only digits and spaces pass; an empty code also passes here and is handled by save.
    if (column == pluColumn && typed.find_first_not_of("0123456789 ") != std::string::npos)
        throw SaveRefused("„Код“: само цифри.");
    if (f.kind != Kind::Decimal) {
        m_values[column] = MasterTable::parse(f, typed);
        return;
    }
    const Decimal value = MasterTable::parse(f, typed).asDecimal();
    // The sale price taken again as it shows changes nothing: the one shown for a typed mark-up would
    // otherwise give back a mark-up rounded from it (25 -> 15.43 -> 24.99).
    if (column == "FLD_SELL_PR" && !m_values[column].isNull() && m_values[column].asDecimal() == value) return;
    m_values[column] = value;
    const Decimal delivery = m_values["FLD_DOST_PR"].asDecimal();
    // A new mark-up or maximum discount recomputes the sale price from the delivery price; a new
    // sale price recomputes the mark-up. A new delivery price leaves both as they are.
    if (column == "FLD_NADC" || column == "FLD_MAX_DSC")
        m_values["FLD_SELL_PR"] = salePriceFor(delivery, m_values["FLD_NADC"].asDecimal());
    else if (column == "FLD_SELL_PR")
        m_values["FLD_NADC"] = markupFor(value, delivery);
}

void StockCard::setId(const std::string& column, int id) {
    // Allowed only on integer fields: the list columns and the hidden integer columns.
    if (field(column).kind != Kind::Integer) throw std::logic_error(column + " is not a list");
    m_values[column] = id;
}

void StockCard::save() {
    std::string plu = m_values[pluColumn].asString();
    // Trailing spaces are trimmed. A code of only spaces gives npos + 1 = 0, so the whole string
    // is erased and it goes to completion as an empty code.
    plu.erase(plu.find_last_not_of(' ') + 1);
    const PluScope everyItem{"TBL_STOKI", "", {}};
    if (static_cast<int>(plu.size()) < m_pluLength) {
        try {
            // A code shorter than the set length is completed (e.g. "123" when the length is 6),
            // and a completion that cannot fit becomes a SaveRefused.
            plu = completePlu(m_tr, everyItem, plu, m_pluLength);
        } catch (const std::length_error& e) {
            throw SaveRefused(e.what());
        }
    } else if ((isNew() || plu != m_loadedPlu) && pluTaken(m_tr, everyItem, plu, true, m_id)) {
        throw SaveRefused("Съществуващ код");
    }

    MasterRecord edited = m_values;
    edited[pluColumn] = plu;
    // Every save writes the recipe columns as 0 and stamps the date and the user.
    edited["FLD_RECIPE"] = 0;
    edited["FLD_RECIPE_END"] = 0;
    edited["FLD_EDIT_DATA"] = common::Date::today();
    edited["FLD_USER"] = m_userId;
    if (isNew()) {
        // Reloading the stored row refreshes m_loaded, the status figures and the PLU, so the next
        // save updates instead of inserting again.
        open(insertNew(edited));
        return;
    }
    // A desk's sale holds the row until it commits, and the update then meets that newer version: the
    // table's update runs again on it. Only the running columns changed, which the card neither writes nor
    // checks.
    m_table.update(m_id, m_loaded, edited);
    open(m_id);
}

void StockCard::discard() {
    UnitOfWork(m_tr).discard();
}

// Goods and recipes share one numbering, taken from STOKI_ID_GEN as the item is stored.
int StockCard::insertNew(const MasterRecord& edited) {
    MasterRecord columns = edited;
    // FLD_DATA and FLD_BASE are written only when the row is first inserted.
    columns["FLD_DATA"] = common::Date::today();
    columns["FLD_BASE"] = 1;
    std::string names = "FLD_ID";
    std::string marks = "?";
    // The id slot is filled only inside write, so the generator value is taken in the same unit of
    // work as the insert. Names, marks and params are built in the same loop, so they stay
    // aligned.
    std::vector<db::Value> params{0};
    for (const auto& [name, value] : columns) {
        names += ", " + name;
        marks += ", ?";
        params.push_back(value);
    }
    return UnitOfWork(m_tr).write([&] {
        const int id = static_cast<int>(db::nextValue(m_tr, "STOKI_ID_GEN"));
        params[0] = id;
        db::Statement insert(m_tr, "insert into TBL_STOKI (" + names + ") values (" + marks + ")");
        insert.executeWith(params);
        return id;
    });
}

} // namespace velmora::backoffice
