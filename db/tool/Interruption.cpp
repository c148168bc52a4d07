/*
 * A detached thread takes the stop signals through sigwait after install has the engine block
 * them. While any Guard is alive, a signal is only recorded for received() to report; with none
 * alive, the thread puts back the terminal settings given to restoreTerminalOnStop, writes one
 * line to stderr and ends the process at once with Interruption::exitCode.
 */
#include "db/tool/Interruption.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "db/Engine.h"

namespace velmora::db {

namespace {

std::mutex guardMutex;
int liveGuards = 0; // under guardMutex
std::atomic<int> receivedSignal{0};
int terminalFd = -1;        // under guardMutex
termios terminalSettings{}; // under guardMutex

void watch() {
    const sigset_t set = Engine::stopSignals();
    for (;;) {
        int signal = 0;
        // A failed wait is simply retried, so the watcher never ends.
        if (sigwait(&set, &signal) != 0)
            continue;
        std::lock_guard lock(guardMutex);
        if (liveGuards > 0) {
            int none = 0;
            // Swapping only from zero keeps the first signal; later ones, while guarded, are
            // dropped.
            receivedSignal.compare_exchange_strong(none, signal);
            continue;
        }
        if (terminalFd >= 0) tcsetattr(terminalFd, TCSANOW, &terminalSettings);
        // With a terminal, the leading newline puts the message on its own line.
        const std::string text = std::string(terminalFd >= 0 ? "\n" : "") + "velmora-db: stopped by " +
                                 Interruption::name(signal) + "\n";
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
        // Not through stdio's exit: the main thread may hold stdout, blocked on a full pipe.
        std::_Exit(Interruption::exitCode(signal));
    }
}

} // namespace

void Interruption::install() {
    Engine::blockStopSignals();
    std::thread(watch).detach();
}

void Interruption::restoreTerminalOnStop(int fd, const termios& settings) {
    std::lock_guard lock(guardMutex);
    terminalFd = fd;
    terminalSettings = settings;
}

int Interruption::received() { return receivedSignal.load(); }

std::string Interruption::name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signal);
    }
}

// Guards nest as a plain count, so a signal waits until the last one is gone.
Interruption::Guard::Guard() {
    std::lock_guard lock(guardMutex);
    ++liveGuards;
}

Interruption::Guard::~Guard() {
    std::lock_guard lock(guardMutex);
    --liveGuards;
}

Interrupted::Interrupted(int signal)
    : std::runtime_error("stopped by " + Interruption::name(signal)), m_signal(signal) {}

} // namespace velmora::db
