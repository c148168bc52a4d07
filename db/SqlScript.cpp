/*
 * Splits a script into statements in one pass over its characters: comments are skipped, quoted
 * text is copied whole, and each match of the current terminator flushes the text gathered so far
 * as a statement tagged with the line where it began. A flushed SET TERM yields no statement but
 * becomes the new terminator, so each SET TERM is itself ended by the old one: "SET TERM ^ ;"
 * switches to "^", and a later "SET TERM ; ^" switches back to ";".
 */
#include "db/SqlScript.h"

#include <cctype>
#include <stdexcept>

namespace velmora::db {

namespace {
std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Needs exactly one blank between SET and TERM and whitespace after TERM: "set term ^" matches,
// while "SET  TERM ^" and "SET TERMINATOR" do not.
bool startsWithSetTerm(const std::string& s) {
    std::string head;
    for (char c : s.substr(0, 9))
        head += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return head.rfind("SET TERM", 0) == 0 && s.size() > 8 && std::isspace(static_cast<unsigned char>(s[8]));
}
} // namespace

std::vector<SqlStatement> splitSqlScript(std::string_view script) {
    std::vector<SqlStatement> out;
    std::string terminator = ";";
    std::string current;
    int line = 1;
    int startLine = 1;
    std::size_t i = 0;
    auto flush = [&] {
        std::string text = trimmed(current);
        current.clear();
        if (text.empty())
            return;
        if (startsWithSetTerm(text)) {
            // Everything after "SET TERM ", trimmed: "SET TERM ^ ", whose ";" was already cut off
            // by the old terminator, gives "^".
            terminator = trimmed(text.substr(9));
            if (terminator.empty())
                throw std::runtime_error("SET TERM without a terminator at line " + std::to_string(startLine));
            return;
        }
        out.push_back({std::move(text), startLine});
    };
    while (i < script.size()) {
        const char c = script[i];
        // Updated only while nothing but blanks has been gathered, and before this character's own
        // newline is counted, so a statement's line is that of its first visible character.
        if (current.find_first_not_of(" \t\r\n") == std::string::npos)
            startLine = line;
        if (c == '\n')
            ++line;
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            // The newline itself is left for the next pass, so it is still counted as a line.
            while (i < script.size() && script[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            const auto end = script.find("*/", i + 2);
            const auto stop = end == std::string_view::npos ? script.size() : end + 2;
            for (auto k = i; k < stop; ++k)
                line += script[k] == '\n';
            i = stop;
            // A space keeps the words on either side of the comment apart; a comment never closed
            // runs to the end of the script.
            current += ' ';
            continue;
        }
        if (c == '\'' || c == '"') {
            // Quoted text (a doubled quote stays inside) is copied as it is.
            current += c;
            ++i;
            while (i < script.size()) {
                current += script[i];
                line += script[i] == '\n';
                if (script[i] == c) {
                    if (i + 1 < script.size() && script[i + 1] == c) {
                        current += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        // Reached only outside comments and quotes; a terminator of several characters must match
        // whole.
        if (script.compare(i, terminator.size(), terminator) == 0) {
            flush();
            i += terminator.size();
            continue;
        }
        current += c;
        ++i;
    }
    // A last statement without a terminator is still returned.
    flush();
    return out;
}

} // namespace velmora::db
