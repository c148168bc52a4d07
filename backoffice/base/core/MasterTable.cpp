/*
 * Carries out the shared editing of the nomenclature pages over one MasterTableDef. parse and
 * format convert between editor text and column values per field kind; blank, load and loadStatus
 * fill the editor. insert, update and remove first validate (counters, storable text, references)
 * and then run their statement inside committing, so a refusal raised by the def's keeps rule
 * undoes the change. update and remove add the page's scope and every loaded value to their
 * `where`, so a row that was changed or moved out of scope affects zero rows and becomes a
 * SaveConflict.
 */
#include "backoffice/base/core/MasterTable.h"

#include <QString>

#include <algorithm>

#include "backoffice/base/core/Counters.h"
#include "backoffice/base/core/StoredText.h"
#include "backoffice/base/core/TypedNumber.h"
#include "backoffice/base/core/UserRights.h"
#include "common/DateFormat.h"
#include "common/Password.h"
#include "common/Text.h"
#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

// A record naming a column the def lacks is a programming error, so this throws logic_error rather
// than a refusal shown to the user.
const MasterField& fieldNamed(const MasterTableDef& def, const std::string& name) {
    for (const MasterField& field : def.fields)
        if (field.name == name) return field;
    throw std::logic_error("no field " + name + " in " + def.table);
}

// How a date reads and is typed in the editors.
constexpr std::string_view DateText = common::DataFormatChoices[0];

// Counted in characters, not bytes: parse measures with utf8Length.
constexpr int ShortestPassword = 4;
const char* const PasswordTooShort = "Паролата е по малка от 4 символа";

bool isPassword(const MasterField& field) {
    return field.kind == MasterField::Kind::Password;
}

// Kept in a text column.
bool isTextual(const MasterField& field) {
    using Kind = MasterField::Kind;
    return field.kind == Kind::Text || field.kind == Kind::Entry || field.kind == Kind::Password ||
           field.kind == Kind::Rights || field.kind == Kind::Counter;
}

} // namespace

// A text WIN1251 cannot keep is refused naming its field, before any statement: the server would refuse
// the whole save without naming one.
void MasterTable::checkStorable(const MasterRecord& values) const {
    // Passwords are skipped because they are stored as a hash, not as typed; NULL values have no
    // text to check.
    for (const auto& [name, value] : values) {
        const MasterField& field = fieldNamed(m_def, name);
        if (!isTextual(field) || isPassword(field) || value.isNull()) continue;
        if (const auto unstorable = firstUnstorable(value.asString()))
            throw SaveRefused(unstorableText(field.caption, *unstorable));
    }
}

// For columns NAME and {field TOTAL, expression A*B} on table T this gives "select NAME, A*B as
// TOTAL, FLD_ID from T".
std::string MasterTable::listSelect(const MasterTableDef& def) {
    std::string sql = "select ";
    for (const MasterColumn& column : def.columns)
        sql += (column.expression.empty() ? column.field : column.expression + " as " + column.field) + ", ";
    return sql + "FLD_ID from " + def.table;
}

std::vector<std::string> MasterTable::counterNames() const {
    std::vector<std::string> names;
    for (const Counter& counter : listCounters(m_tr))
        names.push_back(counter.name);
    return names;
}

// With scope {FLD_TYPE: 0} this returns " and FLD_TYPE = ?" and appends 0; an empty scope adds
// nothing.
std::string MasterTable::inScope(std::vector<db::Value>& params) const {
    std::string where;
    for (const auto& [name, value] : m_def.scope) {
        where += " and " + name + " = ?";
        params.push_back(value);
    }
    return where;
}

// An empty name is allowed and means the field names no counter.
void MasterTable::checkCounters(const MasterRecord& values) const {
    for (const auto& [name, value] : values)
        if (fieldNamed(m_def, name).kind == MasterField::Kind::Counter && !value.asString().empty() &&
            !db::generatorExists(m_tr, value.asString()))
            throw SaveRefused("Брояч „" + value.asString() + "“ няма в базата данни.");
}

MasterRecord MasterTable::read(const std::vector<MasterField>& fields, int id) const {
    // A page without status fields reads nothing here, so loadStatus costs no query.
    if (fields.empty()) return {};
    // FLD_ID is always selected, so the select list is never empty, even when every field is a
    // password.
    std::string sql = "select FLD_ID";
    for (const MasterField& field : fields)
        if (!isPassword(field)) // never read back: the editor shows an empty box
            sql += ", " + field.name;
    std::vector<db::Value> params{id};
    const std::string scope = inScope(params);
    // The scope is part of the lookup, so a row that left the page's scope reads as deleted.
    const auto row =
        db::query01With(m_tr, sql + " from " + m_def.table + " where FLD_ID = ?" + scope, params);
    if (!row) throw SaveConflict("Записът е изтрит от друг потребител.");
    MasterRecord record;
    for (const MasterField& field : fields)
        record[field.name] = isPassword(field) ? db::Value("") : (*row)[field.name];
    return record;
}

MasterRecord MasterTable::load(int id) const {
    return read(m_def.fields, id);
}

