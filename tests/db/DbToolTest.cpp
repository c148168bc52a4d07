#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/Password.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

extern char** environ;

using namespace velmora;

namespace {

namespace fs = std::filesystem;

// How a test starts velmora-db beyond its arguments.
struct Launch {
    std::vector<std::string> environment; // NAME=VALUE set for the tool only
    rlim_t fileSizeLimit = RLIM_INFINITY;  // the largest file it may write (RLIMIT_FSIZE)
};

// velmora-db as a process of its own, its output and errors on pipes the test reads. It is killed
// after a minute, so a tool that waits for input fails the test instead of hanging it.
class Tool {
public:
    explicit Tool(const std::vector<std::string>& args, const Launch& launch = {}) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe failed");
        // Everything the child needs is built before the fork: it only makes system calls.
        std::vector<std::string> all{VELMORA_DB_TOOL};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env(launch.environment);
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e); // the first of two equal names wins
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};

        m_pid = fork();
        if (m_pid < 0)
            throw std::runtime_error("cannot start velmora-db");
        if (m_pid == 0) {
            // Never the test's terminal: a tool that asks for something is then told there is no one to ask.
            if (const int none = open("/dev/null", O_RDONLY); none >= 0) dup2(none, STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            for (int fd : {out[0], out[1], err[0], err[1]})
                close(fd);
            setrlimit(RLIMIT_FSIZE, &limit);
            alarm(60); // kept across exec; SIGALRM ends the tool
            execve(VELMORA_DB_TOOL, argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~Tool() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
        close(m_err);
    }

    // Reads the output up to the end of its first line.
    std::string firstLine() {
        std::string line;
        char c;
        while (read(m_out, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    void signal(int number) { kill(m_pid, number); }
    // Reads output and errors to their end and waits for the exit code (-1 when killed).
    int finish() {
        m_output += readAll(m_out);
        m_errors = readAll(m_err);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& output() const { return m_output; }
    const std::string& errors() const { return m_errors; }

private:
    static std::string readAll(int fd) {
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(n));
        return all;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_output;
    std::string m_errors;
};

int runTool(const std::vector<std::string>& args, std::string* output = nullptr,
            std::string* errors = nullptr, const Launch& launch = {}) {
    Tool tool(args, launch);
    const int code = tool.finish();
    if (output)
        *output = tool.output();
    if (errors)
        *errors = tool.errors();
    return code;
}

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

std::vector<std::string> filesIn(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

constexpr const char* OlderBackup = "an older backup, kept byte for byte";

TEST(DbTool, BackupReplacesAnExistingFileOnlyWithForce) {
    test::TestDatabase db(test::TestDatabase::Content::Demo);
    test::TempDir dir;
    const std::string file = dir.file("bar.fbk");
    writeFile(file, OlderBackup);

    std::string out, err;
    EXPECT_EQ(runTool({"backup", db.path(), file}, &out, &err), 3) << out << err;
    EXPECT_NE(err.find("--force"), std::string::npos) << err;
    EXPECT_EQ(contentOf(file), OlderBackup);

    EXPECT_EQ(runTool({"--force", "backup", db.path(), file}, &out, &err), 0) << out << err;
    EXPECT_NE(contentOf(file), OlderBackup);
    // The checksum beside it is the one sha256sum computes, in the form it checks.
    const std::string check = "cd '" + dir.path().string() + "' && sha256sum --quiet -c bar.fbk.sha256";
    EXPECT_EQ(std::system(check.c_str()), 0) << contentOf(file + ".sha256");
    EXPECT_EQ(runTool({"restore", file, dir.file("copy.fdb")}, &out, &err), 0) << out << err;
    // Nothing written aside is left.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"bar.fbk", "bar.fbk.sha256", "copy.fdb"}));
}

TEST(DbTool, BackupAndRestoreShowPhasesAndTheEngineLinesOnlyWhenVerbose) {
    test::TestDatabase db(test::TestDatabase::Content::Demo);
    test::TempDir dir;
    std::string out, err;

    ASSERT_EQ(runTool({"--verbose", "backup", db.path(), dir.file("a.fbk")}, &out, &err), 0) << err;
    EXPECT_GT(lineCount(out), 1000u);
    std::size_t tablesWritten = 0;
    for (std::size_t at = 0; (at = out.find("gbak:    writing data for table ", at)) != std::string::npos; ++at)
        ++tablesWritten;
    EXPECT_GT(tablesWritten, 20u);

    // The progress knows up front how many tables the engine will write.
    ASSERT_EQ(runTool({"backup", db.path(), dir.file("b.fbk")}, &out, &err), 0) << err;
    const std::string backupPhases = "Writing the database structure\n"
                                     "Writing the data of " +
                                     std::to_string(tablesWritten) +
                                     " tables\n"
                                     "Writing triggers, constraints and rights\n";
    const std::string written = dir.file("b.fbk");
    EXPECT_EQ(out, backupPhases + "Backup written to " + written + " (checksum in " + written + ".sha256)\n");

    ASSERT_EQ(runTool({"restore", dir.file("b.fbk"), dir.file("b.fdb")}, &out, &err), 0) << err;
    const std::string restorePhases = "Restoring the database structure\n"
                                      "Restoring the data\n"
                                      "Creating indexes\n"
                                      "Finishing\n";
    EXPECT_EQ(out, restorePhases + "Database restored to " + dir.file("b.fdb") + "\n");
}

TEST(DbTool, OnATerminalTheProgressIsOneLineWithAPercentage) {
    test::TestDatabase db(test::TestDatabase::Content::Demo);
    test::TempDir dir;
    const std::string file = dir.file("bar.fbk");
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(VELMORA_DB_TOOL, VELMORA_DB_TOOL, "backup", db.path().c_str(), file.c_str(), nullptr);
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) // EIO once the tool has ended
        shown.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;

    EXPECT_NE(shown.find("\rWriting the data: 1 of "), std::string::npos) << shown;
    EXPECT_NE(shown.find("tables, 100%"), std::string::npos) << shown;
    // Rewritten in place: the only line ends are the one after the progress and the result's.
    EXPECT_EQ(lineCount(shown), 2u) << shown;
    EXPECT_NE(shown.find("Backup written to " + file), std::string::npos) << shown;
}

// The test reads the tool's first line and then nothing until it has sent the signal: the engine's
// report (--verbose) is far longer than a pipe holds, so the work is certainly still running.
TEST(DbTool, ASignalStopsBackupAndRestoreAndLeavesNothingHalfWritten) {
    struct Case {
        const char* command;
        int signal;
        int exitCode;
        bool targetExists;
    };
    const Case cases[] = {
        {"backup", SIGINT, 130, true},
        {"backup", SIGTERM, 143, false},
        {"backup", SIGHUP, 129, false},
        {"restore", SIGTERM, 143, false},
    };
    test::TestDatabase db(test::TestDatabase::Content::Demo);
    test::TempDir backups;
    const std::string fullBackup = backups.file("full.fbk");
    ASSERT_EQ(runTool({"backup", db.path(), fullBackup}), 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + strsignal(c.signal));
        test::TempDir dir;
        const bool backup = std::string(c.command) == "backup";
        const std::string target = dir.file(backup ? "bar.fbk" : "bar.fdb");
        if (c.targetExists)
            writeFile(target, OlderBackup);
        const std::vector<std::string> args =
            backup ? std::vector<std::string>{"--verbose", "--force", "backup", db.path(), target}
                   : std::vector<std::string>{"--verbose", "restore", fullBackup, target};

        Tool tool(args);
        EXPECT_NE(tool.firstLine().find("gbak:"), std::string::npos);
        tool.signal(c.signal);
        EXPECT_EQ(tool.finish(), c.exitCode) << tool.errors();

        const std::string stoppedBy = std::string("velmora-db: stopped by SIG") + sigabbrev_np(c.signal);
        EXPECT_EQ(tool.errors().rfind(stoppedBy, 0), 0u) << tool.errors();
        EXPECT_EQ(lineCount(tool.errors()), 1u) << tool.errors();
        if (c.targetExists) {
            EXPECT_EQ(contentOf(target), OlderBackup);
        }
        std::vector<std::string> left; // the older file only, nothing written aside
        if (c.targetExists)
            left.push_back("bar.fbk");
        EXPECT_EQ(filesIn(dir), left);
    }
}

// The rows of every user table, counted here to hold the tool's counts against.
std::map<std::string, std::int64_t> rowsOf(const test::TestDatabase& db) {
    db::Database connection = db.connect();
    db::Transaction tr(connection, db::TransactionKind::LookUp);
    std::vector<std::string> tables;
    db::Statement names(tr, "select trim(rdb$relation_name) as NAME from rdb$relations "
                            "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null");
    names.open();
    while (names.fetch())
        tables.push_back(names.get<std::string>("NAME"));
    std::map<std::string, std::int64_t> rows;
    for (const auto& t : tables)
        rows[t] = db::query1(tr, "select count(*) as N from " + t).get<std::int64_t>("N");
    return rows;
}

// The "Rows:" list verify prints: "  TABLE  COUNT" per line.
std::map<std::string, std::int64_t> rowsReported(const std::string& output) {
    std::map<std::string, std::int64_t> rows;
    std::istringstream in(output.substr(output.find("Rows:\n") + 6));
    std::string table;
    std::int64_t count = 0;
    while (in.peek() == ' ' && in >> table >> count) {
        rows[table] = count;
        in.ignore(1); // the line's end
    }
    return rows;
}

void expectOneLineWith(const std::string& errors, const std::string& reason) {
    EXPECT_EQ(lineCount(errors), 1u) << errors;
    EXPECT_NE(errors.find(reason), std::string::npos) << errors;
}

// What a restaurant may hand to restore after a disk failure. Each case must fail with its reason in
// one line and leave no file where the database was to be, and none of them may wait for input.
TEST(DbTool, RestoreRefusesABadBackupInOneLineAndLeavesNoFile) {
    test::TestDatabase db(test::TestDatabase::Content::Demo);
    test::TempDir backups;
    const std::string good = backups.file("good.fbk");
    ASSERT_EQ(runTool({"backup", db.path(), good}), 0);
    const std::string content = contentOf(good);
    ASSERT_GT(content.size(), 200000u);

    // A copy damaged after the backup was written keeps the checksum the backup wrote.
    const auto copy = [&](const std::string& name, const std::string& bytes, bool withChecksum) {
        writeFile(backups.file(name), bytes);
        if (withChecksum)
            writeFile(backups.file(name) + ".sha256", contentOf(good + ".sha256"));
        return backups.file(name);
    };
    std::string changed = content;
    changed[changed.size() / 2] ^= 0x5a;
    const std::string truncated = copy("cut.fbk", content.substr(0, 100000), true);
    const std::string oneByteChanged = copy("changed.fbk", changed, true);
    const std::string noChecksum = copy("old.fbk", content, false);
    const std::string notABackup = copy("notes.txt", "Table 4: two coffees, one cake\n", false);
    const std::string empty = copy("empty.fbk", "", false);

    struct Case {
        const char* what;
        std::string backup;
        std::vector<std::string> options;
        int exitCode;
        const char* reason;
        const char* target = "bar.fdb";
        Launch launch = {};
    };
    const Case cases[] = {
        {"truncated", truncated, {}, 5, "does not match its checksum"},
        // The engine itself on a backup that ends early: an error, not a question for the next volume.
        {"truncated, checksum not checked", truncated, {"--no-checksum"}, 2,
         "restore failed: Unexpected I/O error while reading from backup file"},
        {"a byte changed in the middle", oneByteChanged, {}, 5, "does not match its checksum"},
        {"no checksum beside it", noChecksum, {}, 5, "has no checksum beside it"},
        {"not a backup", notABackup, {"--no-checksum"}, 2,
         "restore failed: expected backup description record"},
        {"an empty file", empty, {"--no-checksum"}, 2, "restore failed: expected backup description record"},
        {"a target folder that does not exist", good, {}, 2, "does not exist", "missing/bar.fdb"},
        {"a disk that fills during the restore", good, {}, 2, "File too large", "bar.fdb", {{}, 2'000'000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir target;
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"restore", c.backup, target.file(c.target)});
        std::string out, err;
        EXPECT_EQ(runTool(args, &out, &err, c.launch), c.exitCode) << out << err;
        expectOneLineWith(err, c.reason);
        EXPECT_EQ(out.find("Database restored"), std::string::npos) << out;
        EXPECT_EQ(filesIn(target), std::vector<std::string>{});
    }
    // The good backup itself restores, with the checksum checked.
    test::TempDir target;
    EXPECT_EQ(runTool({"restore", good, target.file("bar.fdb")}), 0);
}

TEST(DbTool, VerifyReportsTheRowsOfTheDemoRestaurantAndFailsOnACorruptedBackup) {
    test::TestDatabase db(test::TestDatabase::Content::Demo);
    test::TempDir backups, temporary;
    const Launch ownTemporaryFolder{{"TMPDIR=" + temporary.path().string()}};
    const std::string good = backups.file("good.fbk");
    ASSERT_EQ(runTool({"backup", db.path(), good}), 0);

    std::string out, err;
    ASSERT_EQ(runTool({"verify", good}, &out, &err, ownTemporaryFolder), 0) << out << err;
    const auto source = rowsOf(db);
    EXPECT_EQ(rowsReported(out), source) << out;
    EXPECT_GT(source.at("TBL_STOKI"), 0);
    const std::string summary = "The backup is good: " + std::to_string(source.size()) + " tables";
    EXPECT_NE(out.find(summary), std::string::npos) << out;
    EXPECT_EQ(filesIn(temporary), std::vector<std::string>{});

    // The same backup with a byte changed, its checksum kept; and one cut short, checked by the
    // engine alone. Neither passes, and no temporary database is left.
    std::string changed = contentOf(good);
    changed[changed.size() / 2] ^= 0x5a;
    writeFile(backups.file("changed.fbk"), changed);
    writeFile(backups.file("changed.fbk.sha256"), contentOf(good + ".sha256"));
    EXPECT_EQ(runTool({"verify", backups.file("changed.fbk")}, &out, &err, ownTemporaryFolder), 5)
        << out << err;
    expectOneLineWith(err, "does not match its checksum");

    writeFile(backups.file("cut.fbk"), contentOf(good).substr(0, 100000));
    const std::vector<std::string> noChecksum{"--no-checksum", "verify", backups.file("cut.fbk")};
    EXPECT_EQ(runTool(noChecksum, &out, &err, ownTemporaryFolder), 5) << out << err;
    expectOneLineWith(err, "the backup does not restore: Unexpected I/O error while reading from backup");
    EXPECT_EQ(filesIn(temporary), std::vector<std::string>{});
}

TEST(DbTool, BackupVerifyKeepsThePreviousBackupWhenTheNewOneCannotBeVerified) {
    test::TestDatabase db(test::TestDatabase::Content::Demo);
    test::TempDir dir, temporary;
    const std::string file = dir.file("bar.fbk");
    writeFile(file, OlderBackup);
    writeFile(file + ".sha256", "the older backup's checksum");
    const std::vector<std::string> args{"--force", "--verify", "backup", db.path(), file};

    // The new backup is written, but there is no temporary folder to restore it into for the check.
    std::string out, err;
    EXPECT_EQ(runTool(args, &out, &err, {{"TMPDIR=" + temporary.file("gone")}}), 2) << out << err;
    expectOneLineWith(err, "no temporary folder to restore the backup into (TMPDIR)");
    EXPECT_NE(err.find("; " + file + " is as it was\n"), std::string::npos) << err;
    EXPECT_EQ(contentOf(file), OlderBackup);
    EXPECT_EQ(contentOf(file + ".sha256"), "the older backup's checksum");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"bar.fbk", "bar.fbk.sha256"}));

    // Verified, it replaces the older one, with the counts compared table by table.
    const auto source = rowsOf(db);
    std::int64_t rows = 0;
    for (const auto& [table, count] : source)
        rows += count;
    ASSERT_EQ(runTool(args, &out, &err, {{"TMPDIR=" + temporary.path().string()}}), 0) << out << err;
    EXPECT_NE(out.find("Verified: " + std::to_string(source.size()) + " tables, " + std::to_string(rows) +
                       " rows, the same as in the database\n"),
              std::string::npos)
        << out;
    EXPECT_NE(contentOf(file), OlderBackup);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"bar.fbk", "bar.fbk.sha256"}));
    EXPECT_EQ(filesIn(temporary), std::vector<std::string>{});
    EXPECT_EQ(runTool({"verify", file}), 0);
}

