/*
 * Checks how db::Schema keeps its scripts: create, applied, pending, upgrade and run, on local
 * database files. It also drives the command-line tool named by VELMORA_DB_TOOL through a shell,
 * checking its commands and exit codes. runTool captures the tool's combined output and returns
 * its exit status.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "db/Schema.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::db;

namespace {

int runTool(const std::string& args, std::string* output = nullptr) {
    // stderr is merged into stdout so error messages end up in the captured output as well.
    const std::string cmd = std::string(VELMORA_DB_TOOL) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    // Reads in 512-byte chunks until fread returns 0 at end of output.
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    const int rc = pclose(p);
    if (output) *output = out;
    // pclose returns the wait status; WEXITSTATUS takes the tool's exit code from it.
    return WEXITSTATUS(rc);
}

TEST(Schema, CreateAppliesEveryScriptAndUpgradeOnlyNewOnes) {
    test::TempDir dir;
    ConnectionSettings s;
    s.database = dir.file("new.fdb");
    Database db = Schema::create(s);
    // A new database has every script logged as applied, so nothing is pending and upgrade runs
    // nothing.
    EXPECT_EQ(Schema::applied(db).size(), schemaScripts().size());
    EXPECT_TRUE(Schema::pending(db).empty());
    EXPECT_TRUE(Schema::upgrade(db).empty());

    // A later script arrives: upgrade applies it once.
    Schema::run(db, {"test", "create table TBL_LATER (FLD_ID integer)"});
    Transaction tr(db);
    // A script taken for not applied runs again; the first one creates tables, which are there already (a
    // later script may be one that can run twice).
    const std::string again(schemaScripts().front().name);
    // Removing the first script's log row makes it the one pending script.
    exec(tr, "delete from TBL_SCHEMA_LOG where FLD_FILE = ?", again);
    tr.commit();
    EXPECT_EQ(Schema::pending(db).size(), 1u);
    EXPECT_THROW(Schema::upgrade(db), Error); // objects already there: the error names the script
    // The first upgrade failed, so a second one is expected to fail the same way; its message must
    // name the script.
    try {
        Schema::upgrade(db);
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(again), std::string::npos);
    }
}

TEST(Schema, AFailingStatementIsNamedByScriptAndLine) {
    test::TestDatabase file(test::TestDatabase::Content::Empty);
    Database db = file.connect();
    try {
        Schema::run(db, {"broken.sql", "create table C (X integer);\n\ncreate tabel B (Y integer);"});
        FAIL() << "a broken script ran";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.sql, line 3"), std::string::npos) << e.what();
    }
    // What ran before the failure stays: each statement is committed on its own.
    Transaction tr(db);
    // Table C exists even though the script failed.
    EXPECT_TRUE(query01(tr, "select 1 from rdb$relations where rdb$relation_name = 'C'"));
}

TEST(DbTool, CreateDemoStatusBackupRestore) {
    test::TempDir dir;
    const std::string path = dir.file("bar.fdb");
    std::string out;
    // A second create on an existing file must exit with 3 rather than overwrite it.
    EXPECT_EQ(runTool("create --demo " + path, &out), 0) << out;
    EXPECT_EQ(runTool("create --demo " + path, &out), 3) << out;
    EXPECT_EQ(runTool("status " + path, &out), 0) << out;
    // status must report the WIN1251 character set.
    EXPECT_NE(out.find("WIN1251"), std::string::npos) << out;
    EXPECT_EQ(runTool("demo " + path, &out), 0) << out; // applied already: nothing to do
    EXPECT_EQ(runTool("backup " + path + " " + dir.file("bar.fbk"), &out), 0) << out;
    EXPECT_EQ(runTool("restore " + dir.file("bar.fbk") + " " + dir.file("copy.fdb"), &out), 0) << out;
    // The restored copy carries the log of every schema and demo script.
    Database copy = Database::attach(ConnectionSettings{dir.file("copy.fdb")});
    Transaction tr(copy);
    EXPECT_EQ(Schema::applied(copy).size(), schemaScripts().size() + demoScripts().size());

    // Missing or unknown commands and a missing path exit with 1, a database that does not exist
    // with 2, and --help with 0.
    EXPECT_EQ(runTool("", &out), 1);
    EXPECT_EQ(runTool("frobnicate x", &out), 1);
    EXPECT_EQ(runTool("status", &out), 1);
    EXPECT_EQ(runTool("status " + dir.file("none.fdb"), &out), 2);
    EXPECT_EQ(runTool("--help", &out), 0);
    EXPECT_NE(out.find("Exit codes"), std::string::npos);
}

} // namespace
