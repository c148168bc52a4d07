#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::common {

// The first character of the text that Windows-1251 has no byte for (an emoji, a letter of another
// alphabet), as UTF-8; nothing when the database's character set can keep the whole text. Editors of
// names refuse such a character as it is typed, instead of the database refusing the save.
std::optional<std::string> firstCharOutsideCp1251(std::string_view utf8);

} // namespace velmora::common
