#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "db/ConnectionSettings.h"
#include "tests/support/TestDatabase.h"

namespace velmora::test {

// A Firebird server of the test's own on 127.0.0.1 and a free port, with a root folder and a
// security database of its own (a copy of the system's with a test password), stopped when the
// object goes. Tests reach it exactly as a cash desk reaches the restaurant's server.
class TestServer {
public:
    static constexpr const char* Password = "velmora-test";

    // Why no server can run here (no server binary, no readable security database), if so.
    static std::optional<std::string> unavailable();

    TestServer(); // throws std::runtime_error when the server does not come up
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1/PORT:" + a path in the server's data folder.
    std::string database(const std::string& fileName) const;
    db::ConnectionSettings settings(const std::string& fileName) const;
    std::string dataFile(const std::string& fileName) const { return m_data.file(fileName); }
    // Kills the server, as a power cut or a pulled cable would end it for its clients.
    void stop();
    // Starts it again on the same port, with the same databases (after stop()).
    void start();
    // The server process while it runs (-1 after stop()), for signals such as SIGSTOP.
    pid_t pid() const { return m_pid; }

private:
    TempDir m_root;
    TempDir m_data;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace velmora::test
