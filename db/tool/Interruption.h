#pragma once

#include <stdexcept>
#include <string>

#include <termios.h>

namespace velmora::db {

// How velmora-db ends on SIGINT, SIGTERM and SIGHUP (Ctrl-C, a service manager's stop, a closed
// terminal). The signals are blocked in every thread (see Engine::blockStopSignals), so the client
// library's handler, which would shut the engine down in the middle of a schema script, never runs.
// One thread of ours takes them with sigwait.
//
// Outside a Guard nothing is being written and the process ends at once. Inside one, the signal is
// only recorded: the guarded work looks at received() at its safe points (between schema scripts,
// between the engine's lines of a backup or restore), stops there and cleans up.
class Interruption {
public:
    // Call first in main, before any thread starts: threads inherit the blocked signals.
    static void install();

    // The signal that came while a Guard was alive, 0 when none.
    static int received();
    static std::string name(int signal);
    // The shell's convention: 128 + the signal's number (130 SIGINT, 143 SIGTERM, 129 SIGHUP).
    static int exitCode(int signal) { return 128 + signal; }
    // A signal that ends the program while a password is typed puts the terminal's settings back
    // (its echo on) first. `fd` -1 forgets the terminal again.
    static void restoreTerminalOnStop(int fd, const termios& settings);

    class Guard {
    public:
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };
};

// Thrown by guarded work that stopped at a safe point because a signal came.
class Interrupted : public std::runtime_error {
public:
    explicit Interrupted(int signal);
    int signal() const { return m_signal; }

private:
    int m_signal;
};

} // namespace velmora::db
