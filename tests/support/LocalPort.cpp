/*
 * Loopback TCP helpers for tests. freeLocalPort asks the kernel for an unused port,
 * acceptsConnections tries one connection, and waitForListener repeats that try until a server
 * answers or time runs out.
 */
#include "tests/support/LocalPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace velmora::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

} // namespace

int freeLocalPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel pick a free port, which getsockname reads back.
    sockaddr_in addr = loopback(0);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    // Closed before returning, so a server can then bind the port.
    close(s);
    return ntohs(addr.sin_port);
}

bool acceptsConnections(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(port);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    return ok;
}

bool waitForListener(int port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!acceptsConnections(port)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Retries every 50 ms, and returns false after the first failed try at or past the
        // deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace velmora::test
