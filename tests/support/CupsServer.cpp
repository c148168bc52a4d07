/*
 * Runs a private CUPS scheduler for tests. It builds a folder tree in a temporary folder, holding
 * cupsd.conf, cups-files.conf and a shell backend that appends each job to one file per queue. It
 * then starts cupsd on a free loopback port and points both CUPS_SERVER and this process's CUPS
 * library at it. Queue changes go through the admin tools run by a shell with -h and the address;
 * output is read back from the files, and active jobs through the CUPS API. stop() and start()
 * restart the same scheduler, and the destructor stops it and restores the previous server
 * setting.
 */
#include "tests/support/CupsServer.h"

#include <cups/cups.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/LocalPort.h"

namespace velmora::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// unavailable() requires each of these to be executable, and runTool runs the admin tools.
constexpr const char* Cupsd = "/usr/sbin/cupsd";
constexpr const char* Lpadmin = "/usr/sbin/lpadmin";
constexpr const char* Cupsenable = "/usr/sbin/cupsenable";
constexpr const char* Cupsdisable = "/usr/sbin/cupsdisable";
constexpr const char* Cupsaccept = "/usr/sbin/cupsaccept";
constexpr const char* Cupsreject = "/usr/sbin/cupsreject";
// The scheduler's helpers (cups-exec starts the backends as the job user).
constexpr const char* SystemDaemonFolder = "/usr/lib/cups/daemon";
constexpr const char* MimeTypes = "/usr/share/cups/mime/mime.types";
// The backend of the test queues; its device URI is "velmora-test:" + the output file.
constexpr const char* BackendName = "velmora-test";
// A scheduler started as root runs its jobs as this user, as it refuses to run them as root.
constexpr const char* JobUser = "lp";

// Called without arguments the scheduler asks which devices the backend finds: none. Otherwise it
// appends the job file (argument 6, or standard input when there is none) to the file of the URI.
constexpr const char* BackendScript = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
umask 022
file="${DEVICE_URI#*:}"
if [ $# -ge 6 ]; then cat "$6" >> "$file"; else cat >> "$file"; fi
)";

// Wraps text in single quotes for the shell that popen runs, closing and reopening the quotes
// around each escaped quote: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Written in binary so the backend script keeps its line ends. The stream state after the write
// turns a failed open or write into an exception.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("Cannot write " + path.string());
}

// rwxr-xr-x: others may list and enter these folders but not write to them.
constexpr auto ReadableFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;

} // namespace

// Returns the first reason found. It checks the programs, cups-exec, the MIME types file, the job
// user (only when running as root) and the temporary folder's ancestors, in that order. nullopt
// means a scheduler can be started.
std::optional<std::string> CupsServer::unavailable() {
    for (const char* program : {Cupsd, Lpadmin, Cupsenable, Cupsdisable, Cupsaccept, Cupsreject})
        if (access(program, X_OK) != 0)
            return std::string(program) + " is not installed (packages cups-daemon, cups-client)";
    if (access((std::string(SystemDaemonFolder) + "/cups-exec").c_str(), X_OK) != 0)
        return std::string(SystemDaemonFolder) + "/cups-exec is not installed";
    if (access(MimeTypes, R_OK) != 0) return std::string(MimeTypes) + " cannot be read";
    if (geteuid() == 0 && !getpwnam(JobUser))
        return std::string("there is no user ") + JobUser + " for the scheduler's jobs";
    // The jobs' user must pass through every folder above the test's to reach the backend.
    for (fs::path folder = fs::temp_directory_path(); folder != folder.root_path();
         folder = folder.parent_path())
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none)
            return "the temporary folder " + folder.string() + " cannot be entered by other users";
    return std::nullopt;
}