MasterRecord MasterTable::loadStatus(int id) const {
    return read(m_def.status, id);
}

MasterRecord MasterTable::blank() const {
    MasterRecord record;
    for (const MasterField& field : m_def.fields) {
        // A field's own initial value wins; only a NULL one is replaced by the kind's default
        // below.
        db::Value& value = record[field.name] = field.initial;
        if (!value.isNull()) continue;
        if (field.kind == MasterField::Kind::Date)
            value = common::Date::today();
        else if (field.kind == MasterField::Kind::Entry)
            value = entries(field, record).front(); // the field it follows comes first
        else if (isTextual(field))
            value = "";
        else
            value = 0;
    }
    return record;
}

// Falls back to the first list when the followed field is missing or holds an index out of range:
// with two lists, index 3 or -1 gives list 0. at throws out_of_range when the field has no lists
// at all.
const std::vector<std::string>& MasterTable::entries(const MasterField& field, const MasterRecord& values) {
    const auto& lists = field.entriesByChoice;
    const auto followed = values.find(field.entriesFollow);
    const std::int64_t index = followed == values.end() ? 0 : followed->second.asInt64();
    return lists.at(index >= 0 && index < static_cast<std::int64_t>(lists.size()) ? index : 0);
}

// Returns 0, the first entry, when the record has no value for the field or its text is not in the
// current list.
int MasterTable::entryShown(const MasterField& field, const MasterRecord& values) {
    const auto& list = entries(field, values);
    const auto stored = values.find(field.name);
    for (std::size_t i = 0; stored != values.end() && i < list.size(); ++i)
        if (list[i] == stored->second.asString()) return static_cast<int>(i);
    return 0;
}

db::Value MasterTable::parse(const MasterField& field, const std::string& text) {
    const QString typed = QString::fromStdString(text).trimmed();
    switch (field.kind) {
    case MasterField::Kind::Text:
    // Text is kept as typed, blanks included; only the number and date kinds use the trimmed
    // `typed`.
    case MasterField::Kind::Entry: {
        QString kept = QString::fromStdString(text);
        // Capitals are applied before the checks, so the length and storability are those of what
        // is actually saved; maxLength counts QString's UTF-16 units.
        if (field.upperCase) kept = kept.toUpper();
        if (const auto unstorable = firstUnstorable(kept.toStdString()))
            throw SaveRefused(unstorableText(field.caption, *unstorable));
        if (field.maxLength > 0 && kept.size() > field.maxLength)
            throw SaveRefused("„" + field.caption + "“: най-много " + std::to_string(field.maxLength) +
                              " символа.");
        // An empty value fails digitsOnly too: "" is refused, "0042" is kept as text with its
        // leading zeros.
        if (field.digitsOnly && (kept.isEmpty() || !std::all_of(kept.begin(), kept.end(), [](QChar c) {
                                     return c >= u'0' && c <= u'9';
                                 })))
            throw SaveRefused("„" + field.caption + "“: само цифри.");
        return kept.toStdString();
    }
    case MasterField::Kind::Password: {
        // Blanks at the end are dropped, as the log-in drops them from what is typed there.
        const std::string plain = common::trimTrailing(text, ' ');
        // Only blanks, or nothing, means "keep the stored password"; insert refuses this empty
        // value for a new row.
        if (plain.empty()) return "";
        // For example, "abc  " trims to "abc", which is 3 characters, so it is refused.
        if (common::utf8Length(plain) < ShortestPassword) throw SaveRefused(PasswordTooShort);
        return common::hashPassword(plain);
    }
    case MasterField::Kind::Rights:
        // Decoding and re-encoding stores the grid in its canonical encoding, whatever form the
        // text arrived in.
        return UserRights::decode(text).encode();
    case MasterField::Kind::Counter:
        return common::trim(text);
    case MasterField::Kind::Integer:
    case MasterField::Kind::Flag:
    case MasterField::Kind::Choice: {
        bool ok = false;
        // An empty box reads as 0; "12a" fails toInt and is refused, and " 12 " is trimmed and
        // read as 12.
        const int value = typed.isEmpty() ? 0 : typed.toInt(&ok);
        if (!typed.isEmpty() && !ok) throw SaveRefused("„" + field.caption + "“: въведете цяло число.");
        return value;
    }
    case MasterField::Kind::Decimal:
        return readTypedNumber(field.caption, text, {field.decimals, field.lowest, field.highest});
    case MasterField::Kind::Date: {
        // An empty date is stored as NULL, and format shows NULL as "".
        if (typed.isEmpty()) return {};
        const auto date = common::parseDate(typed.toStdString(), DateText);
        if (!date)
            throw SaveRefused("„" + field.caption + "“: въведете дата (" + std::string(DateText) + ").");
        return *date;
    }
    }
    return {};
}

std::string MasterTable::format(const MasterField& field, const db::Value& value) {
    // A Decimal is shown with the field's own decimals, for example 2 giving "3.50".
    if (field.kind == MasterField::Kind::Decimal) return value.asDecimal().toString(field.decimals);
    if (isTextual(field)) return value.asString();
    if (field.kind == MasterField::Kind::Date)
        return value.isNull() ? "" : common::formatDate(DateText, value.asDate());
    return std::to_string(value.asInt64());
}

