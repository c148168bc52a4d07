#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::db {

// One exception type for everything the database layer reports: the server's own message, its
// GDS codes (the first is the main one) and SQLCODE, and a classification callers act on.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Other,
        UpdateConflict,      // another transaction changed the row first: retry the work
        LockConflict,        // a no-wait transaction met a locked row: retry later
        ConstraintViolation, // the data broke a key, check or trigger rule: show it to the user
        ConnectionLost,      // the server or the network went away: reconnect
        Usage,               // the program asked for something impossible (no such column, ...)
    };

    static constexpr std::intptr_t UpdateConflictCode = 335544336; // "deadlock" / update conflict

    Error(std::string message, std::vector<std::intptr_t> gdsCodes = {}, int sqlCode = 0);

    // A programming error found by the layer itself, not by the server.
    static Error usage(const std::string& message) { return Error(message, {}, 0, Kind::Usage); }
    // The database cannot be reached (a connection that could not be made again).
    static Error connectionLost(const std::string& message) { return Error(message, {}, 0, Kind::ConnectionLost); }

    std::intptr_t gdsCode() const { return m_gdsCodes.empty() ? 0 : m_gdsCodes.front(); }
    const std::vector<std::intptr_t>& gdsCodes() const { return m_gdsCodes; }
    bool hasCode(std::intptr_t code) const;
    int sqlCode() const { return m_sqlCode; }
    // The operating system's error number the server reported with the message (a file it could
    // not write: ENOSPC, EFBIG, ...), 0 when none.
    int systemError() const { return m_systemError; }
    void setSystemError(int number) { m_systemError = number; }
    Kind kind() const { return m_kind; }
    bool isRetryable() const { return m_kind == Kind::UpdateConflict || m_kind == Kind::LockConflict; }

private:
    Error(std::string message, std::vector<std::intptr_t> gdsCodes, int sqlCode, Kind kind);
    static Kind classify(const std::vector<std::intptr_t>& codes);

    std::vector<std::intptr_t> m_gdsCodes;
    int m_sqlCode = 0;
    int m_systemError = 0;
    Kind m_kind = Kind::Other;
};

} // namespace velmora::db
