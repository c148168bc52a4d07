#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "pos/ui/BackgroundDeviceWork.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

struct NoDialogs : devices::DeviceDialogs {
    void showMessage(std::string_view) override {}
    bool ask(std::string_view, std::string_view) override { return true; }
};

// The work goes on off the event loop: timers fire meanwhile, the one who shows the wait hears of it, and
// what the work raises reaches the caller.
TEST(BackgroundDeviceWork, TheEventLoopRunsWhileTheWorkWaits) {
    std::vector<std::pair<bool, int>> shown;
    pos::BackgroundDeviceWork work([&](bool waiting, int seconds) { shown.emplace_back(waiting, seconds); });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    std::atomic<bool> aborted{false};
    work.run([] { std::this_thread::sleep_for(1500ms); }, [&] { aborted = true; });
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(aborted);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), std::make_pair(true, 0));
    EXPECT_FALSE(shown.back().first);
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), std::make_pair(true, 1)) != shown.end());

    EXPECT_THROW(work.run([] { throw std::runtime_error("printer"); }, [] {}), std::runtime_error);
}

// Told to stop (every event loop ends, as a stop signal does), the wait aborts the work and waits for
// it to give up; a driver's question asked meanwhile is answered on the main thread and does not hang.
TEST(BackgroundDeviceWork, AStopAbortsTheWorkAndWaitsForIt) {
    pos::BackgroundDeviceWork work(nullptr);
    NoDialogs answers;
    pos::MainThreadDialogs dialogs(answers);
    std::atomic<bool> abort{false};
    bool asked = false;
    QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
    work.run(
        [&] {
            while (!abort)
                std::this_thread::sleep_for(10ms);
            asked = dialogs.ask("Да АНУЛИРАМ ли продажбата ?", "Потвърждение");
        },
        [&] { abort = true; });
    EXPECT_TRUE(abort);
    EXPECT_TRUE(asked);
    // The request to stop stays until the application's own loop runs; the next tests need event loops.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace
