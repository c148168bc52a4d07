#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/TestDatabase.h"

extern char** environ;

using namespace velmora;

namespace {

namespace fs = std::filesystem;

// velmora-db as a process of its own, its output and errors on pipes the test reads.
class Tool {
public:
    explicit Tool(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> all{VELMORA_DB_TOOL};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, VELMORA_DB_TOOL, &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start velmora-db");
        posix_spawn_file_actions_destroy(&actions);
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
            std::string* errors = nullptr) {
    Tool tool(args);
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
    EXPECT_EQ(runTool({"restore", file, dir.file("copy.fdb")}, &out, &err), 0) << out << err;
    // Nothing written aside is left.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"bar.fbk", "copy.fdb"}));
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
    EXPECT_EQ(out, backupPhases + "Backup written to " + dir.file("b.fbk") + "\n");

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

} // namespace