// A restaurant restores a backup made by an older version and upgrades it.
TEST(DbTool, ABackupWithFewerSchemaScriptsRestoresAndUpgradeAppliesTheRest) {
    test::TestDatabase db(test::TestDatabase::Content::Empty);
    {
        db::Database connection = db.connect();
        const auto stopAtBooks = [](const std::string& name) {
            if (name >= "005")
                throw std::runtime_error("an older version ends here");
        };
        EXPECT_THROW(db::Schema::upgrade(connection, stopAtBooks), std::runtime_error);
        ASSERT_EQ(db::Schema::applied(connection).size(), 4u);
    }
    test::TempDir dir;
    ASSERT_EQ(runTool({"backup", db.path(), dir.file("old.fbk")}), 0);
    ASSERT_EQ(runTool({"restore", dir.file("old.fbk"), dir.file("restored.fdb")}), 0);

    std::string out, err;
    EXPECT_EQ(runTool({"status", dir.file("restored.fdb")}, &out, &err), 4) << out << err;
    EXPECT_NE(out.find("Pending:\n  005_books.sql"), std::string::npos) << out;
    EXPECT_EQ(runTool({"upgrade", dir.file("restored.fdb")}, &out, &err), 0) << out << err;
    EXPECT_NE(out.find("005_books.sql"), std::string::npos) << out;
    EXPECT_EQ(runTool({"status", dir.file("restored.fdb")}, &out, &err), 0) << out << err;
    EXPECT_NE(out.find("Pending: none"), std::string::npos) << out;
}

