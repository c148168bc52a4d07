// The server's nightly backup and upgrade scripts, as velmora-server installs them, against a Firebird
// server of the test's own reached as host/port:path (the installed ones use localhost:).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>

#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Exit status of a shell command, or -1 when popen failed or the command did not exit normally;
// output holds standard output and standard error as they came.
struct Outcome {
    int status;
    std::string output;
};

// Runs a shell command line, standard error with standard output.
Outcome run(const std::string& command) {
    // Starts as -1 with no output, so a failed popen returns it unchanged.
    Outcome o{-1, {}};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return o;
    char buffer[4096];
    // Reads until fread returns 0 and appends each chunk by its count, so NUL bytes in the output
    // are kept.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        o.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    // A command ended by a signal also gives -1, the same as a failed popen.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

// Wrapping in single quotes keeps spaces and characters such as $ literal for the shell.
std::string shellWord(const std::string& s) {
    return "'" + s + "'";
}

class ServerScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = test::TestServer::unavailable()) GTEST_SKIP() << *why;
        m_server.emplace();
        m_database = m_server->database("orvane.gdb");
        m_ini = m_dir.file("database.ini");
        std::ofstream(m_ini) << "[Database]\nUser=SYSDBA\nPassword=" << test::TestServer::Password << "\n";
        fs::create_directories(m_dir.file("backups"));
        // Prefix of variable assignments, ending in a space, put before every command: the built
        // binaries come first on PATH, and the ini file, the backups and the temporary files all
        // stay under the test's folder.
        m_env = "PATH=" + shellWord(std::string(VELMORA_BIN_DIR) + ":/usr/bin:/bin") +
                " VELMORA_DB_INI=" + shellWord(m_ini) +
                " VELMORA_BACKUPS=" + shellWord(m_dir.file("backups")) +
                " TMPDIR=" + shellWord(m_dir.path().string()) + " ";
        // Standard input from /dev/null makes any prompt read end of input rather than wait.
        const Outcome created =
            run(m_env + "VELMORA_ADMIN_PASSWORD=admin1 VELMORA_MANAGER_PASSWORD=manager1 " +
                "velmora-db --ini " + shellWord(m_ini) + " create " + shellWord(m_database) + " < /dev/null");
        ASSERT_EQ(created.status, 0) << created.output;
    }

    Outcome script(const std::string& name, const std::string& arguments = "") {
        return run(m_env + "VELMORA_DATABASE=" + shellWord(m_database) + " " +
                   shellWord(std::string(PACKAGING_LIBEXEC) + "/" + name) + " " + arguments);
    }
    // The tests below read exit status 4 as scripts pending and 0 as up to date.
    Outcome status() {
        return run(m_env + "velmora-db --ini " + shellWord(m_ini) + " status " + shellWord(m_database));
    }
    // With -bail the first failing statement stops isql-fb; both exit 0 and empty output are
    // required, so any message fails the test.
    void sql(const std::string& statements) {
        const std::string file = m_dir.file("statements.sql");
        std::ofstream(file) << statements << "\n";
        const Outcome o =
            run("isql-fb -q -bail -user SYSDBA -password " + std::string(test::TestServer::Password) +
                " -i " + shellWord(file) + " " + shellWord(m_database));
        ASSERT_EQ(o.status, 0) << o.output;
        ASSERT_EQ(o.output, "");
    }
    // Counts entries whose name contains part anywhere, not only as a suffix.
    std::size_t filesIn(const fs::path& folder, const std::string& part) {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(part) != std::string::npos) ++n;
        return n;
    }

    test::TempDir m_dir;
    std::optional<test::TestServer> m_server;
    std::string m_database, m_ini, m_env;
};

TEST_F(ServerScriptsTest, NightlyBackupThroughTheServerIsVerifiedAndChecksummed) {
    const Outcome o = script("nightly-backup");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(filesIn(m_dir.file("backups"), ".fbk.sha256"), 1u);
    const Outcome check =
        run("cd " + shellWord(m_dir.file("backups")) + " && sha256sum -c --quiet orvane-*.fbk.sha256");
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(ServerScriptsTest, UpgradeLeavesTheDatabaseAsItWasWhenAScriptFailsAndSwapsInAWholeCopyOtherwise) {
    // The folder where the server keeps the database file, where the upgrade's leftover and kept
    // copies are counted.
    const fs::path data = fs::path(m_server->dataFile("orvane.gdb")).parent_path();
    // Recorded as not applied while its column is there: applying it again fails.
    sql("delete from TBL_SCHEMA_LOG where FLD_FILE like '010_%'; commit;");
    const Outcome before = status();
    ASSERT_EQ(before.status, 4) << before.output;

    Outcome failed = script("upgrade-database", shellWord(m_database));
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(failed.output.find("NOT upgraded"), std::string::npos) << failed.output;
    // Identical status output shows the failed upgrade left the database reachable with the same
    // scripts pending.
    EXPECT_EQ(status().output, before.output); // online again, with the same scripts pending
    EXPECT_EQ(filesIn(data, ".upgrade-"), 0u);

    // Dropping FLD_VAT lets the scripts no longer recorded in TBL_SCHEMA_LOG apply again.
    sql("alter table TBL_SETUP drop FLD_VAT; commit;");
    const Outcome upgraded = script("upgrade-database", shellWord(m_database));
    ASSERT_EQ(upgraded.status, 0) << upgraded.output;
    EXPECT_EQ(status().status, 0) << status().output;
    EXPECT_EQ(filesIn(data, "orvane.gdb.before-upgrade-"), 1u);
    EXPECT_EQ(filesIn(m_dir.file("backups"), "orvane-before-upgrade-"), 4u); // two backups, two checksums
}

} // namespace
} // namespace velmora
