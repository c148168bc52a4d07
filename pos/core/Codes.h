#pragma once

// How the register writes and reads its numbers and names its function keys; one place for all.
#include <charconv>
#include <cstdio>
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

// The twelve function buttons of the register screen, numbered as their captions say.
enum class FunctionKey : int {
    Debit = 1,        // F1: no command of its own
    CloseNoReceipt,   // F2
    Card,             // F3: no command of its own
    Reprint,          // F4
    Turnover,         // F5
    ClientCard,       // F6
    Search,           // F7
    ChangeOperator,   // F8
    Discount,         // F9
    Close,            // F10
    Settings,         // F11: no command of its own
    Exit,             // F12
};

inline constexpr int FunctionKeyCount = 12;

inline FunctionKey functionKey(int number) { return static_cast<FunctionKey>(number); }
inline int number(FunctionKey key) { return static_cast<int>(key); }

} // namespace velmora::pos
