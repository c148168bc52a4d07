/*
 * These tests cover the text helpers. They convert between UTF-8 and Windows-1251 and a printer
 * code page, validate UTF-8, and count and cut by character. They also test formatText, a
 * printf-like formatter whose widths count characters and which formats Decimal exactly, along
 * with centring, trimming and case changes. Most tests are tables of input and expected output
 * checked in a loop.
 */
#include "common/Text.h"
#include "common/Cp1251Check.h"
#include "common/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

using namespace velmora::common;

// Every pair must convert exactly in both directions. The rows walk the upper half of the code
// page.
TEST(TextTest, ConvertsBetweenUtf8AndWindows1251) {
    const struct {
        const char* utf8;
        const char* cp1251;
    } cases[] = {
        {"Ябълка", "\xDF\xE1\xFA\xEB\xEA\xE0"},
        {"ОБЩА СУМА 12.50", "\xCE\xC1\xD9\xC0 \xD1\xD3\xCC\xC0 12.50"},
        {"Ёё", "\xA8\xB8"},
        {"Ђ Ѓ ‚ ѓ „ … † ‡ € ‰ Љ ‹ Њ Ќ Ћ Џ",
         "\x80 \x81 \x82 \x83 \x84 \x85 \x86 \x87 \x88 \x89 \x8A \x8B \x8C \x8D \x8E \x8F"},
        {"ђ ‘ ’ “ ” • – — ™ љ › њ ќ ћ џ",
         "\x90 \x91 \x92 \x93 \x94 \x95 \x96 \x97 \x99 \x9A \x9B \x9C \x9D \x9E \x9F"},
        {"\u00A0Ўў Ј ¤ Ґ ¦ § © Є « ¬ \u00AD ® Ї",
         "\xA0\xA1\xA2 \xA3 \xA4 \xA5 \xA6 \xA7 \xA9 \xAA \xAB \xAC \xAD \xAE \xAF"},
        {"° ± І і ґ µ ¶ · № є » ј Ѕ ѕ ї",
         "\xB0 \xB1 \xB2 \xB3 \xB4 \xB5 \xB6 \xB7 \xB9 \xBA \xBB \xBC \xBD \xBE \xBF"},
    };
    // SCOPED_TRACE names the failing pair in the test output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toCp1251(c.utf8), c.cp1251);
        EXPECT_EQ(fromCp1251(c.cp1251), c.utf8);
    }

    // А–я in alphabetical order are the bytes 0xC0–0xFF.
    const std::string alphabet = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
    std::string bytes;
    // This builds the 64 bytes from 0xC0 to 0xFF in order, to match the 64 letters above.
    for (int b = 0xC0; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    EXPECT_EQ(toCp1251(alphabet), bytes);
    EXPECT_EQ(fromCp1251(bytes), alphabet);
}

// Every one of the 256 bytes becomes valid UTF-8 and converts back to itself, so reading and
// writing legacy text loses nothing.
TEST(TextTest, EveryWindows1251ByteSurvivesTheTripThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = fromCp1251(byte);
        ASSERT_TRUE(isValidUtf8(utf8)) << b;
        ASSERT_EQ(toCp1251(utf8), byte) << b;
    }
}

TEST(TextTest, CharactersOutsideWindows1251BecomeQuestionMarks) {
    // Each character outside the code page becomes one '?', however many bytes it takes. For
    // example, the four-byte emoji gives one '?'.
    EXPECT_EQ(toCp1251("Ω ä 日本 😀"), "? ? ?? ?");
    // An invalid byte and a truncated sequence also become one '?' each.
    EXPECT_EQ(toCp1251("a\xFFz"), "a?z"); // broken UTF-8
    EXPECT_EQ(toCp1251("\xD0"), "?");     // a character cut in half
}

