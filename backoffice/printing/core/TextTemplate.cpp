/*
 * Turns a text template into header, band and footer lines made of literal text and fields, and
 * reads it from the report folder. load reads the file's bytes and hands them to parse. parse
 * drops a byte-order mark and takes the text as UTF-8 or converts it from Windows-1251. It then
 * walks the text line by line: dot commands move on from header to band to footer, and every other
 * line is split by parseLine into literal pieces and fields checked by parseField. Each fault
 * throws TemplateError through lineFault, naming the file and the line, so no partly read template
 * is returned.
 */
#include "backoffice/printing/core/TextTemplate.h"

#include "common/Text.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora::backoffice::printing {

namespace {

// Widths beyond this are typing mistakes: no printer line is that long.
constexpr std::size_t MaxWidth = 1000;

std::string inQuotes(std::string_view text) {
    std::string quoted = "\"";
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// The message reads "Шаблон "name", ред N: what"; N counts from 1 and includes remark and command
// lines, so it matches the line an editor shows.
[[noreturn]] void lineFault(const std::string& fileName, std::size_t line, const std::string& what) {
    throw TemplateError("Шаблон " + inQuotes(fileName) + ", ред " + std::to_string(line) + ": " + what);
}

// The cast to unsigned char keeps bytes above 127, such as those of UTF-8 letters, from reaching
// std::isalnum as negative values.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Works byte by byte; field names and commands go through it so that [firm_name] and .lines match
// FIRM_NAME and .LINES.
std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// "NAME", "NAME:30", "NAME:<30", "NAME:>12", "NAME:^20" (the text between the brackets).
TemplateField parseField(std::string_view written, const std::string& fileName, std::size_t line) {
    // The first colon splits name from width; with no colon the whole text is the name.
    // "TOTAL:>12" gives the name TOTAL, right alignment and width 12.
    const auto colon = written.find(':');
    const std::string_view name = written.substr(0, colon);
    // Catches "[]" and "[:10]".
    if (name.empty()) lineFault(fileName, line, "поле без име " + inQuotes("[" + std::string(written) + "]"));
    for (char c : name)
        if (!isNameChar(c)) lineFault(fileName, line, "неправилно име на поле " + inQuotes(name));
    TemplateField field{upperAscii(name)};
    if (colon == std::string_view::npos) return field;

    std::string_view width = written.substr(colon + 1);
    // The alignment mark is optional; without it the field stays left aligned.
    if (!width.empty() && (width.front() == '<' || width.front() == '>' || width.front() == '^')) {
        field.align = width.front() == '>'   ? TemplateField::Align::Right
                      : width.front() == '^' ? TemplateField::Align::Centre
                                             : TemplateField::Align::Left;
        width.remove_prefix(1);
    }
    // Refused: an empty width ("NAME:" or "NAME:>"), text that is not a number, trailing
    // characters ("12a"), 0, and anything above MaxWidth. So "[NAME:^20]" passes and "[NAME:1001]"
    // does not.
    const auto [end, error] = std::from_chars(width.data(), width.data() + width.size(), field.width);
    if (width.empty() || error != std::errc() || end != width.data() + width.size() || field.width == 0 ||
        field.width > MaxWidth)
        lineFault(fileName, line,
                  "неправилна ширина на поле " + inQuotes("[" + std::string(written) + "]") + " (от 1 до " +
                      std::to_string(MaxWidth) + ")");
    return field;
}

// "[[" prints one '[' and a lone ']' outside a field prints as it is. For example, "[[x]
// [SUMA:>10]" gives the literal "[x] " and the field SUMA, right aligned and 10 wide.
TemplateLine parseLine(std::string_view text, const std::string& fileName, std::size_t line) {
    TemplateLine pieces;
    std::string literal;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '[') {
            literal += text[i++];
        } else if (i + 1 < text.size() && text[i + 1] == '[') {
            literal += '[';
            i += 2;
        } else {
            // The field ends at the first ']' after its '['; a '[' inside it, as in "[A[B]", lands
            // in the name and is refused there.
            const auto close = text.find(']', i);
            if (close == std::string_view::npos)
                lineFault(fileName, line, "незатворено поле " + inQuotes(text.substr(i)));
            // The literal gathered so far goes in before the field to keep the order; it is
            // cleared after the move because a moved-from string's content is not specified.
            if (!literal.empty()) pieces.emplace_back(std::move(literal));
            literal.clear();
            pieces.emplace_back(parseField(text.substr(i + 1, close - i - 1), fileName, line));
            i = close + 1;
        }
    }
    // An empty line gives a TemplateLine with no pieces, which parse still stores, so blank lines
    // keep their place in the printout.
    if (!literal.empty()) pieces.emplace_back(std::move(literal));
    return pieces;
}

} // namespace

