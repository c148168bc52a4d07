#include "db/Schema.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "db/Error.h"
#include "db/SqlScript.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace velmora::db {

namespace {

bool hasLog(Transaction& tr) {
    return query01(tr, "select 1 from rdb$relations where rdb$relation_name = 'TBL_SCHEMA_LOG'").has_value();
}

void ensureLog(Database& db) {
    Transaction tr(db);
    if (hasLog(tr))
        return;
    exec(tr, "create table TBL_SCHEMA_LOG ("
             " FLD_FILE varchar(64) not null primary key,"
             " FLD_APPLIED timestamp default current_timestamp not null)");
    tr.commit();
}

// Whether a statement changes the metadata, which later statements can use only once it is
// committed.
bool changesMetadata(const std::string& sql) {
    // Past blanks and comments, a statement that writes rows or a generator's value (which is no
    // part of any transaction).
    static const std::regex rowsOnly(R"(^(\s|/\*[\s\S]*?\*/|--[^\n]*\n)*(insert|update|delete|merge|execute|select|set)\b)",
                                     std::regex::icase);
    return !std::regex_search(sql, rowsOnly);
}

// Runs the statements of a script, committing after each one that changes the metadata (later
// statements use the objects that earlier ones create). Rows are written in one transaction: a
// row changed many times over in commits of their own keeps a version per commit, and the stock
// rows of the demo ended up stored in fragments, which every later update pays for.
void runStatements(Transaction& tr, const ScriptFile& script) {
    for (const SqlStatement& s : splitSqlScript(script.text)) {
        try {
            exec(tr, s.text);
            if (changesMetadata(s.text))
                tr.commitRetaining();
        } catch (const Error& e) {
            throw Error(std::string(script.name) + ", line " + std::to_string(s.line) + ": " + e.what(),
                        e.gdsCodes(), e.sqlCode());
        }
    }
}

} // namespace

void Schema::run(Database& db, const ScriptFile& script) {
    Transaction tr(db);
    runStatements(tr, script);
    tr.commit();
}

std::vector<std::string> Schema::applied(Database& db) {
    Transaction tr(db, TransactionKind::LookUp);
    if (!hasLog(tr))
        return {};
    Statement st(tr, "select FLD_FILE from TBL_SCHEMA_LOG order by FLD_FILE");
    st.open();
    std::vector<std::string> names;
    while (st.fetch())
        names.push_back(st.get<std::string>("FLD_FILE"));
    return names;
}

std::vector<std::string> Schema::pending(Database& db) {
    const auto done = applied(db);
    std::vector<std::string> names;
    for (const auto& s : schemaScripts())
        if (std::find(done.begin(), done.end(), s.name) == done.end())
            names.emplace_back(s.name);
    return names;
}

std::vector<std::string> Schema::applyMissing(Database& db, const std::vector<ScriptFile>& scripts,
                                              const std::string& prefix, const BeforeScript& beforeScript) {
    ensureLog(db);
    const auto done = applied(db);
    std::vector<std::string> names;
    for (const auto& script : scripts) {
        const std::string name = prefix + std::string(script.name);
        if (std::find(done.begin(), done.end(), name) != done.end())
            continue;
        if (beforeScript)
            beforeScript(name);
        Transaction tr(db);
        runStatements(tr, script);
        exec(tr, "insert into TBL_SCHEMA_LOG (FLD_FILE) values (?)", name);
        tr.commit();
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> Schema::upgrade(Database& db, const BeforeScript& beforeScript) {
    auto applied = applyMissing(db, schemaScripts(), "", beforeScript);
    refreshStatistics(db);
    return applied;
}

std::vector<std::string> Schema::addDemoData(Database& db, const BeforeScript& beforeScript) {
    auto applied = applyMissing(db, demoScripts(), "demo/", beforeScript);
    refreshStatistics(db);
    return applied;
}

void Schema::refreshStatistics(Database& db) {
    Transaction tr(db);
    std::vector<std::string> indexes;
    {
        Statement st(tr, "select trim(rdb$index_name) as NAME from rdb$indices "
                         "where coalesce(rdb$system_flag, 0) = 0");
        st.open();
        while (st.fetch())
            indexes.push_back(st.get<std::string>("NAME"));
    }
    // The names come from the catalogue itself.
    for (const auto& name : indexes)
        exec(tr, "set statistics index " + quotedIdentifier(name));
    tr.commit();
}

Database Schema::create(const ConnectionSettings& settings, const Database::CreateOptions& options,
                        const BeforeScript& beforeScript) {
    Database db = Database::create(settings, options);
    try {
        upgrade(db, beforeScript);
    } catch (...) {
        try {
            db.drop();
        } catch (...) {
            // The first error is the one worth reporting.
        }
        throw;
    }
    return db;
}

} // namespace velmora::db
