#pragma once

// How the register writes and reads its numbers and reports database errors; one place for all.
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::pos {

// A menu code as it is stored and printed: at least four digits, leading zeros ("0012").
inline std::string menuCodeText(int code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", code);
    return buf;
}

// The text as a whole number, blanks around it allowed; nothing for "", "12.5" or "12a".
inline std::optional<int> wholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A database error as the register shows it: the error's kind, ". " and the server's message.
inline std::string databaseErrorText(const std::exception& e) { return std::string("DatabaseError. ") + e.what(); }

} // namespace velmora::pos
