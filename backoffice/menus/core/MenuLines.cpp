/*
 * Loads, checks and writes single lines of one menu in TBL_MENU_ITEMS, and builds the list filter
 * and the linked-stock lookup the editor and list use. MenuLineEdit reads the row once through a
 * MasterTable built on a menu-scoped field set and copies it into public fields the dialog
 * changes. save() checks the name, price and code, completing a short code among this menu's codes
 * only, then updates against the loaded row or inserts. It reloads the row afterwards, so a second
 * save compares against what was just written. deleteMenuLine needs only the table and scope to
 * remove a row.
 */
#include "backoffice/menus/core/MenuLines.h"

#include <algorithm>
#include <stdexcept>

#include <QString>

#include "backoffice/base/core/PluCompletion.h"
#include "common/DateTime.h"
#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

using Kind = MasterField::Kind;

// What the editor writes of a line, keyed within its menu; the change stamps are part of the row as
// loaded, so a save by another session in between is seen.
MasterTableDef lineDef(int menuId, int pluLength) {
    MasterTableDef def;
    def.table = "TBL_MENU_ITEMS";
    def.title = "Меню";
    def.editorCaption = "Меню";
    def.fields = {
        {.name = "FLD_PLU", .caption = "Код", .kind = Kind::Text, .maxLength = pluLength},
        {.name = "FLD_NAME",
         .caption = "Наименование",
         .kind = Kind::Text,
         .maxLength = MenuLineEdit::NameLength},
        {.name = "FLD_SELL_PR1", .caption = "Цена", .kind = Kind::Decimal},
        {.name = "FLD_STOCK_ID", .caption = "Стока / Рецепта", .kind = Kind::Integer},
        {.name = "FLD_STAND", .caption = "Щанд", .kind = Kind::Integer},
        {.name = "FLD_GROUP", .caption = "Група", .kind = Kind::Integer},
        {.name = "FLD_DISABLE", .caption = "Забранена", .kind = Kind::Flag},
        {.name = "FLD_DATA_EDIT", .caption = "Променена", .kind = Kind::Date},
        {.name = "FLD_TIME_EDIT", .caption = "Час", .kind = Kind::Text}, // a time: only compared, never typed
        {.name = "FLD_USER", .caption = "Потребител", .kind = Kind::Integer},
    };
    // The menu number is given as scope, not among the edited fields, so no field here can move a
    // line to another menu.
    def.scope = {{"FLD_MENU_ID", menuId}};
    return def;
}

PluScope menuScope(int menuId) {
    // Handed to code completion and the taken-code check so codes are compared only among this
    // menu's lines.
    return {"TBL_MENU_ITEMS", "FLD_MENU_ID = ?", {menuId}};
}

} // namespace

db::SqlFilter MenuLineFilter::conditions() const {
    // The menu condition is always added; then the code as a prefix, and the name as a prefix or a
    // substring. Example: plu "30", name "ca", nameAnywhere off gives the menu, FLD_PLU starting
    // with "30" and FLD_NAME starting with "ca".
    db::SqlFilter filter;
    filter.add("FLD_MENU_ID = ?", {menuId});
    filter.addStartsWith("FLD_PLU", plu);
    if (nameAnywhere)
        filter.addContains("FLD_NAME", name);
    else
        filter.addStartsWith("FLD_NAME", name);
    return filter;
}

std::optional<LinkedStock> linkedStock(db::Transaction& tr, int stockId) {
    // stockId 0 means the line sells no item: no query is run. A missing row also gives nothing.
    if (stockId == 0) return std::nullopt;
    const auto row = db::query01(
        tr, "select FLD_PLU, FLD_NAME, FLD_DOST_PR, FLD_SELL_PR, FLD_STAND from TBL_STOKI where FLD_ID = ?",
        stockId);
    if (!row) return std::nullopt;
    return LinkedStock{row->get<std::string>("FLD_PLU"), row->get<std::string>("FLD_NAME"),
                       row->get<common::Decimal>("FLD_DOST_PR"), row->get<common::Decimal>("FLD_SELL_PR"),
                       row->isNull("FLD_STAND") ? -1 : row->get<int>("FLD_STAND")};
}