// What velmora-db create leaves in the database for a restaurant: the administrator and the manager
// with the passwords given, the demo's document kinds with their counters, menu 1 empty, the VAT rate.
TEST(DbTool, CreateMakesARestaurantThatCanLogInWithThePasswordsGiven) {
    test::TempDir dir;
    const std::string path = dir.file("orvane.gdb");
    std::string out, err;
    ASSERT_EQ(
        runTool({"--admin-password", "шеф1", "--manager-password", "4711", "--vat", "9", "create", path},
                &out, &err),
        0)
        << out << err;
    EXPECT_NE(out.find("DataPath=" + dir.path().string() + "/"), std::string::npos) << out;
    EXPECT_EQ(out.find("rename"), std::string::npos) << out; // already named as the programs open it

    db::ConnectionSettings settings;
    settings.database = path;
    db::Database db = db::Database::attach(settings);
    db::Transaction tr(db, db::TransactionKind::LookUp);
    const auto user = [&](int type) {
        return db::query1(tr,
                          "select FLD_SNAME, FLD_PASSWORD, FLD_RIGHTS, FLD_MAN, FLD_F2, FLD_F9, FLD_F11 "
                          "from TBL_USERS where FLD_TYPE = ?",
                          type);
    };
    const db::Row admin = user(0), manager = user(1);
    EXPECT_EQ(admin.get<std::string>("FLD_SNAME"), "ADMIN");
    EXPECT_TRUE(common::verifyPassword(admin.get<std::string>("FLD_PASSWORD"), "шеф1").ok);
    EXPECT_EQ(admin.get<std::string>("FLD_RIGHTS"), std::string(16, '$') + std::string(15, '\x05'));
    EXPECT_EQ(manager.get<std::string>("FLD_SNAME"), "1");
    EXPECT_TRUE(common::verifyPassword(manager.get<std::string>("FLD_PASSWORD"), "4711").ok);
    EXPECT_FALSE(common::verifyPassword(manager.get<std::string>("FLD_PASSWORD"), "шеф1").ok);
    for (const char* flag : {"FLD_MAN", "FLD_F2", "FLD_F9", "FLD_F11"})
        EXPECT_EQ(manager.get<int>(flag), 1) << flag;
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_USERS").get<int>("N"), 2);

    // The kinds are the demo restaurant's, and every counter they name is a generator at 0.
    const auto kinds = [](db::Transaction& t) {
        std::vector<std::string> rows;
        db::Statement st(
            t, "select FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_REPORT, FLD_PRICE, FLD_VAT, FLD_INV, "
               "trim(FLD_COUNTER) as FLD_COUNTER from TBL_DOCS order by FLD_ID");
        st.open();
        while (st.fetch()) {
            std::string row;
            for (const char* c : {"FLD_ID", "FLD_NAME", "FLD_SNAME", "FLD_TYPE", "FLD_REPORT", "FLD_PRICE",
                                  "FLD_VAT", "FLD_INV", "FLD_COUNTER"})
                row += st.get<std::string>(c) + "|";
            rows.push_back(row);
        }
        return rows;
    };
    test::TestDatabase demo(test::TestDatabase::Content::Demo);
    db::Database demoDb = demo.connect();
    db::Transaction demoTr(demoDb, db::TransactionKind::LookUp);
    const auto created = kinds(tr);
    EXPECT_EQ(created, kinds(demoTr));
    ASSERT_EQ(created.size(), 5u);
    EXPECT_EQ(created[0].substr(0, 2), "1|");
    db::Statement counters(tr, "select trim(FLD_COUNTER) as C from TBL_DOCS");
    counters.open();
    while (counters.fetch()) {
        const std::string counter = counters.get<std::string>("C");
        EXPECT_EQ(
            db::query1(tr, "select gen_id(" + db::quotedIdentifier(counter) + ", 0) as V from rdb$database")
                .get<int>("V"),
            0)
            << counter;
    }

    EXPECT_EQ(db::query1(tr, "select FLD_NAME from TBL_MENU where FLD_ID = 1").get<std::string>("FLD_NAME"),
              "Основно меню");
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_MENU").get<int>("N"), 1);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_MENU_ITEMS").get<int>("N"), 0);
    EXPECT_EQ(db::query1(tr, "select FLD_VAT from TBL_SETUP").get<common::Decimal>("FLD_VAT"),
              common::Decimal::fromInt(9));

    // The demo's rows would collide with the restaurant's: refused in words, nothing applied.
    tr.commit();
    EXPECT_EQ(runTool({"demo", path}, &out, &err), 2) << out << err;
    EXPECT_NE(err.find("create --demo"), std::string::npos) << err;
}

