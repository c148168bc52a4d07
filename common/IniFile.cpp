/*
 * Keeps a settings file as a vector of Line records, one per text line, each holding the original
 * text plus the section, name and value that parseLine found in it. load and loadFromString
 * rebuild the vector and the m_crlf flag. The getters search it linearly with ASCII
 * case-insensitive names and take the first matching key. The setters rewrite a key line's text in
 * place or insert new lines. toString joins the texts again, and save replaces the file through a
 * temporary copy.
 */
#include "common/IniFile.h"

#include "common/Text.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::common {

namespace {

// Only A-Z are folded (adding 0x20 gives the lowercase letter); every other byte, UTF-8 Cyrillic
// included, must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 0x20);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 0x20);
        if (x != y) return false;
    }
    return true;
}

bool isBlankLine(std::string_view text) {
    return trim(text).empty();
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Reads errno when called, so it must be built right after the failing call, before anything else
// can change errno.
std::runtime_error systemError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// False with errno set when the data could not be written completely.
bool writeAll(int fd, const std::string& data) {
    // Loops because write may store only part of the buffer, and retries when a signal interrupts
    // it (EINTR).
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno != EINTR) return false;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Example: "[Global] ; main" becomes a Section named "Global", with the text after ']' ignored.
// "[Global" without ']' stays Other. "Price = 1=2" becomes key "Price" with value "1=2", and "=5"
// stays Other because its name is empty.
IniFile::Line IniFile::parseLine(std::string text, const std::string& currentSection) {
    Line line;
    const std::string trimmed = trim(text);
    line.text = std::move(text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return line;
    if (trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        if (close != std::string::npos) {
            line.kind = Kind::Section;
            line.name = trim(std::string_view(trimmed).substr(1, close - 1));
        }
        return line;
    }
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos) return line;
    line.name = trim(std::string_view(trimmed).substr(0, equals));
    if (line.name.empty()) return line;
    line.kind = Kind::Key;
    line.value = trim(std::string_view(trimmed).substr(equals + 1));
    line.section = currentSection;
    return line;
}

// Clears the state first, so a missing file leaves an empty IniFile whose existed() is false.
bool IniFile::load(const std::string& path) {
    m_lines.clear();
    m_crlf = false;
    m_existed = false;

    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOTDIR covers a path whose folder part is a file; both cases count as a missing file,
        // and other stat errors throw.
        if (errno == ENOENT || errno == ENOTDIR) return false;
        throw systemError("cannot read settings file", path);
    }
    if (S_ISDIR(info.st_mode)) throw std::runtime_error("settings file " + path + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw systemError("cannot open settings file", path);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw systemError("cannot read settings file", path);
    loadFromString(content.str());
    m_existed = true;
    return true;
}

void IniFile::loadFromString(std::string_view content) {
    m_lines.clear();
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (content.substr(0, Bom.size()) == Bom) content.remove_prefix(Bom.size());
    // The choice is made for the whole file: one invalid UTF-8 sequence makes all of it read
    // through fromCp1251.
    const std::string text = isValidUtf8(content) ? std::string(content) : fromCp1251(content);

    const std::size_t firstBreak = text.find('\n');
    // Only the first line break decides: "a\r\nb\n" counts as CRLF, and toString then ends every
    // line with "\r\n".
    m_crlf = firstBreak != std::string::npos && firstBreak > 0 && text[firstBreak - 1] == '\r';

    std::string section;
    std::size_t pos = 0;
    // Example: both "a\nb\n" and "a\nb" yield two lines, and toString ends each with a break, so
    // saving adds a final line break. Empty content yields no lines.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string lineText = text.substr(pos, end - pos);
        if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
        Line line = parseLine(std::move(lineText), section);
        // The header itself is parsed with the previous section, and only the lines after it get
        // the new one.
        if (line.kind == Kind::Section) section = line.name;
        m_lines.push_back(std::move(line));
        pos = end + 1;
    }
}

std::string IniFile::toString() const {
    const char* lineBreak = m_crlf ? "\r\n" : "\n";
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += lineBreak;
    }
    return out;
}

void IniFile::save(const std::string& path) const {
    const std::string data = toString();
    std::string temp = path + ".XXXXXX";
    // The temporary file sits beside the target, so rename replaces it within one file system and
    // readers see either the old file or the new one.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw systemError("cannot create a temporary file for", path);
    // mkstemp creates the file for its owner only; keep the old file's permissions, or the usual ones.
    struct stat info {};
    const mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    bool ok = writeAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close runs even after a failed write, because it is evaluated before ok. rename happens only
    // if write, fchmod, fsync and close all succeeded, so the data is on disk before it replaces
    // the old file.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // The error is built before unlink, so unlink cannot replace errno, the cause reported in
        // the message.
        const std::runtime_error error = systemError("cannot save settings file", path);
        ::unlink(temp.c_str());
        throw error;
    }
}

// The first match wins, so a duplicated key reads its first value and setString changes only that
// line. The pointer points into m_lines and is invalidated by any insertion.
const IniFile::Line* IniFile::findKey(std::string_view section, std::string_view key) const {
    for (const Line& line : m_lines)
        if (line.kind == Kind::Key && equalsNoCase(line.section, section) && equalsNoCase(line.name, key))
            return &line;
    return nullptr;
}

// A header alone makes a section present, and the section "" is present once a key precedes the
// first header.
bool IniFile::hasSection(std::string_view section) const {
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Section && equalsNoCase(line.name, section)) return true;
        if (line.kind == Kind::Key && equalsNoCase(line.section, section)) return true;
    }
    return false;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return findKey(section, key) != nullptr;
}

