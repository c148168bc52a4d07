/*
 * Runs a private database server process for tests. The constructor checks the needed programs and
 * files, passes the engine a configuration with a freshly chosen local port and a security
 * database copied into its own root, and sets a known password through isql before starting the
 * server. start() forks and execs the server with FIREBIRD and FIREBIRD_LOCK pointing into that
 * root, then waits for the port to accept connections; stop() kills and reaps it so start() can
 * run it again on the same port.
 */
#include "tests/support/TestServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "db/Engine.h"
#include "tests/support/LocalPort.h"

namespace velmora::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* ServerBinary = "/usr/sbin/firebird";
constexpr const char* Isql = "/usr/bin/isql-fb";
constexpr const char* SystemSecurityDb = "/var/lib/firebird/3.0/system/security3.fdb";

} // namespace

// The checks run in order, and the first one that fails gives the reason.
std::optional<std::string> TestServer::unavailable() {
    if (access(ServerBinary, X_OK) != 0)
        return std::string(ServerBinary) + " is not installed";
    if (access(Isql, X_OK) != 0)
        return std::string(Isql) + " is not installed";
    if (access(SystemSecurityDb, R_OK) != 0)
        return std::string(SystemSecurityDb) + " cannot be read";
    return std::nullopt;
}

TestServer::TestServer() {
    if (auto why = unavailable())
        throw std::runtime_error(*why);
    m_port = freeLocalPort();
    const std::string root = m_root.path().string();
    const std::string security = m_root.file("security3.fdb");
    db::Engine::prepareRoot(root, "ServerMode = Super\n"
                                  "RemoteServicePort = " + std::to_string(m_port) + "\n"
                                  "RemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = " + security + "\n"
                                  "TracePlugin =\n");
    fs::create_directories(m_root.path() / "lock");
    fs::copy_file(SystemSecurityDb, security);

    // The server's own locks, apart from the embedded engines of the test processes.
    const std::string env = "FIREBIRD='" + root + "' FIREBIRD_LOCK='" + root + "/lock' ";
    // The SQL reaches isql on standard input through the shell, with the same root and lock folder
    // the server gets; a non-zero exit status throws.
    const std::string setPassword = "printf \"create or alter user SYSDBA password '" + std::string(Password) +
                                    "' using plugin Srp;\\ncommit;\\n\" | " + env + Isql + " -q -user SYSDBA '" +
                                    security + "' > /dev/null";
    if (std::system(setPassword.c_str()) != 0)
        throw std::runtime_error("Cannot set the test server's password");
    start();
}

void TestServer::start() {
    // A server that is already running is left as it is.
    if (m_pid > 0)
        return;
    const std::string root = m_root.path().string();
    m_pid = fork();
    if (m_pid == 0) {
        // Without a terminal and with nothing to read, as a service manager starts it: a question
        // the server asks (a backup's next volume) finds no answer instead of waiting for one.
        setsid();
        // stdin becomes /dev/null; when the open fails, the inherited one stays.
        if (const int nothing = open("/dev/null", O_RDONLY); nothing >= 0)
            dup2(nothing, STDIN_FILENO);
        // Set only in the child, so the test process's own environment is untouched.
        setenv("FIREBIRD", root.c_str(), 1);
        setenv("FIREBIRD_LOCK", (root + "/lock").c_str(), 1);
        execl(ServerBinary, ServerBinary, static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips atexit handlers and output buffers the child
        // copied from the parent. The parent then finds no listener and gives up after 10 s.
        _exit(127);
    }
    if (!waitForListener(m_port, std::chrono::seconds(10))) {
        stop();
        throw std::runtime_error("The test server did not start");
    }
}

TestServer::~TestServer() { stop(); }

void TestServer::stop() {
    if (m_pid <= 0)
        return;
    // At once, as a power cut would: the server would otherwise wait for its clients to leave.
    kill(m_pid, SIGKILL);
    int status = 0;
    // Reaping leaves no zombie and makes sure the process has ended before a later start() binds
    // the same port.
    waitpid(m_pid, &status, 0);
    // -1 marks the server as stopped, so start() runs it again and a second stop() does nothing.
    m_pid = -1;
}

std::string TestServer::database(const std::string& fileName) const {
    return "127.0.0.1/" + std::to_string(m_port) + ":" + m_data.file(fileName);
}

db::ConnectionSettings TestServer::settings(const std::string& fileName) const {
    db::ConnectionSettings s;
    s.database = database(fileName);
    s.password = Password;
    return s;
}

} // namespace velmora::test
