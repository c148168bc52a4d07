#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Database.h"

namespace velmora::db {

// A SQL script carried inside the program (the files of db/schema and db/demo).
struct ScriptFile {
    std::string_view name;
    std::string_view text;
};
const std::vector<ScriptFile>& schemaScripts();
const std::vector<ScriptFile>& demoScripts();

// Creates and upgrades the database from the schema scripts. Every applied script is recorded
// in TBL_SCHEMA_LOG, so an upgrade applies exactly the scripts a database has not seen yet, in
// the order of their names.
class Schema {
public:
    // Called with a script's name before the script is applied. It may throw to stop the work
    // between two scripts: a script is applied whole and recorded with its last statement.
    using BeforeScript = std::function<void(const std::string& name)>;

    // Creates the file and applies every schema script. Nothing is left behind on failure.
    static Database create(const ConnectionSettings& settings, const Database::CreateOptions& options = {},
                           const BeforeScript& beforeScript = {});
    // Applies the scripts not yet recorded; returns their names.
    static std::vector<std::string> upgrade(Database& db, const BeforeScript& beforeScript = {});
    static std::vector<std::string> applied(Database& db);
    static std::vector<std::string> pending(Database& db);
    // Loads the demo restaurant (its scripts are applied once, like the schema's, and recorded
    // as "demo/NAME").
    static std::vector<std::string> addDemoData(Database& db, const BeforeScript& beforeScript = {});

    // Recomputes the selectivity of every index, so that the optimizer plans look-ups on what
    // the tables hold now; velmora-db upgrade and demo run it.
    static void refreshStatistics(Database& db);

    // Runs one script, committing after each statement (later statements use the objects that
    // earlier ones create). An error names the script and the line of the failing statement.
    static void run(Database& db, const ScriptFile& script);

private:
    static std::vector<std::string> applyMissing(Database& db, const std::vector<ScriptFile>& scripts,
                                                 const std::string& prefix, const BeforeScript& beforeScript);
};

} // namespace velmora::db
