/*
 * These tests cover two start-up helpers. defaultSettingsPath picks the settings file from three
 * folders: beside the program, the user's config folder, and a machine-wide folder, copying the
 * machine file for the user when needed. answerHelpOrVersion prints help or version and reports
 * whether the program should stop. The fixture points XDG_CONFIG_HOME into a temporary tree, so
 * the user's folder is redirected there.
 */
#include "common/ProgramInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::common {
namespace {

namespace fs = std::filesystem;

// This reads the whole file as text. A missing file gives an empty string.
std::string read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Parent folders are created first, so a file can be written into a freshly wiped tree.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class SettingsPathTest : public ::testing::Test {
protected:
    // The process id keeps parallel test runs apart. Leftovers are removed, and XDG_CONFIG_HOME is
    // redirected before any case runs.
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("velmora-settings-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_root); }
    fs::path m_root;
};

TEST_F(SettingsPathTest, BesideTheProgramThenTheUsersCopyThenACopyOfTheMachinesFile) {
    // The user's folder is built under the redirected XDG_CONFIG_HOME, so it matches what
    // defaultSettingsPath derives.
    const fs::path program = m_root / "bin", machine = m_root / "etc", user = m_root / "config" / "velmora";
    // Each case says which of the three files exist, which path must be chosen, and what that file
    // must contain. A null content means nothing is read.
    struct Case {
        const char* what;
        bool beside, own, machine;
        fs::path expected;
        const char* content; // of the file read
    } cases[] = {
        {"a file beside the program wins", true, true, true, program / "tillo.ini", "beside"},
        {"the user's copy is kept as it is", false, true, true, user / "tillo.ini", "own"},
        {"the machine's file is copied for the user", false, false, true, user / "tillo.ini", "machine"},
        {"nothing anywhere: beside the program, as before", false, false, false, program / "tillo.ini",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole tree is wiped for each case, so files from an earlier case cannot decide a
        // later one.
        fs::remove_all(m_root);
        if (c.beside) write(program / "tillo.ini", "beside");
        if (c.own) write(user / "tillo.ini", "own");
        if (c.machine) write(machine / "tillo.ini", "machine");

        // The machine folder is passed in, so the test never touches a real system folder.
        const std::string path = defaultSettingsPath(program.string(), "tillo.ini", machine.string());

        EXPECT_EQ(path, c.expected.string());
        if (c.content) {
            EXPECT_EQ(read(path), c.content);
        }
        // Only when the machine file was the only one is a copy made. The copy must be mode 0600,
        // and the machine file must stay unchanged.
        if (c.machine && !c.beside && !c.own) {
            // It may hold a database password: the user's alone.
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(read(machine / "tillo.ini"), "machine");
        }
    }
}

// answerHelpOrVersion returns 0 when it printed help or version and the program should end.
// Otherwise it returns nothing and prints nothing. --help is found after other options, and "--"
// stops scanning, so a later "--version" is not seen.
TEST(ProgramInfo, AnswersHelpAndVersionBeforeAnythingElse) {
    struct Case {
        std::vector<std::string> args;
        bool answered;
        const char* startsWith;
    } cases[] = {
        {{"--version"}, true, "tillo (Velmora) "},
        {{"--ini", "desk.ini", "--help"}, true, "HELP"},
        {{"-h"}, true, "HELP"},
        {{"--ini", "desk.ini"}, false, ""},
        {{"--", "--version"}, false, ""},
    };
    for (const Case& c : cases) {
        // argv[0] is the program name, as main receives it. The const_cast only matches the char**
        // parameter, and the strings outlive the call.
        std::vector<char*> argv{const_cast<char*>("tillo")};
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        ::testing::internal::CaptureStdout();
        const auto status =
            answerHelpOrVersion(static_cast<int>(argv.size()), argv.data(), "tillo", "HELP\n");
        const std::string out = ::testing::internal::GetCapturedStdout();
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(status.has_value(), c.answered);
        if (c.answered) {
            EXPECT_EQ(*status, 0);
        }
        // For unanswered cases the prefix is empty, so this always passes; the next check requires
        // empty output instead.
        EXPECT_TRUE(out.starts_with(c.startsWith)) << out;
        if (!c.answered) {
            EXPECT_EQ(out, "");
        }
    }
}

} // namespace
} // namespace velmora::common
