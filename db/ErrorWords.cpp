/*
 * Turns an Error into a cause people can act on, and into Bulgarian words for it. causeOf tests
 * the Error's kind, then its operating system error number, then its GDS codes, in a fixed order.
 * errorWords turns that cause into one sentence, naming the field when it is given.
 */
#include "db/ErrorWords.h"

#include <cerrno>
#include <ibase.h>
#include <iberror.h>

namespace velmora::db {

ErrorCause causeOf(const Error& e) {
    // A lost connection is decided by the classification alone, before any code is looked at.
    if (e.kind() == Error::Kind::ConnectionLost) return ErrorCause::ConnectionLost;
    const int system = e.systemError();
    // A full disk is recognised from the system error number the status carried or from the
    // engine's temporary-space code. It ranks above the data causes, so a status with both reads
    // as DiskFull.
    if (system == ENOSPC || system == EDQUOT || system == EFBIG || e.hasCode(isc_out_of_temp_space))
        return ErrorCause::DiskFull;
    if (e.hasCode(isc_transliteration_failed) || e.hasCode(isc_malformed_string))
        return ErrorCause::Transliteration;
    if (e.hasCode(isc_string_truncation) || e.hasCode(isc_trunc_limits)) return ErrorCause::StringTruncation;
    if (e.hasCode(isc_arith_except) || e.hasCode(isc_numeric_out_of_range) ||
        e.hasCode(isc_exception_integer_overflow) || e.hasCode(isc_exception_float_overflow))
        return ErrorCause::NumericOverflow;
    return ErrorCause::None;
}

std::string errorWords(const Error& e, std::string_view field) {
    // The field phrase goes right after the subject word. With an empty field it is empty, and the
    // sentence has no field part.
    const std::string inField = field.empty() ? std::string() : " в поле „" + std::string(field) + "“";
    switch (causeOf(e)) {
    case ErrorCause::Transliteration:
        return "Текстът" + inField +
               " съдържа знак, който базата данни не може да запази (емотикон или друг знак извън кирилицата "
               "и "
               "латиницата). Махнете го и опитайте отново.";
    case ErrorCause::NumericOverflow:
        return "Числото" + inField +
               " е твърде голямо, за да бъде записано в базата данни (числово препълване). Проверете "
               "количествата, "
               "цените и рецептите.";
    case ErrorCause::StringTruncation:
        return "Текстът" + inField +
               " е по-дълъг, отколкото базата данни пази. Съкратете го и опитайте отново.";
    // A full disk and a lost connection take no field: they concern the whole write, not one
    // value.
    case ErrorCause::DiskFull:
        return "Дискът на базата данни е пълен: нищо не е записано. Освободете място и опитайте отново.";
    case ErrorCause::ConnectionLost:
        return "Връзката с базата данни е прекъсната: нищо не е записано. Опитайте отново, когато се "
               "възстанови.";
    case ErrorCause::None:
        break;
    }
    // None, or any value outside the enumerators, gives an empty string, so the caller keeps its
    // own message.
    return {};
}

} // namespace velmora::db