// Only header lines are listed, so "" never appears. A later spelling that differs only in case is
// dropped in favour of the first.
std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        if (line.kind != Kind::Section) continue;
        bool known = false;
        for (const std::string& name : names)
            known = known || equalsNoCase(name, line.name);
        if (!known) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        if (line.kind != Kind::Key || !equalsNoCase(line.section, section)) continue;
        bool known = false;
        for (const std::string& name : names)
            known = known || equalsNoCase(name, line.name);
        if (!known) names.push_back(line.name);
    }
    return names;
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view def) const {
    const Line* line = findKey(section, key);
    // The trimmed value is returned even when empty, so "Key=" gives "" rather than def.
    return line ? line->value : std::string(def);
}

int IniFile::getInt(std::string_view section, std::string_view key, int def) const {
    const Line* line = findKey(section, key);
    if (!line) return def;
    std::string_view text = line->value;
    // from_chars does not accept a leading '+', so it is removed first. The whole text must then
    // be consumed and fit in int, so "12abc" and "99999999999" give def.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return def;
    return value;
}

bool IniFile::getBool(std::string_view section, std::string_view key, bool def) const {
    const Line* line = findKey(section, key);
    if (!line) return def;
    const std::string& v = line->value;
    if (v == "1" || equalsNoCase(v, "true") || equalsNoCase(v, "yes")) return true;
    if (v == "0" || equalsNoCase(v, "false") || equalsNoCase(v, "no")) return false;
    return def;
}

Decimal IniFile::getDecimal(std::string_view section, std::string_view key, const Decimal& def) const {
    const Line* line = findKey(section, key);
    if (!line) return def;
    // Decimal::parse also accepts a comma, so "1,5" reads as 1.5; text it rejects gives def.
    return Decimal::parse(line->value).value_or(def);
}

void IniFile::setString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sectionName = trim(section);
    const std::string keyName = trim(key);
    // A ']' in the section name would end the header early when the file is read back.
    if (hasLineBreak(section) || sectionName.find(']') != std::string::npos)
        throw std::invalid_argument("invalid settings section name: " + std::string(section));
    // Each rejected key would read back differently: '=' splits it, a leading '[' makes a header,
    // and ';' or '#' a comment.
    if (keyName.empty() || hasLineBreak(key) || keyName.find('=') != std::string::npos ||
        keyName.front() == '[' || keyName.front() == ';' || keyName.front() == '#')
        throw std::invalid_argument("invalid settings key name: " + std::string(key));
    if (hasLineBreak(value)) throw std::invalid_argument("a settings value cannot span lines: " + keyName);

    if (const Line* found = findKey(sectionName, keyName)) {
        // The key keeps the spelling it has in the file; only the value changes.
        Line& line = m_lines[static_cast<std::size_t>(found - m_lines.data())];
        // The whole line is rewritten as name=value, which replaces the spacing around '='. The
        // text keeps value as given, while the stored value is trimmed.
        line.text = line.name + "=" + std::string(value);
        line.value = trim(value);
        return;
    }

    Line line;
    line.kind = Kind::Key;
    line.text = keyName + "=" + std::string(value);
    line.name = keyName;
    line.value = trim(value);

    // Keys before the first header form the section "", which therefore always has a place.
    std::size_t begin = 0;
    bool sectionFound = sectionName.empty();
    if (!sectionFound) {
        // When a section header appears twice, only the first one is used.
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].kind == Kind::Section && equalsNoCase(m_lines[i].name, sectionName)) {
                begin = i + 1;
                sectionFound = true;
                break;
            }
        }
    }
    // Example: for lines "[A]", "x=1", "", "[B]", begin is 1. end stops at "[B]" (3), backs over
    // the blank line to 2, and the key is inserted before that blank line.
    if (sectionFound) {
        // The section takes the header's spelling from the file. For section "" begin is 0 and it
        // stays empty.
        line.section = begin > 0 ? m_lines[begin - 1].name : std::string();
        std::size_t end = begin;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        while (end > begin && m_lines[end - 1].kind == Kind::Other && isBlankLine(m_lines[end - 1].text))
            --end;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(end), std::move(line));
        return;
    }

    // A blank line separates the new section from earlier content unless the file already ends
    // with one. Only a non-empty section name gets here.
    if (!m_lines.empty() && !isBlankLine(m_lines.back().text)) m_lines.push_back(Line{});
    Line header;
    header.kind = Kind::Section;
    header.text = "[" + sectionName + "]";
    header.name = sectionName;
    m_lines.push_back(std::move(header));
    line.section = sectionName;
    m_lines.push_back(std::move(line));
}

void IniFile::setInt(std::string_view section, std::string_view key, int value) {
    setString(section, key, std::to_string(value));
}

void IniFile::setBool(std::string_view section, std::string_view key, bool value) {
    setString(section, key, value ? "1" : "0");
}

void IniFile::setDecimal(std::string_view section, std::string_view key, const Decimal& value) {
    // Written with the value's own scale, so getDecimal reads back the same scale.
    setString(section, key, value.toString());
}

bool IniFile::eraseKey(std::string_view section, std::string_view key) {
    const auto before = m_lines.size();
    // Removes every matching line, duplicates included, but leaves the header even when the
    // section becomes empty. Names are compared as given, without the trimming setString applies.
    std::erase_if(m_lines, [&](const Line& line) {
        return line.kind == Kind::Key && equalsNoCase(line.section, section) && equalsNoCase(line.name, key);
    });
    return m_lines.size() != before;
}

} // namespace velmora::common
