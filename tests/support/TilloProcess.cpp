/*
 * Starts and drives helper programs for end-to-end tests, each through posix_spawn with its
 * descriptors and environment set explicitly. VirtualDisplay runs Xvfb and reads the display
 * number back over a pipe, then runs xdotool once per query or keystroke, capturing its output.
 * TilloProcess writes a settings file, runs the program on that display with its output in a log,
 * and uses the display to log in and to watch for its exit. Waits go through eventually(), which
 * polls every 50 ms. A TilloProcess keeps a reference to its VirtualDisplay, so the display must
 * outlive it.
 */
#include "tests/support/TilloProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The current process environment, which environmentWith() copies.
extern char** environ;

namespace velmora::test {

using namespace std::chrono_literals;

namespace {

constexpr const char* Xvfb = "/usr/bin/Xvfb";
constexpr const char* Xdotool = "/usr/bin/xdotool";
constexpr auto Poll = 50ms;

// The environment of this process with the variables given ("NAME=value") set anew.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so a setting "PATH=x" replaces "PATH=..." but not "PATHEXT=...".
        // For settings {"DISPLAY=:5"}, the entry "DISPLAY=:0" gives "DISPLAY=", which matches and
        // is dropped; ":5" is appended below.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(settings.begin(), settings.end(),
                                          [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

// posix_spawn's descriptor actions, freed with the object.
struct FileActions {
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t actions;
};

// The pointers point into the strings, so the strings must outlive their use; the final null ends
// the list as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Starts a program with its descriptors arranged by the actions. It gets the default handling of
// the signals tests send: a test runner may block or ignore them, and a program inherits that.
pid_t start(std::vector<std::string> argv, std::vector<std::string> env, const FileActions& files) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // These four signals go back to their default actions in the child, and its signal mask is
    // emptied.
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn ignores the mask and default set above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, hence strerror(failed). argv
    // and env are copies held by start(), and the pointer vectors live until the end of this
    // statement.
    const int failed = posix_spawn(&pid, argv.front().c_str(), &files.actions, &attributes, pointers(argv).data(),
                                   pointers(env).data());
    posix_spawnattr_destroy(&attributes);
    if (failed)
        throw std::runtime_error("Cannot start " + argv.front() + ": " + std::strerror(failed));
    return pid;
}

// Repeats the check until it holds or the time runs out; whether it held.
template <class Check> bool eventually(std::chrono::milliseconds timeout, Check check) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The check runs at least once, even with a zero timeout, and once more after each 50 ms sleep
    // until the deadline.
    for (;;) {
        if (check())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(Poll);
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // Empty lines are skipped, so output ending in a newline adds no empty entry.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// ---- VirtualDisplay ----

std::optional<std::string> VirtualDisplay::unavailable() {
    for (const char* program : {Xvfb, Xdotool})
        if (access(program, X_OK) != 0)
            return std::string(program) + " is not installed (scripts/setup installs it)";
    return std::nullopt;
}

VirtualDisplay::VirtualDisplay() {
    if (auto why = unavailable())
        throw std::runtime_error(*why);
    // The server picks a free display itself and writes its number once it accepts clients.
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("Cannot create a pipe for Xvfb");
    FileActions files;
    // The child closes the read end; the write end stays open in it so Xvfb can write to the
    // descriptor named in its arguments. stdout goes to /dev/null and stderr follows it.
    posix_spawn_file_actions_addclose(&files.actions, ready[0]);
    posix_spawn_file_actions_addopen(&files.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files.actions, 1, 2);
    try {
        m_pid = start({Xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x800x24",
                       "-nolisten", "tcp", "-noreset"},
                      environmentWith({}), files);
    } catch (...) {
        // Both ends are closed before the error is passed on.
        close(ready[0]);
        close(ready[1]);
        throw;
    }
    // With the parent's write end closed, read() sees end of file if Xvfb exits without writing a
    // number.
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    // Reads a byte at a time until a newline, end of file, an error or 30 s without data; "99\n"
    // gives the name ":99".
    while (poll(&wait, 1, 30000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        // The destructor does not run for a constructor that throws, so the server is killed and
        // reaped here.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    m_name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (m_pid > 0) {
        // SIGTERM lets the server end by itself; after goAway() m_pid is -1 and nothing is sent.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

void VirtualDisplay::goAway() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::string VirtualDisplay::xdotool(const std::vector<std::string>& arguments) const {
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("Cannot create a pipe for xdotool");
    FileActions files;
    posix_spawn_file_actions_addclose(&files.actions, output[0]);
    // In the child, the pipe's write end becomes stdout and its original descriptor is closed;
    // stderr goes to /dev/null.
    posix_spawn_file_actions_adddup2(&files.actions, output[1], 1);
    posix_spawn_file_actions_addclose(&files.actions, output[1]);
    posix_spawn_file_actions_addopen(&files.actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argv{Xdotool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_t pid = -1;
    try {
        pid = start(argv, environmentWith({"DISPLAY=" + m_name}), files);
    } catch (...) {
        close(output[0]);
        close(output[1]);
        throw;
    }
    // Closing the parent's write end lets read() return 0 once xdotool exits.
    close(output[1]);
    std::string text;
    char buffer[512];
    // n == 0 is end of file; -1 with EINTR retries; any other error stops reading.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(output[0]);
    // Reaped after all its output has been read, so xdotool never waits on a full pipe while the
    // parent waits for it.
    waitpid(pid, nullptr, 0);
    return text;
}

std::vector<std::string> VirtualDisplay::windows(const std::string& titlePattern) const {
    return lines(xdotool({"search", "--onlyvisible", "--name", titlePattern}));
}

std::optional<std::string> VirtualDisplay::waitForFocus(const std::string& titlePattern,
                                                        std::chrono::milliseconds timeout,
                                                        const std::vector<std::string>& except) const {
    std::optional<std::string> found;
    // Holds only when exactly one window has the focus, it is not in except, and it is among the
    // windows matching the pattern; on timeout found stays empty.
    eventually(timeout, [&] {
        const auto focused = lines(xdotool({"getwindowfocus"}));
        if (focused.size() != 1 || contains(except, focused.front()) ||
            !contains(windows(titlePattern), focused.front()))
            return false;
        found = focused.front();
        return true;
    });
    return found;
}

std::optional<std::string> VirtualDisplay::pressUntilFocused(const std::vector<std::string>& keys,
                                                             const std::string& titlePattern, int attempts) const {
    // Each attempt presses all the keys and then waits up to 3 s, so the default 5 attempts wait
    // about 15 s at most.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        for (const std::string& key : keys)
            press(key);
        if (auto window = waitForFocus(titlePattern, 3s))
            return window;
    }
    return std::nullopt;
}

void VirtualDisplay::focus(const std::string& window) const { xdotool({"windowfocus", "--sync", window}); }

bool VirtualDisplay::waitUntilGone(const std::string& window, std::chrono::milliseconds timeout) const {
    // "." matches any title, so the window counts as gone once it is not among any shown windows.
    return eventually(timeout, [&] { return !contains(windows("."), window); });
}

// 30 ms between characters.
void VirtualDisplay::type(const std::string& text) const { xdotool({"type", "--delay", "30", text}); }

void VirtualDisplay::press(const std::string& key) const { xdotool({"key", key}); }

// ---- TilloProcess ----

std::string TilloProcess::demoIni(const std::string& dataFolder) {
    // For "/tmp/x/" this gives "[Global]\nWorkMenu=1\n[PATHS]\nDataPath=/tmp/x/\n".
    return "[Global]\nWorkMenu=1\n[PATHS]\nDataPath=" + dataFolder + "\n";
}

// exit(3) gives "exited with 3", a signal its strsignal text; any other status, such as a stop, is
// shown as a number.
std::string TilloProcess::describe(int waitStatus) {
    if (WIFEXITED(waitStatus))
        return "exited with " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return std::string("killed by ") + strsignal(WTERMSIG(waitStatus));
    return "ended with status " + std::to_string(waitStatus);
}

TilloProcess::TilloProcess(const VirtualDisplay& display, const std::string& binary, const std::string& ini,
                           const std::string& iniFolder, const std::string& tempFolder)
    : m_display(display) {
    const std::string iniPath = iniFolder.empty() ? m_dir.file("tillo.ini") : iniFolder + "/tillo.ini";
    // The temporary stream is flushed and closed at the end of this statement, before the program
    // starts and reads it.
    std::ofstream(iniPath) << ini;
    FileActions files;
    // stdin comes from /dev/null, stdout goes to a truncated tillo.log, and stderr goes to the
    // same file.
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, 1, m_dir.file("tillo.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files.actions, 1, 2);
    // The widget tests' offscreen platform is not for a program on a display. TMPDIR of its own keeps
    // the one-copy-per-machine socket apart from other tests and from a Tillo a person runs.
    m_pid = start({binary, "--ini", iniPath},
                  environmentWith({"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb",
                                   "TMPDIR=" + (tempFolder.empty() ? m_dir.path().string() : tempFolder)}),
                  files);
}

TilloProcess::~TilloProcess() {
    // A recorded status means the process was already reaped, so it is neither signalled nor
    // waited for again.
    if (m_status)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

bool TilloProcess::logIn(const std::string& code, const std::string& password,
                         std::chrono::milliseconds timeout) {
    // Each of the two waits gets the full timeout, so a log-in can take up to twice the timeout.
    const auto dialog = m_display.waitForFocus(LogInTitle, timeout);
    if (!dialog)
        return false;
    m_display.type(code);
    m_display.press("Return");
    m_display.type(password);
    m_display.press("Return");
    return m_display.waitUntilGone(*dialog, timeout);
}

void TilloProcess::signal(int number) const {
    // Once the status is recorded the process has been reaped, so no signal is sent.
    if (!m_status)
        kill(m_pid, number);
}

std::optional<int> TilloProcess::waitForExit(std::chrono::milliseconds timeout) {
    eventually(timeout, [&] {
        int status = 0;
        // WNOHANG keeps each check from blocking; the status is stored when this pid is reaped.
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return false;
        m_status = status;
        return true;
    });
    return m_status;
}

std::string TilloProcess::log() const {
    // The log is read from the file as it stands, including what a still-running program has
    // written so far.
    std::ifstream in(m_dir.file("tillo.log"));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace velmora::test