TextTemplate TextTemplate::parse(std::string_view text, const std::string& fileName) {
    // Editors on the desktop may start a UTF-8 file with a byte-order mark; it is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Text that is not valid UTF-8 is converted from Windows-1251, so everything after this works
    // on UTF-8 only.
    const std::string utf8 = common::isValidUtf8(text) ? std::string(text) : common::fromCp1251(text);
    TextTemplate result;
    result.m_fileName = fileName;
    // The parts come in one order: header until .LINES, band until .END, footer to the end.
    enum class Part { Header, Band, Footer } part = Part::Header;
    // Remembers where .LINES stood, for the fault raised when its .END never comes.
    std::size_t bandStart = 0;

    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // Splits on '\n'; a last '\n' ends the loop without an extra empty line, so "A\nB\n" gives two
    // lines and "A\n\nB" gives three.
    while (start < utf8.size()) {
        auto end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string_view line(utf8.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        // Dropping the CR lets files with Windows line ends parse the same way.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // "..5 kg" prints ".5 kg".
        if (line.starts_with("..")) {
            line.remove_prefix(1); // a printed line that starts with a dot
        } else if (line.starts_with('.')) {
            // The command is the text before the first blank or tab, and `bare` means only white
            // space follows it. .REM is tested before `bare`, so a remark may carry any text.
            const auto blank = line.find_first_of(" \t");
            const std::string command = upperAscii(line.substr(0, blank));
            const bool bare = blank == std::string_view::npos || common::trim(line.substr(blank)).empty();
            if (command == ".REM") continue;
            if (command != ".LINES" && command != ".END" && command != ".FORMFEED")
                lineFault(fileName, lineNumber, "непозната команда " + inQuotes(command));
            if (!bare) lineFault(fileName, lineNumber, "излишен текст след " + inQuotes(command));
            // .LINES is accepted only while still in the header, so a second one, or one after
            // .END, fails.
            if (command == ".LINES") {
                if (part != Part::Header) lineFault(fileName, lineNumber, "втори " + inQuotes(".LINES"));
                part = Part::Band;
                bandStart = lineNumber;
                // Set even when nothing stands between .LINES and .END.
                result.m_hasBand = true;
            } else if (command == ".END") {
                if (part != Part::Band)
                    lineFault(fileName, lineNumber, inQuotes(".END") + " без " + inQuotes(".LINES"));
                part = Part::Footer;
            } else {
                result.m_formFeed = true;
            }
            continue;
        }
        // The line goes to whichever part is current at this point.
        TemplateLine parsed = parseLine(line, fileName, lineNumber);
        (part == Part::Header ? result.m_header
         : part == Part::Band ? result.m_band
                              : result.m_footer)
            .push_back(std::move(parsed));
    }
    // The fault points at the .LINES line rather than at the end of the file.
    if (part == Part::Band) lineFault(fileName, bandStart, inQuotes(".LINES") + " без " + inQuotes(".END"));
    return result;
}

TextTemplate TextTemplate::load(const std::string& folder, const std::string& fileName) {
    // A name of only white space counts as no choice.
    if (common::trim(fileName).empty()) throw TemplateError("Не е избран шаблон за печат.");
    const std::filesystem::path path = std::filesystem::path(folder) / fileName;
    std::error_code error;
    // The error_code overload does not throw; a missing file, a folder, or a path that cannot be
    // checked all count as missing.
    if (!std::filesystem::is_regular_file(path, error))
        throw TemplateError("Шаблонът за печат " + inQuotes(fileName) + " липсва в папката за отчети " +
                            inQuotes(folder) + ".");
    // Opened in binary mode, so the bytes reach parse unchanged and parse itself deals with CR and
    // the code page.
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Checked after the read, so a stream that failed midway is refused too.
    if (!in.is_open() || in.bad())
        throw TemplateError("Шаблонът за печат " + inQuotes(fileName) + " не може да бъде прочетен.");
    return parse(text, fileName);
}

} // namespace velmora::backoffice::printing
