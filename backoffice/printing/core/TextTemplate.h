#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::backoffice::printing {

// A template that cannot be used: missing, unreadable or with a line the reader does not understand. The
// message is for the operator, in words, and names the file (and the line, for a bad line).
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A variable of a template line: its name and, when it has a width, the exact number of characters it
// takes (longer values are cut, shorter ones padded with blanks on the side the alignment leaves free).
struct TemplateField {
    enum class Align { Left, Right, Centre };
    std::string name;
    std::size_t width = 0; // 0: the value as it is, however long
    Align align = Align::Left;

    bool operator==(const TemplateField&) const = default;
};

// One line of a template: literal text and variables in the order they appear.
using TemplatePiece = std::variant<std::string, TemplateField>;
using TemplateLine = std::vector<TemplatePiece>;

// A text printout's layout (docs/text-reports.md): the header lines, the line band printed once per
// document line, and the footer lines.
class TextTemplate {
public:
    // Reads the template's text (UTF-8, or Windows-1251 as old files are written). `fileName` names the
    // template in error messages. Throws TemplateError naming the line of the first fault.
    static TextTemplate parse(std::string_view text, const std::string& fileName);
    // The template `fileName` in `folder` (the firm's report folder). Throws TemplateError when the name
    // is empty, the file is missing or cannot be read, or a line is bad.
    static TextTemplate load(const std::string& folder, const std::string& fileName);

    const std::string& fileName() const { return m_fileName; }
    const std::vector<TemplateLine>& header() const { return m_header; }
    const std::vector<TemplateLine>& band() const { return m_band; }
    const std::vector<TemplateLine>& footer() const { return m_footer; }
    bool hasBand() const { return m_hasBand; }
    bool formFeed() const { return m_formFeed; } // the printout ends with a form feed

private:
    std::string m_fileName;
    std::vector<TemplateLine> m_header, m_band, m_footer;
    bool m_hasBand = false;
    bool m_formFeed = false;
};

} // namespace velmora::backoffice::printing
