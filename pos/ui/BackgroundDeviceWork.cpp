#include "pos/ui/BackgroundDeviceWork.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <string>
#include <thread>

namespace velmora::pos {

namespace {

// Runs `call` on the main thread and waits for it.
void onMainThread(const std::function<void()>& call) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        call();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::BlockingQueuedConnection);
}

} // namespace

void BackgroundDeviceWork::run(const std::function<void()>& work, const std::function<void()>& abort) {
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    int seconds = 0;
    if (m_show) m_show(true, seconds);
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (m_show) m_show(true, ++seconds);
    });
    clock.start(1000);
    // Ends when the work is done, or at once when the program was told to stop (every event loop ends
    // then, and one entered afterwards does not run). Keys and clicks wait in the queue, as they did while
    // the printer held the program: typed ahead they reach the register after the command, never into it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        abort();
        // The events still run (a driver's question is answered No at once after a stop).
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    worker.join();
    clock.stop();
    if (m_show) m_show(false, seconds);
    if (failure) std::rethrow_exception(failure);
}

void MainThreadDialogs::showMessage(std::string_view text) {
    const std::string copy(text);
    onMainThread([&] { m_dialogs.showMessage(copy); });
}

bool MainThreadDialogs::ask(std::string_view text, std::string_view caption) {
    const std::string t(text), c(caption);
    bool answer = false;
    onMainThread([&] { answer = m_dialogs.ask(t, c); });
    return answer;
}

} // namespace velmora::pos
