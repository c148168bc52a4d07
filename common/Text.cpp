/*
 * Converts text between UTF-8, Windows-1251 and the printers' code page, measures and cuts UTF-8
 * by characters, maps letter case and formats printf-style. Everything rests on decodeUtf8, which
 * forEachChar wraps so that each broken byte comes out as Invalid with its one byte instead of
 * stopping the walk; toCp1251, utf8Length, mapCase and firstCharOutsideCp1251 all read text this
 * way. Windows-1251 bytes go through cp1251ToUnicode and unicodeToCp1251, which share the
 * HighCp1251 table for 0x80–0xBF. formatText parses each conversion into a Conversion, hands it to
 * formatWhole, formatFixed or formatChar, and pads through padded or paddedNumber, which count
 * width in characters.
 */
#include "common/Text.h"

#include "common/Cp1251Check.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace velmora::common {

namespace {

// Windows-1251 bytes 0x80–0xBF; 0xC0–0xFF are А–я (U+0410–U+044F) in order. 0x98 has no character in
// the code page; it maps to the C1 control U+0098 so that scrambled passwords, which may contain any
// byte, survive the trip through UTF-8.
constexpr std::array<char32_t, 64> HighCp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80–87 Ђ Ѓ ‚ ѓ „ … † ‡
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88–8F € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90–97 ђ ‘ ’ “ ” • – —
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98–9F    ™ љ › њ ќ ћ џ
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0–A7 NBSP Ў ў Ј ¤ Ґ ¦ §
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8–AF Ё © Є « ¬ SHY ® Ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0–B7 ° ± І і ґ µ ¶ ·
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8–BF ё № є » ј Ѕ ѕ ї
};

// Marks a broken byte in forEachChar; it lies above every Unicode code point, so no decoded
// character can equal it.
constexpr char32_t Invalid = 0xFFFFFFFF;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Decodes the character starting at text[pos]. Returns its length in bytes, or 0 when the bytes there
// are not valid UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
    // pos must be below text.size(), because the lead byte is read before any length check. Lead
    // bytes 0xC0, 0xC1 and 0xF5 and up are refused outright. Example: 0xD0 0x96 gives ((0xD0 &
    // 0x1F) << 6) | (0x96 & 0x3F) = 0x400 | 0x16 = U+0416, length 2.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    const std::size_t left = text.size() - pos;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isContinuation(byte(1))) return 0;
        codePoint = (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(byte(1)) || !isContinuation(byte(2))) return 0;
        // E0 with a second byte below A0 would be an overlong form of a code point under U+0800;
        // ED with one above 9F would give U+D800–U+DFFF, the surrogates.
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F)) return 0;
        codePoint = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(byte(1)) || !isContinuation(byte(2)) || !isContinuation(byte(3)))
            return 0;
        // F0 with a second byte below 90 is overlong (under U+10000); F4 with one above 8F goes
        // past U+10FFFF.
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F)) return 0;
        codePoint = (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                    (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
        return 4;
    }
    return 0;
}

// Writes one to four bytes by the size of the code point. Example: U+0416 is below 0x800, giving
// 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// 0xC0–0xFF follow each other from U+0410, so only 0x80–0xBF need the table. Example: 0xC6 gives
// 0x0410 + 6 = U+0416.
char32_t cp1251ToUnicode(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return HighCp1251[byte - 0x80];
}

