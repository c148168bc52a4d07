#pragma once

// What a register command did, in one type for every command: the kind of a failure, so that
// callers act on it without reading server messages, and the words the operator is shown.
#include <stdexcept>
#include <string>

namespace velmora::pos {

enum class Failure {
    None,
    Refused,        // the register's own rules said no (nothing to close, no such bill, ...)
    Conflict,       // another desk changed the same rows and the work could not be redone
    OrderChanged,   // another desk stored into or closed the table order since it was loaded
    ConnectionLost, // the database could not be reached; the next command connects again
    DatabaseRule,   // the data broke a rule the database keeps (a key, a check, a trigger)
    Device,         // a printer refused or did not answer
    Other,
};

struct CommandResult {
    Failure failure = Failure::None;
    std::string message;
    // Done, with something the operator must see in the information line (a ticket not printed).
    std::string warning;

    CommandResult(Failure kind = Failure::None, std::string words = {}, std::string warn = {})
        : failure(kind), message(std::move(words)), warning(std::move(warn)) {}

    bool ok() const { return failure == Failure::None; }

    static CommandResult refused(std::string message) { return {Failure::Refused, std::move(message)}; }
    // The failure an exception stands for, with the operator's words for it.
    static CommandResult fromException(const std::exception& e);
};

// Thrown inside a unit of work to end it with a failure of a given kind (a printer that
// refused the receipt): the work is rolled back like after a database error.
class CommandFailure : public std::runtime_error {
public:
    CommandFailure(Failure kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Failure kind() const { return m_kind; }

private:
    Failure m_kind;
};

} // namespace velmora::pos
