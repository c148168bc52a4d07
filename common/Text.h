#pragma once

#include "common/Decimal.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace velmora::common {

// Text is UTF-8 inside the programs. Windows-1251 and the printers' code page exist only at the edges:
// files written for old tools, device frames, legacy INI files and stored passwords.

// UTF-8 to Windows-1251; a character without a Windows-1251 byte (and every byte of broken UTF-8)
// becomes '?'.
std::string toCp1251(std::string_view utf8);
// Windows-1251 to UTF-8. Every one of the 256 bytes maps to a character (the unassigned 0x98 to
// U+0098), so fromCp1251 followed by toCp1251 gives back the same bytes.
std::string fromCp1251(std::string_view cp1251);

bool isValidUtf8(std::string_view text);
// Number of characters (code points); a byte that is not part of valid UTF-8 counts as one.
std::size_t utf8Length(std::string_view utf8);
// The first `count` characters, never cutting a character in half.
std::string utf8Left(std::string_view utf8, std::size_t count);

// The printers keep А–я at 0x80–0xBF where Windows-1251 has them at 0xC0–0xFF: bytes 0xC0–0xFF lose
// bit 6, every other byte passes unchanged.
std::string cp1251ToPrinter(std::string_view cp1251);
// The way back for printer answers: bytes 0x80–0xBF gain bit 6.
std::string printerToCp1251(std::string_view printer);
std::string utf8ToPrinter(std::string_view utf8);
std::string printerToUtf8(std::string_view printer);

// One argument of formatText. Strings are UTF-8; a char is one character for %c.
class FormatArg {
public:
    FormatArg(const char* text) : m_value(std::string(text)) {}
    FormatArg(std::string_view text) : m_value(std::string(text)) {}
    FormatArg(const std::string& text) : m_value(text) {}
    FormatArg(char c) : m_value(c) {}
    template <std::signed_integral T> FormatArg(T value) : m_value(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T> FormatArg(T value) : m_value(static_cast<std::uint64_t>(value)) {}
    FormatArg(double value) : m_value(value) {}
    FormatArg(const Decimal& value) : m_value(value) {}

    using Value = std::variant<std::string, char, std::int64_t, std::uint64_t, double, Decimal>;
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

// printf-style formatting where widths and precisions of strings count characters, not bytes, so
// "%-36s" lines up Cyrillic names on a receipt. Conversions: %s %d %i %u %x %X %c %f %%, flags
// - 0 + space, width and precision. %f of a Decimal is exact (rounded half away from zero to the
// precision, 6 by default); %d of a Decimal prints its whole part; %f also takes integers. A missing,
// extra or mismatched argument throws std::invalid_argument.
std::string formatText(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args> std::string formatText(std::string_view format, const Args&... args) {
    return formatText(format, {FormatArg(args)...});
}

// The text centred in exactly `width` characters (the odd blank goes to the right); longer text is cut.
std::string centerText(std::string_view utf8, int width);
// Without leading and trailing blanks (space, tab, CR, LF, vertical tab, form feed).
std::string trim(std::string_view text);
// Without the character at the end, however often it is repeated there (blanks before a filter is built).
std::string trimTrailing(std::string_view text, char c = ' ');
// Case mapping of Latin and Cyrillic letters; everything else is kept as it is.
std::string toUpper(std::string_view utf8);
std::string toLower(std::string_view utf8);
// Equal without regard to the case of Latin and Cyrillic letters.
bool iequals(std::string_view a, std::string_view b);

} // namespace velmora::common
