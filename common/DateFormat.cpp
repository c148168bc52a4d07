/*
 * Formats a timestamp by a letter pattern and parses a date typed against one. formatDateTime
 * walks the pattern once: quoted text and non-letters are copied, and each run of letters becomes
 * a zero-padded number or an am/pm marker. Before that walk, usesTwelveHours scans the whole
 * pattern, so the hour field knows whether to fold. parseDate first turns the pattern into its
 * day, month and year fields through dateFields, which throws on a bad pattern. It then splits the
 * text by fixed widths when it is all digits, or at separators otherwise, and returns nothing on
 * any mismatch.
 */
#include "common/DateFormat.h"

#include <stdexcept>
#include <vector>

namespace velmora::common {

namespace {

// Only ASCII A–Z are folded, and other bytes, UTF-8 included, pass unchanged. Callers that compare
// with it must therefore give lowercase ASCII on the other side.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the text is folded, so the prefix must already be lowercase: "AM/PM" in a pattern matches
// "am/pm".
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[i]) != prefix[i]) return false;
    return true;
}

// Length of the run of the letter at text[pos], whatever the case of each letter.
std::size_t runLength(std::string_view text, std::size_t pos) {
    // The run is counted case-insensitively, so "Dd" is one run of 2, while "dM" gives 1 for the
    // 'd'.
    std::size_t end = pos + 1;
    while (end < text.size() && lowerAscii(text[end]) == lowerAscii(text[pos]))
        ++end;
    return end - pos;
}

// End of the quoted text that starts at text[pos] (one past the closing quote, or the end).
std::size_t quoteEnd(std::string_view text, std::size_t pos) {
    // A quote closes only on the same character: a single quote is not ended by a double one. An
    // unclosed quote runs to the end of the text.
    const std::size_t close = text.find(text[pos], pos + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

// Pads up to the given width but never truncates, so 2025 with width 2 stays "2025".
void appendNumber(std::string& out, int value, std::size_t digits) {
    std::string text = std::to_string(value);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    out += text;
}

// The marker may follow the hour, as in "hh:nn am/pm", so the whole pattern is checked before any
// hour is written. Quoted text is skipped, so a literal 'am/pm' in quotes does not switch to
// twelve hours.
bool usesTwelveHours(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '\'' || pattern[i] == '"') {
            i = quoteEnd(pattern, i);
            continue;
        }
        if (startsWithNoCase(pattern.substr(i), "am/pm") || startsWithNoCase(pattern.substr(i), "a/p"))
            return true;
        ++i;
    }
    return false;
}

enum class Field { Day, Month, Year };

struct PatternField {
    Field field;
    std::size_t width;
};

// Fields come back in pattern order, with the widths that digits-only parsing uses: "dd.mm.yyyy"
// gives day 2, month 2, year 4. Any other letter, or "ddd", throws.
std::vector<PatternField> dateFields(std::string_view pattern) {
    std::vector<PatternField> fields;
    bool seen[3] = {false, false, false};
    for (std::size_t i = 0; i < pattern.size();) {
        if (!isLetter(pattern[i])) {
            ++i;
            continue;
        }
        const std::size_t count = runLength(pattern, i);
        const char letter = lowerAscii(pattern[i]);
        PatternField f{Field::Day, 2};
        if (letter == 'd' && count <= 2)
            f = {Field::Day, 2};
        else if (letter == 'm' && count <= 2)
            f = {Field::Month, 2};
        else if (letter == 'y')
            f = {Field::Year, count <= 2 ? 2u : 4u};
        else
            throw std::invalid_argument("not a numeric date pattern: \"" + std::string(pattern) + "\"");
        const auto index = static_cast<std::size_t>(f.field);
        if (seen[index])
            throw std::invalid_argument("date pattern repeats a field: \"" + std::string(pattern) + "\"");
        seen[index] = true;
        fields.push_back(f);
        i += count;
    }
    // The seen flags forbid repeats, so three fields means exactly one day, one month and one
    // year.
    if (fields.size() != 3)
        throw std::invalid_argument("date pattern needs a day, a month and a year: \"" +
                                    std::string(pattern) + "\"");
    return fields;
}

bool isDateSeparator(char c) {
    return c == '.' || c == '/' || c == '-' || c == ',' || c == ' ';
}

} // namespace