// The Windows-1251 byte of a character, or -1 when the code page has none.
int unicodeToCp1251(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
    // A linear search over the 64 table entries, reached only for characters outside ASCII and the
    // А–я block.
    for (std::size_t i = 0; i < HighCp1251.size(); ++i)
        if (HighCp1251[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

// Calls f(codePoint, bytes) for each character; a byte of broken UTF-8 comes as Invalid with its one byte.
template <typename F> void forEachChar(std::string_view utf8, F f) {
    // Never stops on broken UTF-8: it skips one byte and tries again at the next, so the rest of
    // the text is still read.
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        std::size_t length = decodeUtf8(utf8, pos, cp);
        if (length == 0) {
            cp = Invalid;
            length = 1;
        }
        f(cp, utf8.substr(pos, length));
        pos += length;
    }
}

// Small Cyrillic letters sit 0x20 above their capitals for а–я and 0x50 above for ѐ–џ. Example: ё
// U+0451 gives U+0401.
char32_t upperOf(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    if (cp >= 0x0430 && cp <= 0x044F) // а–я
        return cp - 0x20;
    if (cp >= 0x0450 && cp <= 0x045F) // ѐ–џ
        return cp - 0x50;
    if (cp == 0x0491) // ґ
        return 0x0490;
    return cp;
}

// Maps exactly the capitals that upperOf produces back to their small letters, over the same
// ranges.
char32_t lowerOf(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
    if (cp == 0x0490) return 0x0491;
    return cp;
}

// Broken bytes are copied unchanged. Every case pair stays within the same UTF-8 length, so the
// output has as many bytes as the input and the reserve is exact.
template <typename Map> std::string mapCase(std::string_view utf8, Map map) {
    std::string out;
    out.reserve(utf8.size());
    forEachChar(utf8, [&](char32_t cp, std::string_view bytes) {
        if (cp == Invalid)
            out += bytes;
        else
            appendUtf8(out, map(cp));
    });
    return out;
}

// ASCII blanks only; a no-break space or any other Unicode space is not trimmed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// ---- formatText ----

struct Conversion {
    // One parsed %-conversion: the four flags, width, precision and the conversion letter.
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    int precision = -1; // -1: not given
    char type = 0;
};

// Marked noreturn, so callers go on using a value right after the check that throws. The message
// quotes the whole format string.
[[noreturn]] void formatError(std::string_view format, const std::string& what) {
    throw std::invalid_argument("formatText(\"" + std::string(format) + "\"): " + what);
}

// Width counts characters, so "%-3s" of "Ж" (two bytes, one character) adds two blanks. Text
// already as long as the width, or longer, is returned untouched and never cut.
std::string padded(std::string body, const Conversion& c) {
    const std::size_t length = utf8Length(body);
    if (c.width <= 0 || length >= static_cast<std::size_t>(c.width)) return body;
    const std::string fill(static_cast<std::size_t>(c.width) - length, ' ');
    return c.left ? body + fill : fill + body;
}

// Sign and digits put together under the width: blanks, or zeros between sign and digits with '0'.
std::string paddedNumber(bool negative, const std::string& digits, const Conversion& c, bool zeroAllowed) {
    const std::string sign = negative ? "-" : c.plus ? "+" : c.space ? " " : "";
    const std::size_t length = sign.size() + digits.size();
    // Zeros go in only when '-' is absent, as in C. Example: -42 with "%05d": sign "-" and digits
    // "42" make length 3, so two zeros give "-0042"; with "%-5d" it is "-42  ".
    if (c.zero && zeroAllowed && !c.left && c.width > 0 && length < static_cast<std::size_t>(c.width))
        return sign + std::string(static_cast<std::size_t>(c.width) - length, '0') + digits;
    return padded(sign + digits, c);
}

struct Whole {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::uint64_t magnitudeOf(std::int64_t v) {
    // Negating INT64_MIN directly would overflow, so 1 is added before the negation and back after
    // it. Example: INT64_MIN gives 9223372036854775807 + 1 = 9223372036854775808.
    return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}

// The argument as a whole number for %d %i %u %x, or nothing when it is not one.
std::optional<Whole> wholeOf(const FormatArg::Value& value) {
    if (const auto* v = std::get_if<std::int64_t>(&value)) return Whole{*v < 0, magnitudeOf(*v)};
    if (const auto* v = std::get_if<std::uint64_t>(&value)) return Whole{false, *v};
    if (const auto* v = std::get_if<Decimal>(&value)) {
        // A Decimal counts as whatever truncatedToInt gives; its fraction is dropped.
        const std::int64_t whole = v->truncatedToInt();
        return Whole{whole < 0, magnitudeOf(whole)};
    }
    return std::nullopt;
}

std::string formatWhole(std::string_view format, const FormatArg::Value& value, const Conversion& c) {
    const auto whole = wholeOf(value);
    if (!whole) formatError(format, std::string("%") + c.type + " needs a whole number or a Decimal");
    // u, x and X refuse a negative value instead of printing it in two's complement as C would.
    if (whole->negative && (c.type == 'u' || c.type == 'x' || c.type == 'X'))
        formatError(format, std::string("%") + c.type + " of a negative number");

    std::string digits;
    if (c.type == 'x' || c.type == 'X') {
        // 32 bytes hold the at most 16 hex digits of a 64-bit value.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, c.type == 'x' ? "%llx" : "%llX",
                      static_cast<unsigned long long>(whole->magnitude));
        digits = buffer;
    } else {
        digits = std::to_string(whole->magnitude);
    }
    if (c.precision >= 0) {
        // As in C: the precision is the least number of digits, and ".0" prints nothing for zero.
        if (c.precision == 0 && whole->magnitude == 0)
            digits.clear();
        else if (digits.size() < static_cast<std::size_t>(c.precision))
            digits.insert(0, static_cast<std::size_t>(c.precision) - digits.size(), '0');
    }
    // A precision turns the '0' flag off, as in C. Example: "%.3d" of 7 gives "007", and "%.0d" of
    // 0 gives nothing.
    return paddedNumber(whole->negative, digits, c, c.precision < 0);
}

std::string formatFixed(std::string_view format, const FormatArg::Value& value, const Conversion& c) {
    const int precision = c.precision < 0 ? 6 : c.precision;
    std::string digits;
    bool negative = false;
    if (const auto* v = std::get_if<double>(&value)) {
        // snprintf runs twice: first with no buffer to learn the length, then into a string one
        // longer for its terminator, which the last resize drops. Only the magnitude is printed,
        // and the sign is kept apart so that paddedNumber can put zeros between them. Example:
        // -0.001 with "%.2f" prints "0.00", which has no non-zero digit, so no minus sign is
        // shown.
        const int size = std::snprintf(nullptr, 0, "%.*f", precision, std::fabs(*v));
        digits.resize(static_cast<std::size_t>(size) + 1);
        std::snprintf(digits.data(), digits.size(), "%.*f", precision, std::fabs(*v));
        digits.resize(static_cast<std::size_t>(size));
        // A value that rounds to zero shows no minus sign, as Decimal does.
        negative = std::signbit(*v) && digits.find_first_of("123456789") != std::string::npos;
    } else if (const auto* v = std::get_if<Decimal>(&value)) {
        // The sign is taken off the text toString gives and then handled like the other branches.
        digits = v->toString(precision);
        negative = digits.front() == '-';
        if (negative) digits.erase(0, 1);
    } else if (const auto whole = wholeOf(value)) {
        digits = std::to_string(whole->magnitude);
        // Whole numbers get their zeros after the point here; precision 0 leaves the point out.
        // Example: 5 with "%.2f" gives "5.00".
        if (precision > 0) digits += '.' + std::string(static_cast<std::size_t>(precision), '0');
        negative = whole->negative;
    } else {
        formatError(format, "%f needs a number");
    }
    // No zeros in front of "inf" or "nan".
    const bool finite = std::isdigit(static_cast<unsigned char>(digits.front())) != 0;
    // std::fabs of an infinity prints "inf", whose first character is no digit, so finite is false
    // and the '0' flag pads with blanks.
    return paddedNumber(negative, digits, c, finite);
}

std::string formatChar(std::string_view format, const FormatArg::Value& value) {
    // A char goes out as its one byte. Integers are read as code points and encoded as UTF-8, so
    // 0x416 gives "Ж" in two bytes. A Decimal is refused here although wholeOf accepts it.
    if (const auto* v = std::get_if<char>(&value)) return std::string(1, *v);
    const auto whole = wholeOf(value);
    if (!whole || std::holds_alternative<Decimal>(value) || whole->negative || whole->magnitude > 0x10FFFF)
        formatError(format, "%c needs a char or a character code");
    std::string out;
    appendUtf8(out, static_cast<char32_t>(whole->magnitude));
    return out;
}

} // namespace

// Every character, and every broken byte, gives exactly one byte, so the output has as many bytes
// as the input has characters.
std::string toCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forEachChar(utf8, [&](char32_t cp, std::string_view) {
        const int byte = cp == Invalid ? -1 : unicodeToCp1251(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    });
    return out;
}

// Returns the UTF-8 bytes of the first character that toCp1251 would turn into '?', or the one
// byte of broken UTF-8 found there. It returns no value when every character has a byte. The walk
// goes on to the end, but only the first find is kept.
std::optional<std::string> firstCharOutsideCp1251(std::string_view utf8) {
    std::optional<std::string> found;
    forEachChar(utf8, [&](char32_t cp, std::string_view bytes) {
        if (!found && (cp == Invalid || unicodeToCp1251(cp) < 0)) found = std::string(bytes);
    });
    return found;
}

std::string fromCp1251(std::string_view cp1251) {
    std::string out;
    // The reserve is only a guess: bytes from 0x80 up take two or three bytes each in UTF-8.
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251)
        appendUtf8(out, cp1251ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// Unlike forEachChar, this stops at the first byte decodeUtf8 refuses. Empty text is valid.
bool isValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        const std::size_t length = decodeUtf8(text, pos, cp);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t count = 0;
    forEachChar(utf8, [&](char32_t, std::string_view) { ++count; });
    return count;
}

// A byte of broken UTF-8 counts as one character, as in utf8Length, so utf8Left(s, utf8Length(s))
// returns all of s. Example: "Жa" with count 1 gives the two bytes of Ж.
std::string utf8Left(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
        char32_t cp = 0;
        const std::size_t length = decodeUtf8(utf8, pos, cp);
        pos += length == 0 ? 1 : length;
    }
    return std::string(utf8.substr(0, pos));
}

