/*
 * Opens a pseudo-terminal master, unlocks it and opens its slave end, so the line is up before any
 * program opens the path. The master is made non-blocking: send() waits with poll only when the
 * write cannot go on, and receive() drains everything available once the first byte came. hangUp()
 * closes only the master, which the program's port sees as a hang-up. The destructor closes the
 * slave first, then the master.
 */
#include "devices/sim/PtyPeer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace velmora::devices::sim {

namespace {

[[noreturn]] void fail(const char* what) {
    // The error code of the std::system_error is the errno current at the throw.
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PtyPeer::PtyPeer() {
    m_masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_masterFd < 0) fail("posix_openpt");
    if (::grantpt(m_masterFd) != 0 || ::unlockpt(m_masterFd) != 0) {
        ::close(m_masterFd);
        fail("grantpt/unlockpt");
    }
    char name[128];
    if (::ptsname_r(m_masterFd, name, sizeof name) != 0) {
        ::close(m_masterFd);
        fail("ptsname");
    }
    m_slavePath = name;
    m_slaveFd = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slaveFd < 0) {
        ::close(m_masterFd);
        fail("open the pseudo-terminal");
    }
    // Raw from the start: a line in cooked mode would echo what the device sends back to it.
    termios t{};
    ::tcgetattr(m_slaveFd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_slaveFd, TCSANOW, &t);
    ::fcntl(m_masterFd, F_SETFL, ::fcntl(m_masterFd, F_GETFL) | O_NONBLOCK);
}

PtyPeer::~PtyPeer() {
    if (m_slaveFd >= 0) ::close(m_slaveFd);
    hangUp();
}

bool PtyPeer::send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (m_masterFd < 0) return false;
        const ssize_t n = ::write(m_masterFd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{m_masterFd, POLLOUT, 0};
            // Waits up to one second for room; on a timeout or poll error it returns false, with
            // the bytes written before that already gone out.
            if (::poll(&p, 1, 1000) <= 0) return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

std::string PtyPeer::receive(std::chrono::milliseconds timeout) {
    std::string out;
    if (m_masterFd < 0) return out;
    pollfd p{m_masterFd, POLLIN, 0};
    // A zero timeout only checks; if nothing comes within the timeout, the result is an empty
    // string.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_masterFd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (!(n < 0 && errno == EINTR)) {
            break; // EAGAIN: all taken; EIO: the program has no descriptor open
        }
    }
    return out;
}

std::string PtyPeer::receiveAtLeast(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string out;
    // What is left of the time is worked out again on each pass. The result can hold more than
    // count, since each receive takes all that arrived; e.g. count 3 with 5 bytes waiting returns
    // all 5.
    while (out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        out += receive(left);
    }
    return out;
}

void PtyPeer::hangUp() {
    if (m_masterFd >= 0) ::close(m_masterFd);
    m_masterFd = -1;
}

} // namespace velmora::devices::sim