std::string formatDateTime(std::string_view pattern, const Timestamp& timestamp) {
    const Date& date = timestamp.date;
    const Time& time = timestamp.time;
    const bool twelveHours = usesTwelveHours(pattern);
    const bool afternoon = time.hour >= 12;

    std::string out;
    // Separators do not reset lastToken, so 'm' right after an hour field means minutes: "hh:mm"
    // gives minutes, "dd.mm" gives the month.
    char lastToken = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) {
                out += pattern.substr(i + 1);
                break;
            }
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (!isLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        const std::string_view rest = pattern.substr(i);
        if (startsWithNoCase(rest, "am/pm") || startsWithNoCase(rest, "a/p")) {
            // The marker keeps the case the pattern writes it in: "AM/PM" gives "PM", "am/pm" gives "pm".
            const bool upper = c == 'A';
            const bool full = startsWithNoCase(rest, "am/pm");
            std::string marker = full ? (afternoon ? "pm" : "am") : (afternoon ? "p" : "a");
            if (upper)
                for (char& m : marker)
                    m = static_cast<char>(m - 0x20);
            out += marker;
            i += full ? 5 : 3;
            lastToken = 'a';
            continue;
        }

        const std::size_t count = runLength(pattern, i);
        const char letter = lowerAscii(c);
        // For 'd' and 'm', at most two letters are used per field, and the rest of the run starts
        // a new field. For day 5, "ddd" gives "05" then "5", that is "055".
        std::size_t used = count;
        switch (letter) {
        case 'd':
            used = count < 2 ? count : 2;
            appendNumber(out, date.day, used);
            break;
        case 'm':
            used = count < 2 ? count : 2;
            appendNumber(out, lastToken == 'h' ? time.minute : date.month, used);
            break;
        case 'y':
            // The double modulo keeps the two-digit year non-negative for negative years. Three or
            // more letters all go into one four-digit year.
            if (count <= 2)
                appendNumber(out, (date.year % 100 + 100) % 100, 2);
            else
                appendNumber(out, date.year, 4);
            break;
        case 'h': {
            int hour = time.hour;
            // Folds hour 0 to 12, 13 to 1, and leaves 12 as 12.
            if (twelveHours) hour = hour % 12 == 0 ? 12 : hour % 12;
            appendNumber(out, hour, count < 2 ? 1 : 2);
            break;
        }
        case 'n':
            appendNumber(out, time.minute, count < 2 ? 1 : 2);
            break;
        case 's':
            appendNumber(out, time.second, count < 2 ? 1 : 2);
            break;
        case 'z':
            appendNumber(out, time.fraction / 10, count < 3 ? 1 : 3);
            break;
        // Letters with no meaning here are copied verbatim, the whole run at once.
        default:
            out += pattern.substr(i, count);
            break;
        }
        lastToken = letter;
        i += used;
    }
    return out;
}

std::string formatDate(std::string_view pattern, const Date& date) {
    return formatDateTime(pattern, {date, {}});
}

std::string formatTime(std::string_view pattern, const Time& time) {
    return formatDateTime(pattern, {{}, time});
}

std::optional<Date> parseDate(std::string_view text, std::string_view pattern) {
    const std::vector<PatternField> fields = dateFields(pattern);

    // Only spaces are trimmed; a tab makes the text fail later.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;

    std::vector<std::string_view> groups;
    bool digitsOnly = true;
    for (const char c : text)
        digitsOnly = digitsOnly && isDigit(c);
    // With no separators, the length must equal the sum of the widths. For "dd.mm.yyyy",
    // "13122026" splits into 13, 12 and 2026, while "1312026" is refused.
    if (digitsOnly) {
        std::size_t total = 0;
        for (const PatternField& f : fields)
            total += f.width;
        if (text.size() != total) return std::nullopt;
        std::size_t pos = 0;
        for (const PatternField& f : fields) {
            groups.push_back(text.substr(pos, f.width));
            pos += f.width;
        }
    } else {
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t start = pos;
            while (pos < text.size() && isDigit(text[pos]))
                ++pos;
            if (pos == start)
                return std::nullopt; // leading separator, or a character that is neither digit nor separator
            groups.push_back(text.substr(start, pos - start));
            const std::size_t separatorStart = pos;
            // Any run of mixed separators is allowed between groups, so "13..12/2026" is accepted.
            while (pos < text.size() && isDateSeparator(text[pos]))
                ++pos;
            // A digit group followed by a character that is neither a digit nor a separator is
            // refused.
            if (pos == separatorStart && pos < text.size()) return std::nullopt;
            if (pos == text.size() && pos != separatorStart) return std::nullopt; // trailing separator
        }
        if (groups.size() != fields.size()) return std::nullopt;
    }

    Date date{0, 0, 0};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view group = groups[i];
        int value = 0;
        for (const char c : group)
            value = value * 10 + (c - '0');
        switch (fields[i].field) {
        case Field::Day:
            // With separators, a one-digit day is fine; three digits are refused.
            if (group.size() > 2) return std::nullopt;
            date.day = value;
            break;
        case Field::Month:
            if (group.size() > 2) return std::nullopt;
            date.month = value;
            break;
        case Field::Year:
            // Two digits mean 2000 plus the value, so "26" gives 2026; one or three digits are
            // refused.
            if (group.size() == 2)
                date.year = 2000 + value;
            else if (group.size() == 4)
                date.year = value;
            else
                return std::nullopt;
            break;
        }
    }
    // A year of 0, from "0000", is refused here, and the remaining range checks are left to
    // Date::isValid.
    if (date.year < 1 || !date.isValid()) return std::nullopt;
    return date;
}

} // namespace velmora::common
