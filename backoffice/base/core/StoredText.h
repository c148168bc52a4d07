#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::backoffice {

// The database keeps its texts in WIN1251: a character outside it (an emoji, a Chinese letter) cannot be
// stored, and the server would refuse the whole statement without naming the field.

// The first character of `utf8` that WIN1251 cannot hold, none when all of them fit.
std::optional<std::string> firstUnstorable(std::string_view utf8);
// The words for such a character typed into the field `caption`.
std::string unstorableText(const std::string& caption, const std::string& character);

} // namespace velmora::backoffice
