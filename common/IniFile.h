#pragma once

#include "common/Decimal.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::common {

// A settings file (tillo.ini, orvane.ini) that people edit by hand and that the programs write back.
// Every line is kept as it was read, so saving never loses comments, blank lines, keys this version does
// not know, or lines it cannot understand; only the values set through this class change.
// Section and key names match without regard to ASCII case. Names and values are trimmed; the value is
// everything after the first '='. Lines starting with ';' or '#' are comments; keys before the first
// section belong to the section "".
// The file is UTF-8 (a leading byte order mark is skipped). A file whose bytes are not valid UTF-8 is a
// legacy Windows-1251 file and is converted on reading; saving always writes UTF-8.
class IniFile {
public:
    // Reads the file; a missing file gives an empty IniFile and false. Throws std::runtime_error when the
    // file exists but cannot be read, so that a later save cannot overwrite what we never saw.
    bool load(const std::string& path);
    void loadFromString(std::string_view content);
    // Writes a temporary file next to `path` and renames it over the old one, so a crash never leaves a
    // half-written settings file. Throws std::runtime_error on failure.
    void save(const std::string& path) const;
    std::string toString() const;

    // Whether the last load() found its file.
    bool existed() const { return m_existed; }

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // Names as written in the file, in file order, each once.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    std::string getString(std::string_view section, std::string_view key, std::string_view def = {}) const;
    // A value that is not a whole number in range gives the default.
    int getInt(std::string_view section, std::string_view key, int def = 0) const;
    // 1/0, true/false, yes/no in any case; anything else gives the default.
    bool getBool(std::string_view section, std::string_view key, bool def = false) const;
    Decimal getDecimal(std::string_view section, std::string_view key, const Decimal& def = {}) const;

    // An existing key keeps its place; a new key goes to the end of its section (before the blank lines
    // that close it), a new section to the end of the file. Names or values that would break the line
    // structure (line breaks, '=' or ']' in names) throw std::invalid_argument.
    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, int value);
    // Written as 1 or 0.
    void setBool(std::string_view section, std::string_view key, bool value);
    void setDecimal(std::string_view section, std::string_view key, const Decimal& value);
    // Returns whether the key was there.
    bool eraseKey(std::string_view section, std::string_view key);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;    // the line as written, without its line break
        std::string name;    // section name or key, trimmed
        std::string value;   // trimmed value of a key line
        std::string section; // the section a key line belongs to
    };

    static Line parseLine(std::string text, const std::string& currentSection);
    const Line* findKey(std::string_view section, std::string_view key) const;

    std::vector<Line> m_lines;
    bool m_crlf = false;
    bool m_existed = false;
};

} // namespace velmora::common
