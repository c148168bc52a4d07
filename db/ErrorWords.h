#pragma once

#include <string>
#include <string_view>

#include "db/Error.h"

namespace velmora::db {

// The failures of the database that people cause or meet without any fault of the program: a character
// the database's character set has no place for (an emoji in a name), a number or a text larger than
// its column, a full disk, a lost connection. The register and the back office both tell them in words.
enum class ErrorCause { None, Transliteration, NumericOverflow, StringTruncation, DiskFull, ConnectionLost };

ErrorCause causeOf(const Error& e);

// The cause in Bulgarian, naming the field when the caller knows which one it was (its caption, as the
// screen shows it); empty for ErrorCause::None, where the caller keeps its own words.
std::string errorWords(const Error& e, std::string_view field = {});

} // namespace velmora::db
