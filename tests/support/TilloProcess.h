#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/TestDatabase.h"

namespace velmora::test {

// An X server of the test's own (Xvfb) on a display number it picks itself, and the keyboard of an
// operator in front of it (xdotool). Stopped when the object goes.
class VirtualDisplay {
public:
    // Why no display can run here (Xvfb or xdotool missing), if so.
    static std::optional<std::string> unavailable();

    VirtualDisplay(); // throws std::runtime_error when the server does not come up
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", as DISPLAY takes it.
    const std::string& name() const { return m_name; }
    // The X server dies without a word, as when the session ends or the screen's cable is pulled.
    void goAway();

    // Ids of the shown windows whose titles match the (extended, case-blind) regular expression.
    std::vector<std::string> windows(const std::string& titlePattern) const;
    // Waits until one of those windows, other than the ones given, has the keyboard focus, so that
    // keys typed next reach it; its id, or nothing when the time runs out.
    std::optional<std::string> waitForFocus(const std::string& titlePattern,
                                            std::chrono::milliseconds timeout,
                                            const std::vector<std::string>& except = {}) const;
    // Presses the keys in turn until a window whose title matches takes the focus, at most `attempts`
    // times; its id, or nothing. xdotool lends a key code to a letter the keymap lacks ("ф") for the
    // moment it presses it, and a program may read that press before it learns the new keymap: a
    // press that opened nothing is made again.
    std::optional<std::string> pressUntilFocused(const std::vector<std::string>& keys,
                                                 const std::string& titlePattern, int attempts = 5) const;
    // Gives the window the keyboard, as a window manager does for the window a closed dialog belonged to:
    // without one, the keyboard stays with no window.
    void focus(const std::string& window) const;
    // Waits until the window is no longer shown; false when the time runs out.
    bool waitUntilGone(const std::string& window, std::chrono::milliseconds timeout) const;

    // Types the text, or presses one key by its X name ("Return", "Escape", "F12"), into the window
    // that has the focus.
    void type(const std::string& text) const;
    void press(const std::string& key) const;

private:
    // Runs xdotool on this display; its output.
    std::string xdotool(const std::vector<std::string>& arguments) const;

    pid_t m_pid = -1;
    std::string m_name;
};

// The real tillo program on a virtual display, with a tillo.ini of the test's own, its output kept
// in a log. Killed when the object goes if it still runs. Several may run one after another on the
// same database, as a restart after a crash does.
class TilloProcess {
public:
    static constexpr const char* LogInTitle = "Вход";

    // Settings as a restaurant's tillo.ini gives them, on the orvane.gdb in the folder.
    static std::string demoIni(const std::string& dataFolder);
    // A waitpid() status in words: "exited with 0", "killed by Terminated".
    static std::string describe(int waitStatus);

    // The settings file (and the journal beside it) goes to iniFolder when one is given, so that a
    // restart on the same desk finds them; else to a folder of the process's own. TMPDIR, where the
    // one-copy guards live, is tempFolder when given (processes that are to meet there), else its own.
    TilloProcess(const VirtualDisplay& display, const std::string& binary, const std::string& ini,
                 const std::string& iniFolder = "", const std::string& tempFolder = "");
    ~TilloProcess();
    TilloProcess(const TilloProcess&) = delete;
    TilloProcess& operator=(const TilloProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits for the log-in dialog to take the keys, then logs in and waits for it to close; false
    // when a step does not happen in time (see log()).
    bool logIn(const std::string& code, const std::string& password,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));
    void signal(int number) const;
    // The waitpid() status once the program has ended, nothing while it still runs after the time.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // What the program wrote to its standard output and error.
    std::string log() const;

private:
    const VirtualDisplay& m_display;
    TempDir m_dir;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace velmora::test