CupsServer::CupsServer(const std::string& settings) {
    // Throws before any folder is made or any process is started.
    if (auto why = unavailable()) throw std::runtime_error(*why);
    // The port is chosen now and written into cupsd.conf; the scheduler binds it only when start()
    // runs.
    m_port = freeLocalPort();

    // The scheduler checks that its programs and folders are not writable by others, and its jobs
    // run as another user, who must reach the backend and write the output files.
    const fs::path root = m_root.path();
    // create_directories also makes bin before bin/backend.
    for (const char* name : {"conf", "bin", "bin/backend", "spool", "cache", "state", "tmp", "log", "out"})
        fs::create_directories(root / name);
    // The empty name is the root folder itself.
    for (const char* name : {"", "bin", "bin/backend", "conf"})
        fs::permissions(root / name, ReadableFolder);
    // World-writable so the job user can create each queue's output file. The sticky bit leaves
    // each file deletable only by its owner.
    fs::permissions(root / "out", fs::perms::all | fs::perms::sticky_bit);
    // ServerBin points at bin, so the scheduler finds helpers such as cups-exec through this link
    // to the system folder.
    fs::create_directory_symlink(SystemDaemonFolder, root / "bin/daemon");
    const fs::path backend = root / "bin/backend" / BackendName;
    writeFile(backend, BackendScript);
    // Executable by everyone, since the backend runs as the job user.
    fs::permissions(backend, ReadableFolder);

    // The caller's extra settings come last, after the listen address, logging and the access
    // policy.
    writeFile(root / "conf/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(m_port) +
                                            "\n"
                                            "LogLevel warn\n"
                                            "Browsing Off\n"
                                            "WebInterface No\n"
                                            "DefaultAuthType None\n"
                                            "<Location />\n"
                                            "  Order allow,deny\n"
                                            "  Allow all\n"
                                            "</Location>\n"
                                            "<Policy default>\n"
                                            "  JobPrivateAccess all\n"
                                            "  JobPrivateValues none\n"
                                            "  SubscriptionPrivateAccess all\n"
                                            "  SubscriptionPrivateValues none\n"
                                            "  <Limit All>\n"
                                            "    Order deny,allow\n"
                                            "  </Limit>\n"
                                            "</Policy>\n" +
                                            settings + "\n");
    // Every folder and log named here lies inside the temporary tree.
    std::string files = "ServerRoot " + folder("conf") + "\nServerBin " + folder("bin") + "\nRequestRoot " +
                        folder("spool") + "\nCacheDir " + folder("cache") + "\nStateDir " + folder("state") +
                        "\nTempDir " + folder("tmp") + "\nAccessLog " + folder("log/access_log") +
                        "\nErrorLog " + folder("log/error_log") + "\nPageLog " + folder("log/page_log") +
                        "\nPrintcap " + folder("state/printcap") + "\n";
    // User, Group and SystemGroup are written only when running as root.
    if (geteuid() == 0)
        files += std::string("User ") + JobUser + "\nGroup " + JobUser + "\nSystemGroup root\n";
    writeFile(root / "conf/cups-files.conf", files);

    // The scheduler must answer before CUPS_SERVER changes, so a failed start leaves the
    // environment untouched.
    start();
    if (const char* previous = std::getenv("CUPS_SERVER")) m_previousServer = previous;
    // The environment variable reaches the admin tools started through popen. cupsSetServer
    // redirects this process's library, which may already have read the old value.
    setenv("CUPS_SERVER", address().c_str(), 1);
    cupsSetServer(address().c_str());
}

