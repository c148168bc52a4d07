/*
 * Reads and writes the rows of one table described by a MasterTableDef through the transaction
 * m_tr. load returns the record as read; update and remove then match the row by FLD_ID and by
 * every loaded value, so a row someone else changed in between is not touched and MasterConflict
 * is thrown. Each write runs inside committing, which commits or rolls back and keeps the
 * transaction open. Field names from records are checked against the definition before they enter
 * the SQL text.
 */
#include "backoffice/masterdata/core/MasterTable.h"

#include <QString>

#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

// Throws logic_error for a name the definition lacks, so a record cannot put an undeclared column
// into a statement.
const MasterField& fieldNamed(const MasterTableDef& def, const std::string& name) {
    for (const MasterField& field : def.fields)
        if (field.name == name)
            return field;
    throw std::logic_error("no field " + name + " in " + def.table);
}

} // namespace

// The list columns come in their order and FLD_ID last, e.g. the units page gives "select
// FLD_NAME, FLD_SNAME, FLD_ID from TBL_MERKI".
std::string MasterTable::listSelect() const {
    std::string sql = "select ";
    for (const MasterColumn& column : m_def.columns)
        sql += column.field + ", ";
    return sql + "FLD_ID from " + m_def.table;
}

MasterRecord MasterTable::load(int id) const {
    std::string sql = "select ";
    for (std::size_t i = 0; i < m_def.fields.size(); ++i)
        sql += (i ? ", " : "") + m_def.fields[i].name;
    const auto row = db::query01(m_tr, sql + " from " + m_def.table + " where FLD_ID = ?", id);
    // No row means the id no longer exists.
    if (!row)
        throw MasterConflict("Записът е изтрит от друг потребител.");
    MasterRecord record;
    for (const MasterField& field : m_def.fields)
        record[field.name] = (*row)[field.name];
    return record;
}

MasterRecord MasterTable::blank() const {
    MasterRecord record;
    for (const MasterField& field : m_def.fields)
        record[field.name] = field.kind == MasterField::Kind::Text ? db::Value("") : db::Value(0);
    return record;
}

db::Value MasterTable::parse(const MasterField& field, const std::string& text) {
    // The trimmed copy is used only for numbers; text keeps its blanks.
    const QString typed = QString::fromStdString(text).trimmed();
    switch (field.kind) {
    case MasterField::Kind::Text: {
        QString kept = QString::fromStdString(text);
        if (field.upperCase)
            kept = kept.toUpper();
        // The limit counts characters after upper-casing, e.g. maxLength 5 refuses "ABCDEF".
        if (field.maxLength > 0 && kept.size() > field.maxLength)
            throw MasterRefused("„" + field.caption + "“: най-много " + std::to_string(field.maxLength) + " символа.");
        return kept.toStdString();
    }
    case MasterField::Kind::Integer:
    case MasterField::Kind::Flag:
    case MasterField::Kind::Choice: {
        bool ok = false;
        // An empty entry is 0 rather than an error; Flag and Choice are parsed as whole numbers
        // too.
        const int value = typed.isEmpty() ? 0 : typed.toInt(&ok);
        if (!typed.isEmpty() && !ok)
            throw MasterRefused("„" + field.caption + "“: въведете цяло число.");
        return value;
    }
    case MasterField::Kind::Decimal: {
        if (typed.isEmpty())
            return common::Decimal::fromString("0");
        const auto value = common::Decimal::parse(typed.toStdString());
        if (!value)
            throw MasterRefused("„" + field.caption + "“: въведете число.");
        return *value;
    }
    }
    return {};
}

std::string MasterTable::format(const MasterField& field, const db::Value& value) {
    if (field.kind == MasterField::Kind::Decimal)
        return value.asDecimal().toString(field.decimals);
    if (field.kind == MasterField::Kind::Text)
        return value.asString();
    return std::to_string(value.asInt64());
}

template <class Work> void MasterTable::committing(Work&& work) {
    try {
        work();
        m_tr.commitRetaining();
    } catch (...) {
        // The exception is rethrown after the rollback, so the caller sees the failure.
        m_tr.rollbackRetaining();
        throw;
    }
}

std::string MasterTable::asLoaded(const MasterRecord& loaded, std::vector<db::Value>& params) const {
    std::string where;
    for (const auto& [name, value] : loaded) {
        fieldNamed(m_def, name); // only the page's own columns go into the statement
        where += " and " + name + " is not distinct from ?";
        params.push_back(value);
    }
    return where;
}

int MasterTable::insert(const MasterRecord& values) {
    std::string columns = "FLD_ID";
    // FLD_ID is sent as 0 and the id the row got is read back through "returning FLD_ID".
    std::string marks = "0";
    std::vector<db::Value> params;
    // The fixed values of a new row, such as a client card's FLD_TOTAL, are not editor fields, so
    // they skip the fieldNamed check.
    for (const auto& [name, value] : m_def.insertedWith) {
        columns += ", " + name;
        marks += ", ?";
        params.push_back(value);
    }
    for (const auto& [name, value] : values) {
        fieldNamed(m_def, name);
        columns += ", " + name;
        marks += ", ?";
        params.push_back(value);
    }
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
        fieldNamed(m_def, name);
        sets += (sets.empty() ? "" : ", ") + name + " = ?";
        params.push_back(value);
    }
    // Nothing edited means no statement is run and nothing is committed.
    if (sets.empty())
        return;
    // The parameter order follows the marks: the SET values, then FLD_ID, then the loaded values
    // asLoaded appends.
    params.push_back(id);
    const std::string where = " where FLD_ID = ?" + asLoaded(loaded, params);
    committing([&] {
        db::Statement update(m_tr, "update " + m_def.table + " set " + sets + where);
        update.executeWith(params);
        // No row affected means the row was deleted or one of its loaded values differs; throwing
        // inside committing rolls back.
        if (update.rowsAffected() == 0)
            throw MasterConflict("Записът е променен или изтрит от друг потребител след като е отворен. "
                                 "Нищо не е записано; отворете го отново.");
    });
}

void MasterTable::remove(int id, const MasterRecord& loaded) {
    // Each referencing table is probed for one row; the first table that uses the id refuses the
    // delete, e.g. a unit still named in TBL_STOKI.FLD_MEASURE.
    for (const MasterReference& reference : m_def.references) {
        const auto used = db::query01(m_tr, "select first 1 1 as USED from " + reference.table + " where " +
                                                reference.column + " = ?", id);
        if (used)
            throw MasterRefused("Записът се използва от " + reference.what + " и не може да бъде изтрит.");
    }
    std::vector<db::Value> params{id};
    const std::string where = " where FLD_ID = ?" + asLoaded(loaded, params);
    committing([&] {
        db::Statement remove(m_tr, "delete from " + m_def.table + where);
        remove.executeWith(params);
        if (remove.rowsAffected() == 0)
            throw MasterConflict("Записът е променен или изтрит от друг потребител. Нищо не е изтрито.");
    });
}

} // namespace velmora::backoffice