// What a name field refuses as it is typed: the first character the database's Windows-1251 cannot keep.
TEST(TextTest, FindsTheFirstCharacterWindows1251CannotKeep) {
    // found is nullopt when every character fits. Otherwise it holds the whole UTF-8 sequence of
    // the first character that does not fit, or the lone byte of a broken sequence.
    const struct {
        const char* text;
        std::optional<std::string> found;
    } cases[] = {
        {"Бар „Липа“ № 5 – €", std::nullopt},
        {"", std::nullopt},
        {"Бар \xF0\x9F\x8D\xBA и \xF0\x9F\x98\x80", std::string("\xF0\x9F\x8D\xBA")},
        {"Cafe 東京", std::string("東")},
        {"broken \xC3", std::string("\xC3")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstCharOutsideCp1251(c.text), c.found) << c.text;
}

TEST(TextTest, ValidatesUtf8) {
    // The last valid case is the highest code point there is.
    for (const char* valid : {"", "abc", "Ябълка", "€", "😀", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(isValidUtf8(valid)) << valid;
    // The invalid cases are overlong forms, a surrogate, a value above the highest code point, a
    // lead byte past 0xF4, a truncated sequence, a lone continuation byte, and bytes that form no
    // valid sequence.
    for (const char* invalid : {"\xC0\x80", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                "\xF5\x80\x80\x80", "\xE2\x82", "\x80", "\xDF\xE1\xFA\xEB"})
        EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
}

TEST(TextTest, CountsAndCutsByCharacters) {
    // The UTF-8 character count of this six-letter word is 6, not its 12 bytes.
    EXPECT_EQ(utf8Length("Ябълка"), 6u);
    EXPECT_EQ(utf8Length("a€😀b"), 4u);
    // A byte that is not valid UTF-8 counts as one character.
    EXPECT_EQ(utf8Length("a\xFFz"), 3u);
    EXPECT_EQ(utf8Left("Ябълка", 3), "Ябъ");
    // Cutting at 3 keeps the four-byte emoji whole. A count past the end returns the text
    // unchanged, and 0 gives an empty string.
    EXPECT_EQ(utf8Left("a€😀b", 3), "a€😀");
    EXPECT_EQ(utf8Left("Ябълка", 20), "Ябълка");
    EXPECT_EQ(utf8Left("Ябълка", 0), "");
}

// Only two byte ranges move. Bytes from 0xC0 go down by 0x40 on the way to the printer, and
// printer bytes from 0x80 to 0xBF go up by 0x40 on the way back, so 0xC0 becomes 0x80 and back
// again. Every other byte is kept.
TEST(TextTest, PrinterCodePageMovesCyrillicLettersOnly) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const int toPrinter = b >= 0xC0 ? b - 0x40 : b;
        const int fromPrinter = (b >= 0x80 && b <= 0xBF) ? b + 0x40 : b;
        ASSERT_EQ(static_cast<unsigned char>(cp1251ToPrinter(byte)[0]), toPrinter) << b;
        ASSERT_EQ(static_cast<unsigned char>(printerToCp1251(byte)[0]), fromPrinter) << b;
    }
    // The UTF-8 helpers combine the Windows-1251 conversion with the printer shift.
    EXPECT_EQ(utf8ToPrinter("Ябълка 1"), "\x9F\xA1\xBA\xAB\xAA\xA0 1");
    EXPECT_EQ(printerToUtf8("\x9F\xA1\xBA\xAB\xAA\xA0 1"), "Ябълка 1");
}

TEST(TextTest, FormatsByCharactersNotBytes) {
    const std::string apple = "Ябълка";
    // Width and precision count characters. For example, "%-36s" pads the six-letter word with 30
    // spaces although it is 12 bytes. The other cases cover integer flags, 64-bit limits, hex, %c
    // taking a code point, "%%", and arguments given as a braced list.
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {formatText("%-36s|", apple), apple + std::string(30, ' ') + "|"},
        {formatText("%10s|", apple), "    " + apple + "|"},
        {formatText("%.3s|", apple), "Ябъ|"},
        {formatText("%-5.3s|", apple), "Ябъ  |"},
        {formatText("%3s|", apple), apple + "|"}, // a width never cuts
        {formatText("%s%-12s%08.0f%08.0f", "0012", "Кафе", 12345.0, 12000.0),
         "0012Кафе        0001234500012000"},
        {formatText("%d|%5d|%-5d|%05d|%+d|% d", -42, 42, 42, -42, 7, 7), "-42|   42|42   |-0042|+7| 7"},
        {formatText("%i %u %.3d", std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::uint64_t>::max(), 5),
         "-9223372036854775808 18446744073709551615 005"},
        {formatText("%06.3d|%-06d|", 5, 5), "   005|5     |"}, // '0' gives way to a precision and to '-'
        {formatText("%x %X %04x %ld", 255, 255u, 255, 5L), "ff FF 00ff 5"},
        {formatText("%.2f|%8.3f|%f|%.2f", 3.14159, -1.5, 0.5, -0.001), "3.14|  -1.500|0.500000|0.00"},
        {formatText("%c%3c|%c", 'A', 0x0416, 0x20AC), "A  Ж|€"},
        {formatText("100%%"), "100%"},
        {formatText("%s=%d", {"key", 1}), "key=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // The padded result is exactly 36 characters long.
    EXPECT_EQ(utf8Length(formatText("%-36s", apple)), 36u);
}

TEST(TextTest, FormatsDecimalsExactly) {
    // Decimals are built from text so the values are exact and not rounded as doubles.
    const auto d = [](const char* text) { return Decimal::fromString(text); };
    // The rounding is away from zero: 1.005 gives 1.01 and 2.5 gives 3. A result of zero has no
    // minus sign, so -0.004 gives 0.00. %d drops the fraction toward zero, so -7.9 gives -7 and
    // 12.5 gives 12, and a plain int is accepted by %f.
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {formatText("%.2f", d("1.005")), "1.01"}, // a double 1.005 would print 1.00
        {formatText("%.2f", d("-1.005")), "-1.01"},
        {formatText("%.0f", d("2.5")), "3"},
        {formatText("%f", d("1.5")), "1.500000"},
        {formatText("%08.2f|%-8.1f|%+.1f", d("-3.5"), d("2"), d("2")), "-0003.50|2.0     |+2.0"},
        {formatText("%.3f", d("999999999999999.999")), "999999999999999.999"},
        {formatText("%.2f", d("-0.004")), "0.00"},
        {formatText("%d %5d", d("-7.9"), d("12.5")), "-7    12"},
        {formatText("%.2f", 3), "3.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(TextTest, FormatRejectsMissingAndMismatchedArguments) {
    // The faults are too few or too many arguments, a type the conversion does not take, a
    // negative value for %u or %x, an unknown conversion, and a format that ends inside a
    // specifier.
    const std::function<void()> faults[] = {
        [] { formatText("%d"); },       [] { formatText("%d %d", 1); },
        [] { formatText("%d", 1, 2); }, [] { formatText("%d", "x"); },
        [] { formatText("%d", 1.5); },  [] { formatText("%d", 'x'); },
        [] { formatText("%s", 5); },    [] { formatText("%s", Decimal::fromInt(5)); },
        [] { formatText("%f", "x"); },  [] { formatText("%c", "ab"); },
        [] { formatText("%u", -1); },   [] { formatText("%x", -1); },
        [] { formatText("%q", 1); },    [] { formatText("abc %"); },
        [] { formatText("%-"); },
    };
    // The index is printed so a failing case can be found in the list.
    for (std::size_t i = 0; i < std::size(faults); ++i)
        EXPECT_THROW(faults[i](), std::invalid_argument) << "case " << i;
}

TEST(TextTest, CentresByCharacters) {
    // An odd leftover space goes on the right, so "abc" in 6 gets 1 space before and 2 after. Text
    // wider than the width is cut, and a width of 0 or less gives an empty string.
    const struct {
        const char* text;
        int width;
        const char* expected;
    } cases[] = {
        {"ab", 6, "  ab  "},
        {"abc", 6, " abc  "},
        {"Ябълка", 10, "  Ябълка  "},
        {"Ябълка", 6, "Ябълка"},
        {"Ябълка", 4, "Ябъл"},
        {"", 3, "   "},
        {"x", 0, ""},
        {"x", -5, ""},
    };
    for (const auto& c : cases) {
        const std::string centred = centerText(c.text, c.width);
        EXPECT_EQ(centred, c.expected) << c.text << " in " << c.width;
        // The result is always exactly the width in characters, or empty for a width of 0 or less.
        EXPECT_EQ(utf8Length(centred), static_cast<std::size_t>(c.width > 0 ? c.width : 0));
    }
}

TEST(TextTest, TrimsBlanks) {
    EXPECT_EQ(trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(trim(" \t "), "");
    // Only ASCII blanks are trimmed, so the non-breaking space stays.
    EXPECT_EQ(trim("Ябълка\u00A0 "), "Ябълка\u00A0"); // only ASCII blanks

    // Only the given character, only at the end, however often.
    EXPECT_EQ(trimTrailing(" ИВ  "), " ИВ");
    // Only spaces go by default, so text ending in a tab is kept as it is.
    EXPECT_EQ(trimTrailing("ИВ \t"), "ИВ \t");
    EXPECT_EQ(trimTrailing("    "), "");
    // With '0' given, every trailing zero goes, even past the point: "0120.000" becomes "0120.".
    EXPECT_EQ(trimTrailing("0120.000", '0'), "0120.");
}

TEST(TextTest, ChangesCaseOfLatinAndCyrillicLetters) {
    EXPECT_EQ(toUpper("ябълка Abc ёѐ ґ ї і ў џ ђ"), "ЯБЪЛКА ABC ЁЀ Ґ Ї І Ў Џ Ђ");
    EXPECT_EQ(toLower("ЯБЪЛКА ABC ЁЀ Ґ Ї І Ў Џ Ђ"), "ябълка abc ёѐ ґ ї і ў џ ђ");
    // Characters with no case here, and letters outside Latin and Cyrillic, stay as they are. An
    // invalid byte is kept untouched.
    EXPECT_EQ(toUpper("123 №€ äß"), "123 №€ äß");
    EXPECT_EQ(toUpper("a\xFF"), "A\xFF");

    // iequals ignores case only. 'е' and 'ё' are different letters and stay unequal.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Ябълка", "ЯБЪЛКА", true},  {"Global", "GLOBAL", true}, {"Ёлка", "ёЛКА", true},
        {"ябълка", "ябълки", false}, {"a", "ab", false},         {"е", "ё", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iequals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}