TEST(DbTool, CreateRefusesMissingOrUnusablePasswordsAndLeavesNoFile) {
    const struct Case {
        std::vector<std::string> options;
        const char* says;
    } cases[] = {
        {{}, "give --admin-password and --manager-password, or run it on a terminal"},
        {{"--admin-password", "admin"}, "give --admin-password and --manager-password"},
        {{"--admin-password", "abc", "--manager-password", "1234"},
         "--admin-password: the password is shorter than 4"},
        {{"--admin-password", "ab  ", "--manager-password", "1234"}, "shorter than 4"},
        {{"--admin-password", "admin", "--manager-password", "123"},
         "--manager-password: the password is shorter"},
        {{"--admin-password", "abcdefghijk", "--manager-password", "1234"}, "longer than 10 characters"},
        {{"--admin-password", "admin", "--manager-password", "1234", "--vat", "двайсет"},
         "--vat takes a number"},
        {{"--admin-password", "admin", "--manager-password", "1234", "--vat", "100"}, "below 100"},
        {{"--demo", "--admin-password", "admin"}, "--demo takes no passwords"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"create", dir.file("orvane.gdb")});
        std::string out, err;
        EXPECT_EQ(runTool(args, &out, &err), 1) << out << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{}) << err;
    }
}

// On a terminal the passwords are asked: never shown, typed twice, asked again when too short or when
// the two differ.
TEST(DbTool, CreateOnATerminalAsksEachPasswordTwiceWithoutShowingIt) {
    test::TempDir dir;
    const std::string path = dir.file("orvane.gdb");
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(60); // a tool that waits for more than the test types fails the test instead of hanging it
        execl(VELMORA_DB_TOOL, VELMORA_DB_TOOL, "create", path.c_str(), nullptr);
        _exit(127);
    }
    std::string shown;
    // Reads what the tool shows until `prompt` ends it, then types the answer.
    const auto answer = [&](const std::string& prompt, const std::string& typed) {
        char c;
        while (shown.size() < prompt.size() ||
               shown.compare(shown.size() - prompt.size(), prompt.size(), prompt) != 0) {
            if (read(terminal, &c, 1) != 1) return false;
            shown += c;
        }
        const std::string line = typed + "\n";
        return write(terminal, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    };
    const std::string admin = "administrator ADMIN: ", again = "The same again: ",
                      manager = "(operator code 1): ";
    ASSERT_TRUE(answer(admin, "abc")) << shown; // too short
    ASSERT_TRUE(answer(admin, "Тайна1")) << shown;
    ASSERT_TRUE(answer(again, "Тайна2")) << shown; // differs
    ASSERT_TRUE(answer(admin, "Тайна1")) << shown;
    ASSERT_TRUE(answer(again, "Тайна1")) << shown;
    ASSERT_TRUE(answer(manager, "9876")) << shown;
    ASSERT_TRUE(answer(again, "9876")) << shown;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) // EIO once the tool has ended
        shown.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;

    EXPECT_NE(shown.find("shorter than 4 characters"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The two passwords differ"), std::string::npos) << shown;
    for (const char* secret : {"abc", "Тайна", "9876"})
        EXPECT_EQ(shown.find(secret), std::string::npos) << secret << " was shown:\n" << shown;
    db::ConnectionSettings settings;
    settings.database = path;
    db::Database db = db::Database::attach(settings);
    db::Transaction tr(db, db::TransactionKind::LookUp);
    EXPECT_TRUE(common::verifyPassword(db::query1(tr, "select FLD_PASSWORD from TBL_USERS where FLD_TYPE = 0")
                                           .get<std::string>("FLD_PASSWORD"),
                                       "Тайна1")
                    .ok);
    EXPECT_TRUE(common::verifyPassword(db::query1(tr, "select FLD_PASSWORD from TBL_USERS where FLD_TYPE = 1")
                                           .get<std::string>("FLD_PASSWORD"),
                                       "9876")
                    .ok);
}

} // namespace

