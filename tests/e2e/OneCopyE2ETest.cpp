#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

#include "tests/support/TestDatabase.h"
#include "tests/support/TilloProcess.h"

using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

constexpr int AlreadyRunning = 3;

// Waits until `count` windows whose titles match are shown.
bool waitForWindows(const VirtualDisplay& display, const std::string& title, std::size_t count) {
    for (int i = 0; i < 300; ++i) {
        if (display.windows(title).size() >= count) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::string folderIn(const TempDir& dir, const char* name) {
    std::filesystem::create_directories(dir.path() / name);
    return (dir.path() / name).string();
}

// Two desks on one machine, each with its settings file: both registers run. A second Tillo on the same
// settings ends at once with a status that says so, and the first stays.
TEST(OneCopyE2E, OneTilloPerSettingsFileAndASecondStartSaysSo) {
    if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir shared;
    const std::string temporary = folderIn(shared, "tmp");
    const std::string desk1 = folderIn(shared, "desk1"), desk2 = folderIn(shared, "desk2");
    VirtualDisplay display;
    const std::string ini = TilloProcess::demoIni(file.folder());

    TilloProcess first(display, TILLO_BINARY, ini, desk1, temporary);
    ASSERT_TRUE(display.waitForFocus(TilloProcess::LogInTitle, 30s)) << first.log();
    TilloProcess second(display, TILLO_BINARY, ini, desk1, temporary);
    const auto status = second.waitForExit(30s);
    ASSERT_TRUE(status) << "a second Tillo on the same settings still runs\n" << second.log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == AlreadyRunning)
        << TilloProcess::describe(*status) << "\n"
        << second.log();
    EXPECT_NE(second.log().find("Tillo вече работи с настройките " + desk1 + "/tillo.ini"), std::string::npos)
        << second.log();
    EXPECT_FALSE(first.waitForExit(0ms)) << first.log();

    TilloProcess otherDesk(display, TILLO_BINARY, ini, desk2, temporary);
    EXPECT_TRUE(waitForWindows(display, TilloProcess::LogInTitle, 2)) << "the other desk did not start\n"
                                                                      << otherDesk.log();
    EXPECT_FALSE(otherDesk.waitForExit(0ms)) << otherDesk.log();
}

// Orvane likewise: a second one on the same settings brings the first forward, says why it ends and ends
// with a status that says so; one on other settings runs.
TEST(OneCopyE2E, OneOrvanePerSettingsFileAndASecondStartSaysSo) {
    if (auto why = VirtualDisplay::unavailable()) GTEST_SKIP() << *why;
    TempDir shared;
    const std::string temporary = folderIn(shared, "tmp");
    const std::string office = folderIn(shared, "office"), other = folderIn(shared, "other");
    VirtualDisplay display;
    const std::string ini = "[Firm1]\nDataPath=" + shared.path().string() + "/\nMenu=Ресторант\n";
    const std::string mainWindow = "^Velmora v2\\.6$";

    TilloProcess first(display, ORVANE_BINARY, ini, office, temporary);
    ASSERT_TRUE(display.waitForFocus(mainWindow, 30s)) << first.log();
    TilloProcess second(display, ORVANE_BINARY, ini, office, temporary);
    const auto status = second.waitForExit(30s);
    ASSERT_TRUE(status) << second.log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == AlreadyRunning)
        << TilloProcess::describe(*status) << "\n"
        << second.log();
    EXPECT_NE(second.log().find("Orvane вече работи с настройките " + office + "/tillo.ini"),
              std::string::npos)
        << second.log();
    EXPECT_FALSE(first.waitForExit(0ms)) << first.log();

    TilloProcess elsewhere(display, ORVANE_BINARY, ini, other, temporary);
    EXPECT_TRUE(waitForWindows(display, mainWindow, 2)) << "Orvane on other settings did not start\n"
                                                        << elsewhere.log();
}

} // namespace
