/*
 * Turns an exception thrown inside a register command into a CommandResult. A CommandFailure keeps
 * the kind and text it was thrown with. A database error is sorted first by its kind and then by
 * its cause into words for the operator. Any other exception becomes Failure::Other with its own
 * text.
 */
#include "pos/core/CommandResult.h"

#include "db/Error.h"
#include "db/ErrorWords.h"

namespace velmora::pos {

CommandResult CommandResult::fromException(const std::exception& e) {
    // Tested before the database check, so a failure a command ended on purpose (a refused
    // receipt) keeps its own kind rather than falling into Other.
    if (const auto* failure = dynamic_cast<const CommandFailure*>(&e))
        return {failure->kind(), failure->what()};
    const auto* dbError = dynamic_cast<const db::Error*>(&e);
    if (!dbError)
        return {Failure::Other, e.what()};
    switch (dbError->kind()) {
    case db::Error::Kind::ConnectionLost:
        return {Failure::ConnectionLost,
                std::string("Няма връзка с базата данни. Сметката остава на екрана: опитайте отново, когато "
                            "връзката се възстанови.\n") +
                    e.what()};
    // An update conflict and a lock conflict both mean another desk holds or changed the rows, so
    // both give Conflict and a plain "try again".
    case db::Error::Kind::UpdateConflict:
    case db::Error::Kind::LockConflict:
        return {Failure::Conflict, std::string("Друга каса променя същите данни в момента. Опитайте отново.\n") + e.what()};
    case db::Error::Kind::ConstraintViolation:
        return {Failure::DatabaseRule, std::string("DatabaseError. ") + e.what()};
    default:
        break;
    }
    // A character, number or text the database cannot keep, or a full disk: the cause in words; the
    // engine's own text says nothing to an operator.
    switch (db::causeOf(*dbError)) {
    case db::ErrorCause::Transliteration:
    case db::ErrorCause::NumericOverflow:
    case db::ErrorCause::StringTruncation:
        return {Failure::DatabaseRule, db::errorWords(*dbError)};
    case db::ErrorCause::DiskFull:
        return {Failure::Other, db::errorWords(*dbError)};
    default:
        return {Failure::Other, std::string("DatabaseError. ") + e.what()};
    }
}

} // namespace velmora::pos