// A database that grew since its index statistics were computed gets them anew: the nightly run
// of the command keeps the plans made for the tables as they are.
TEST(DbTool, StatisticsAreBroughtUpToDateWithWhatTheTablesHold) {
    test::TestDatabase file;
    const auto selectivity = [&] {
        db::Database connection = file.connect();
        db::Transaction tr(connection, db::TransactionKind::LookUp);
        return db::query1(tr, "select rdb$statistics as S from rdb$indices where rdb$index_name = 'IX_BOOK_LINE'")
            .get<double>("S");
    };
    {
        db::Database connection = file.connect();
        db::Transaction tr(connection);
        db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_NAME) values (1, 0, 'Хляб')");
        db::exec(tr, "execute block as declare n integer = 0; begin while (n < 500) do begin n = n + 1; "
                     "insert into TBL_STOCK_BOOK (FLD_ID, FLD_SOURCE, FLD_DOC_NUM, FLD_STOCK_ID, FLD_QUAN) "
                     "values (:n, 2, :n, 1, 1); end end");
        tr.commit();
    }
    const double before = selectivity();
    std::string out, err;
    EXPECT_EQ(runTool({"statistics", file.path()}, &out, &err), 0) << out << err;
    EXPECT_NE(out.find("up to date"), std::string::npos) << out;
    EXPECT_NE(before, selectivity());
    EXPECT_NEAR(selectivity(), 1.0 / 500, 1e-4);
}