// Example: 0xC0 becomes 0x80 and 0xFF becomes 0xBF. Windows-1251 bytes 0x80–0xBF pass unchanged,
// so on the printer they share codes with the shifted letters.
std::string cp1251ToPrinter(std::string_view cp1251) {
    std::string out(cp1251);
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0xC0)
            c = static_cast<char>(static_cast<unsigned char>(c) & 0xBF);
    return out;
}

// Every byte 0x80–0xBF is read as a letter. A Windows-1251 byte from that range that went out
// through cp1251ToPrinter therefore comes back as a byte from 0xC0–0xFF.
std::string printerToCp1251(std::string_view printer) {
    std::string out(printer);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte <= 0xBF) c = static_cast<char>(byte | 0x40);
    }
    return out;
}

// Characters with no Windows-1251 byte reach the printer as '?'.
std::string utf8ToPrinter(std::string_view utf8) {
    return cp1251ToPrinter(toCp1251(utf8));
}

std::string printerToUtf8(std::string_view printer) {
    return fromCp1251(printerToCp1251(printer));
}

// Walks the format once, copying plain characters and parsing each conversion as flags, width,
// precision, length modifiers and letter, in that order. Arguments are taken in order, one for
// each conversion except %%. A leftover argument is caught only after the whole format is done,
// and since that check throws, no partial text is ever returned.
std::string formatText(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char ch = format[pos++];
        if (ch != '%') {
            out += ch;
            continue;
        }
        Conversion c;
        // Flags may come in any order and may repeat.
        for (; pos < format.size(); ++pos) {
            const char flag = format[pos];
            if (flag == '-')
                c.left = true;
            else if (flag == '0')
                c.zero = true;
            else if (flag == '+')
                c.plus = true;
            else if (flag == ' ')
                c.space = true;
            else
                break;
        }
        while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9')
            c.width = c.width * 10 + (format[pos++] - '0');
        if (pos < format.size() && format[pos] == '.') {
            // A '.' without digits means precision 0, as in C, so "%.f" prints no decimals.
            c.precision = 0;
            ++pos;
            while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9')
                c.precision = c.precision * 10 + (format[pos++] - '0');
        }
        // Length modifiers mean nothing here: every argument carries its own type.
        while (pos < format.size() && std::string_view("hlLqjzt").find(format[pos]) != std::string_view::npos)
            ++pos;
        if (pos >= format.size()) formatError(format, "incomplete conversion at the end");
        c.type = format[pos++];

        // %% takes no argument, and any flags or width written before it are ignored.
        if (c.type == '%') {
            out += '%';
            continue;
        }
        if (std::string_view("sdiuxXcf").find(c.type) == std::string_view::npos)
            formatError(format, std::string("unknown conversion %") + c.type);
        if (next == args.end()) formatError(format, std::string("missing argument for %") + c.type);
        const FormatArg::Value& value = (next++)->value();

        switch (c.type) {
        case 's': {
            // A precision cuts strings by characters before padding: "%.2s" of "Жab" keeps "Жa".
            const auto* text = std::get_if<std::string>(&value);
            if (!text) formatError(format, "%s needs a string");
            out +=
                padded(c.precision >= 0 ? utf8Left(*text, static_cast<std::size_t>(c.precision)) : *text, c);
            break;
        }
        case 'c':
            out += padded(formatChar(format, value), c);
            break;
        case 'f':
            out += formatFixed(format, value, c);
            break;
        // d, i, u, x and X all end up here; formatWhole tells them apart by c.type.
        default:
            out += formatWhole(format, value, c);
            break;
        }
    }
    if (next != args.end()) formatError(format, "more arguments than conversions");
    return out;
}

// Example: "ab" in width 5 gives left = (5 - 2) / 2 = 1, so one blank before and two after: " ab
// ". Text of 5 or more characters is cut to its first 5.
std::string centerText(std::string_view utf8, int width) {
    if (width <= 0) return {};
    const std::size_t length = utf8Length(utf8);
    const auto w = static_cast<std::size_t>(width);
    if (length >= w) return utf8Left(utf8, w);
    const std::size_t left = (w - length) / 2;
    return std::string(left, ' ') + std::string(utf8) + std::string(w - length - left, ' ');
}

std::string trimTrailing(std::string_view text, char c) {
    while (!text.empty() && text.back() == c)
        text.remove_suffix(1);
    return std::string(text);
}

std::string trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string toUpper(std::string_view utf8) {
    return mapCase(utf8, upperOf);
}

std::string toLower(std::string_view utf8) {
    return mapCase(utf8, lowerOf);
}

// Compares the whole lowercased forms. Broken bytes are compared as they are, and letters outside
// Latin and Cyrillic must match exactly.
bool iequals(std::string_view a, std::string_view b) {
    return toLower(a) == toLower(b);
}

} // namespace velmora::common