// Stops first, then restores the setting saved in the constructor, or clears it when there was
// none.
CupsServer::~CupsServer() {
    stop();
    if (m_previousServer) {
        setenv("CUPS_SERVER", m_previousServer->c_str(), 1);
        cupsSetServer(m_previousServer->c_str());
    } else {
        unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
}

std::string CupsServer::address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

void CupsServer::start() {
    // Already running: a second start() starts no second scheduler.
    if (m_pid > 0) return;
    // Paths are built before fork, so the child only opens, duplicates and execs.
    const std::string conf = folder("conf/cupsd.conf");
    const std::string files = folder("conf/cups-files.conf");
    const std::string log = folder("log/cupsd.out");
    m_pid = fork();
    if (m_pid == 0) {
        // The child's stdout and stderr are appended to cupsd.out across restarts, so a start
        // failure can quote them.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // -f keeps cupsd in the foreground, so m_pid is the scheduler itself and stop() can signal
        // and reap it.
        execl(Cupsd, Cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the parent's atexit handlers and stream
        // flushes in the child.
        _exit(127);
    }
    // Waits up to 10 s for the port to accept a connection. On timeout the child is stopped and
    // reaped, and both logs go into the exception.
    if (!waitForListener(m_port, 10s)) {
        stop();
        throw std::runtime_error("The test's CUPS scheduler did not start: " + readFile(log) +
                                 readFile(folder("log/error_log")));
    }
}

void CupsServer::stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGCONT); // a test may have frozen it
    kill(m_pid, SIGTERM);
    int status = 0;
    // Polls up to 200 times, 50 ms apart, so a clean exit gets about 10 seconds.
    for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(50ms);
    // Still running: SIGKILL, then a blocking wait so the child is reaped.
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    // -1 makes a second stop() a no-op and lets start() run again.
    m_pid = -1;
}

std::string CupsServer::outputFile(const std::string& queue) const {
    return folder("out/" + queue);
}

void CupsServer::runTool(const char* program, const std::string& arguments) const {
    const std::string command = std::string(program) + " -h " + address() + " " + arguments;
    // stderr is merged into the pipe, so a failure message carries the tool's own output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("Cannot run " + command);
    std::string said;
    std::array<char, 256> buffer;
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        said.append(buffer.data(), n);
    // pclose gives the shell's exit status; any non-zero value throws.
    if (pclose(pipe) != 0) throw std::runtime_error(command + " failed: " + said);
}

void CupsServer::addRawQueue(const std::string& name) {
    // The device URI is the backend name, a colon and this queue's output path; the backend script
    // strips the URI back to the path. -E enables the queue and accepts jobs.
    runTool(Lpadmin, "-p " + quoted(name) + " -v " +
                         quoted(std::string(BackendName) + ":" + outputFile(name)) + " -E");
}

void CupsServer::stopQueue(const std::string& name) {
    runTool(Cupsdisable, quoted(name));
}

void CupsServer::startQueue(const std::string& name) {
    runTool(Cupsenable, quoted(name));
}

void CupsServer::removeQueue(const std::string& name) {
    runTool(Lpadmin, "-x " + quoted(name));
}

void CupsServer::rejectJobs(const std::string& name) {
    runTool(Cupsreject, quoted(name));
}

void CupsServer::acceptJobs(const std::string& name) {
    runTool(Cupsaccept, quoted(name));
}

std::string CupsServer::output(const std::string& name) const {
    return readFile(outputFile(name));
}

std::string CupsServer::waitForOutput(const std::string& name, std::size_t bytes,
                                      std::chrono::milliseconds timeout) const {
    // Polls the file every 20 ms. After the deadline it returns what is there, possibly fewer
    // bytes, and leaves the caller's check to report the shortfall.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string printed = output(name);
    while (printed.size() < bytes && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        printed = output(name);
    }
    return printed;
}

int CupsServer::activeJobs(const std::string& name) const {
    // Connects straight to the loopback port with a 5000 ms timeout, whatever CUPS_SERVER says.
    http_t* http =
        httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (!http) throw std::runtime_error("The test's CUPS scheduler does not answer");
    cups_job_t* jobs = nullptr;
    // 0 asks for every user's jobs, and CUPS_WHICHJOBS_ACTIVE for those not yet finished.
    const int count = cupsGetJobs2(http, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    // The job list and connection are released before the count is checked, so the throw below
    // leaks neither.
    cupsFreeJobs(count, jobs);
    httpClose(http);
    if (count < 0) throw std::runtime_error("Cannot list the jobs of " + name);
    return count;
}

} // namespace velmora::test
