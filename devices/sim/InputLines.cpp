/*
 * Polls standard input in waits of at most 200 ms, gathers what it reads, and hands each LF-ended
 * line to the callback with a trailing CR trimmed. A read error or end of input ends it, and a
 * last line with no LF is still handed over unless stop was set.
 */
#include "devices/sim/InputLines.h"

#include <cerrno>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace velmora::devices::sim {

void forEachInputLine(const std::atomic<bool>& stop, const std::function<void(std::string_view)>& onLine) {
    std::string pending;
    while (!stop) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 200) <= 0) continue; // nothing typed, or a signal: look at `stop` again
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        // Each pass takes the first whole line and erases it with its LF, so several lines from
        // one read reach onLine in order.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string_view line(pending.data(), end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            onLine(line);
        }
    }
    if (!pending.empty() && !stop) onLine(pending); // a last line without its line end
}

} // namespace velmora::devices::sim