template <class Work> void MasterTable::committing(Work&& work) {
    UnitOfWork(m_tr).write([&] {
        work();
        // Running inside the same unit of work means a SaveRefused from keeps rolls back the
        // change it judged.
        if (m_def.keeps) m_def.keeps(m_tr); // the table as the change leaves it, before anyone else sees it
    });
}

// "is not distinct from" also matches NULL to NULL, where "=" would miss it. Loaded {FLD_NAME:
// "A", FLD_CODE: NULL} gives " and FLD_NAME is not distinct from ? and FLD_CODE is not distinct
// from ?" with "A" and NULL appended.
std::string MasterTable::asLoaded(const MasterRecord& loaded, std::vector<db::Value>& params) const {
    std::string where;
    for (const auto& [name, value] : loaded) {
        // The loaded password is "" and not the stored hash, so comparing it would never match.
        if (isPassword(fieldNamed(m_def, name))) // only the page's own columns go into the statement
            continue;
        where += " and " + name + " is not distinct from ?";
        params.push_back(value);
    }
    return where;
}

int MasterTable::insert(const MasterRecord& values, const MasterRecord& placed) {
    std::string columns = "FLD_ID";
    // FLD_ID goes in as 0; the id that counts is the one the statement returns.
    std::string marks = "0";
    std::vector<db::Value> params;
    // Placeholders and params are appended in the same order: insertedWith, then scope, then
    // placed, then the editor's values.
    for (const auto* fixed : {&m_def.insertedWith, &m_def.scope, &placed})
        for (const auto& [name, value] : *fixed) {
            columns += ", " + name;
            marks += ", ?";
            params.push_back(value);
        }
    for (const auto& [name, value] : values) {
        if (isPassword(fieldNamed(m_def, name)) && value.asString().empty())
            throw SaveRefused(PasswordTooShort);
        columns += ", " + name;
        marks += ", ?";
        params.push_back(value);
    }
    // Both checks run before committing, so a refused value writes nothing.
    checkCounters(values);
    checkStorable(values);
    int id = 0;
    committing([&] {
        db::Statement insert(m_tr, "insert into " + m_def.table + " (" + columns + ") values (" + marks +
                                       ") returning FLD_ID");
        insert.executeWith(params);
        id = insert.get<std::int32_t>("FLD_ID");
    });
    return id;
}

void MasterTable::update(int id, const MasterRecord& loaded, const MasterRecord& edited) {
    std::string sets;
    std::vector<db::Value> params;
    for (const auto& [name, value] : edited) {
        // Skipping an empty password leaves the stored hash in place, matching what read returned.
        if (isPassword(fieldNamed(m_def, name)) && value.asString().empty())
            continue; // nothing typed: the stored password stays
        sets += (sets.empty() ? "" : ", ") + name + " = ?";
        params.push_back(value);
    }
    // Nothing to set means no statement and no conflict check at all.
    if (sets.empty()) return;
    checkCounters(edited);
    checkStorable(edited);
    // The params run in placeholder order: the set values, then id, then scope, then the loaded
    // values.
    params.push_back(id);
    std::string where = " where FLD_ID = ?" + inScope(params);
    where += asLoaded(loaded, params);
    committing([&] {
        // A row held by a session still in flight (a desk's sale) is met as a newer version once that
        // commits: the update runs again on it, and still checks every value as loaded.
        const auto changed = UnitOfWork::retrying([&] {
            db::Statement update(m_tr, "update " + m_def.table + " set " + sets + where);
            update.executeWith(params);
            return update.rowsAffected();
        });
        // Zero rows means the id, the scope or some loaded value no longer matches, so another
        // session deleted the row, changed it or moved it out of scope.
        if (changed == 0)
            throw SaveConflict("Записът е променен или изтрит от друг потребител след като е отворен. "
                               "Нищо не е записано; отворете го отново.");
    });
}

void MasterTable::remove(int id, const MasterRecord& loaded) {
    // References are checked before the unit of work begins, so a refusal here leaves the
    // transaction untouched.
    for (const MasterReference& reference : m_def.references) {
        const auto used = db::query01(
            m_tr, "select first 1 1 as USED from " + reference.table + " where " + reference.column + " = ?",
            id);
        if (used)
            throw SaveRefused("Записът се използва от " + reference.what + " и не може да бъде изтрит.");
    }
    std::vector<db::Value> params{id};
    std::string where = " where FLD_ID = ?" + inScope(params);
    where += asLoaded(loaded, params);
    committing([&] {
        db::Statement remove(m_tr, "delete from " + m_def.table + where);
        remove.executeWith(params);
        // As in update, zero rows means the row was deleted or changed since it was loaded.
        if (remove.rowsAffected() == 0)
            throw SaveConflict("Записът е променен или изтрит от друг потребител. Нищо не е изтрито.");
    });
}

} // namespace velmora::backoffice
