#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

#include "tests/support/TestDatabase.h"

namespace velmora::test {

// A CUPS scheduler of the test's own: `cupsd -f` on 127.0.0.1 and a free port, with its configuration,
// spool, cache, state and log folders in a temporary folder, stopped and removed when the object goes.
// While it lives, the process's CUPS client talks to it (CUPS_SERVER and cupsSetServer), as a register
// talks to the restaurant's print server. Its raw queues print through a small backend of its own that
// appends each job to a file per queue, so a test reads exactly the bytes a printer would have received.
class CupsServer {
public:
    // Why no scheduler can run here (cupsd or the admin tools missing, ...), if so.
    static std::optional<std::string> unavailable();

    // `settings`: more lines for the scheduler's cupsd.conf (a limit such as MaxRequestSize).
    explicit CupsServer(const std::string& settings = {}); // throws when the scheduler does not come up
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:PORT", as CUPS_SERVER names it.
    std::string address() const;

    // A raw queue, enabled and accepting jobs; what it prints is appended to its output.
    void addRawQueue(const std::string& name);
    std::string output(const std::string& name) const; // bytes printed on that queue so far
    // Waits until the queue printed at least `bytes` bytes or the timeout passed; the output then.
    std::string waitForOutput(const std::string& name, std::size_t bytes,
                              std::chrono::milliseconds timeout) const;
    // Jobs of the queue that may still print (pending, held or printing).
    int activeJobs(const std::string& name) const;
    void stopQueue(const std::string& name);   // cupsdisable
    void startQueue(const std::string& name);  // cupsenable
    void removeQueue(const std::string& name); // lpadmin -x
    void rejectJobs(const std::string& name);  // cupsreject
    void acceptJobs(const std::string& name);  // cupsaccept

    // Shuts the scheduler down, as stopping its service would (after it saved its queues and jobs).
    void stop();
    // Starts it again on the same port, with the same queues and jobs (after stop()).
    void start();
    // The scheduler process while it runs (-1 after stop()), for signals such as SIGSTOP.
    pid_t pid() const { return m_pid; }

private:
    std::string folder(const std::string& name) const { return m_root.file(name); }
    std::string outputFile(const std::string& queue) const;
    // Runs one of the CUPS command-line tools against this scheduler; throws when it fails.
    void runTool(const char* program, const std::string& arguments) const;

    TempDir m_root;
    int m_port = 0;
    pid_t m_pid = -1;
    std::optional<std::string> m_previousServer; // CUPS_SERVER before this scheduler
};

} // namespace velmora::test