MenuLineEdit::MenuLineEdit(db::Transaction& tr, int menuId, std::optional<int> lineId, int pluLength,
                           int userId)
    : m_tr(tr), m_menuId(menuId), m_lineId(lineId), m_pluLength(pluLength), m_userId(userId),
      m_def(lineDef(menuId, pluLength)), m_table(tr, m_def) {
    // A new line keeps the field defaults (stockId 0, stand -1, group 0), an empty m_loaded and no
    // linked item.
    if (!lineId) return;
    m_loaded = m_table.load(*lineId);
    plu = m_loaded["FLD_PLU"].asString();
    name = m_loaded["FLD_NAME"].asString();
    price = m_loaded["FLD_SELL_PR1"].asDecimal();
    stockId = static_cast<int>(m_loaded["FLD_STOCK_ID"].asInt64());
    stand = m_loaded["FLD_STAND"].isNull() ? -1 : static_cast<int>(m_loaded["FLD_STAND"].asInt64());
    group = static_cast<int>(m_loaded["FLD_GROUP"].asInt64());
    disabled = m_loaded["FLD_DISABLE"].asInt64() != 0;
    // Looked up fresh; when the item is gone, stockId keeps the stored number while linked() is
    // empty.
    m_linked = linkedStock(tr, stockId);
}

void MenuLineEdit::link(int id) {
    // The lookup replaces m_linked first; on a missing item the throw comes before stockId, stand
    // and price change, so they keep their old values while m_linked is empty.
    m_linked = linkedStock(m_tr, id);
    if (!m_linked) throw SaveRefused("Стоката е изтрита от друг потребител.");
    stockId = id;
    stand = m_linked->stand;
    price = m_linked->salePrice;
}

std::string MenuLineEdit::checkedPlu() {
    const std::string typed = QString::fromStdString(plu).trimmed().toStdString();
    // An empty string passes this test and then goes to completion like any short code.
    const bool digits = std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || static_cast<int>(typed.size()) > m_pluLength)
        throw SaveRefused("„Код“: само цифри, най-много " + std::to_string(m_pluLength) + ".");
    // An edited line whose code is as loaded keeps it as stored, without the taken check, so a
    // line never collides with itself.
    const bool unchanged = m_lineId && typed == m_loaded["FLD_PLU"].asString();
    if (unchanged) return typed;
    // Shorter than the full length: completed within the menu, e.g. "30" with length 4 becomes a
    // free "30xx". A length_error means no free code is left for that prefix.
    if (static_cast<int>(typed.size()) < m_pluLength) {
        try {
            return completePlu(m_tr, menuScope(m_menuId), typed, m_pluLength);
        } catch (const std::length_error&) {
            throw SaveRefused("Няма свободен код от " + std::to_string(m_pluLength) + " цифри за „" + typed +
                              "“.");
        }
    }
    // A full-length code is checked against this menu's lines, passing this line's number (0 for a
    // new line).
    if (pluTaken(m_tr, menuScope(m_menuId), typed, false, m_lineId.value_or(0)))
        throw SaveRefused("Съществуващ код");
    return typed;
}

int MenuLineEdit::save() {
    // Checks run in this order before anything is written: trimmed name length, price sign, then
    // the code; any refusal leaves the row untouched.
    const QString trimmedName = QString::fromStdString(name).trimmed();
    if (trimmedName.size() > NameLength)
        throw SaveRefused("„Наименование“: най-много " + std::to_string(NameLength) + " символа.");
    if (price.isNegative()) throw SaveRefused("„Цена“: не може да е отрицателна.");
    const std::string code = checkedPlu();
    // Date and time are taken once, so the edit stamps and, on insert, FLD_DATA and FLD_TIME carry
    // the same moment.
    const common::Date today = common::Date::today();
    const common::Time now = common::Time::now();
    MasterRecord values{{"FLD_PLU", code},
                        {"FLD_NAME", trimmedName.toStdString()},
                        {"FLD_SELL_PR1", price.rounded(2)},
                        {"FLD_STOCK_ID", stockId},
                        {"FLD_STAND", stand},
                        {"FLD_GROUP", group},
                        {"FLD_DISABLE", disabled ? 1 : 0},
                        {"FLD_DATA_EDIT", today},
                        {"FLD_TIME_EDIT", now},
                        {"FLD_USER", m_userId}};
    if (m_lineId) {
        // The loaded row is passed along so a change made by another session since loading is
        // detected rather than overwritten.
        m_table.update(*m_lineId, m_loaded, values);
    } else {
        // The new number is kept, so a later save on this object updates instead of inserting
        // again.
        m_lineId = m_table.insert(values, {{"FLD_DATA", today}, {"FLD_TIME", now}});
    }
    // The completed code goes back into plu, and the row is reloaded so the next save compares
    // against the row as written now.
    plu = code;
    m_loaded = m_table.load(*m_lineId);
    return *m_lineId;
}

void deleteMenuLine(db::Transaction& tr, int menuId, int lineId) {
    MasterTableDef def;
    def.table = "TBL_MENU_ITEMS";
    def.scope = {{"FLD_MENU_ID", menuId}};
    MasterTable(tr, def).remove(lineId, {});
}

} // namespace velmora::backoffice
