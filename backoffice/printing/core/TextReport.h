#pragma once

#include "backoffice/printing/core/TextTemplate.h"
#include "devices/TMatrixPrn.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::backoffice::printing {

// What a printout asks for: the document's variables (header and footer) and its lines' variables (the
// line band). Names come in upper case. A variable the source does not know prints empty.
class VariableSource {
public:
    virtual ~VariableSource() = default;
    virtual std::optional<std::string> value(std::string_view name) const = 0;
    virtual std::size_t lineCount() const = 0;
    // The band asks the line first and the document next, so a line may print FIRM_NAME too.
    virtual std::optional<std::string> lineValue(std::size_t line, std::string_view name) const = 0;
};

// The document's values of the common variables of every printed document.
struct CommonValues {
    std::string firmName, firmAddr, firmMol, firmVat, firmBulstat; // FIRM_NAME ... FIRM_BULSTAT
    std::string suma, dds, total;                                  // SUMA, DDS, TOTAL (money format)
    std::string numData;                                           // NUM_DATA, see numData()
};

// "No %d от %s ": the document's number and its date (already in the program's date format).
std::string numData(long long number, std::string_view date);

// A variable source filled in advance: what a document dialog hands to the printout.
class ReportValues : public VariableSource {
public:
    void set(std::string_view name, std::string value); // names match without regard to case
    void setCommon(const CommonValues& values);
    // Appends a document line and answers its index for setLine().
    std::size_t addLine();
    void setLine(std::size_t line, std::string_view name, std::string value);

    std::optional<std::string> value(std::string_view name) const override;
    std::size_t lineCount() const override { return m_lines.size(); }
    std::optional<std::string> lineValue(std::size_t line, std::string_view name) const override;

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    Values m_values;
    std::vector<Values> m_lines;
};

// A printout ready to print, preview or save: its lines in UTF-8, without line ends.
struct RenderedReport {
    std::string title; // the print job's name and the preview's caption
    std::vector<std::string> lines;
    bool formFeed = false;

    std::string text() const; // every line ended with '\n', then '\f' when the template asks for it
    // The bytes for the text printer: each line in the printer's code page ended with CR LF, then the
    // form feed when asked.
    std::string printerBytes() const;
};

// Fills the template: the header once, the band once per document line, the footer once. A value with a
// width is cut or padded to exactly that many characters (not bytes); control characters in a value
// (a line break in a note) print as blanks, so that a value never breaks the layout.
RenderedReport renderReport(const TextTemplate& layout, const VariableSource& values, std::string title = {});

// The text printer of the settings ("Print": "Printer", "NeedCyr").
struct TextPrinter {
    std::string queue;    // the print spooler's queue; empty: devices::TMatrixPrn::DefaultPrinter
    bool needCyr = false; // teach the printer the Cyrillic letters before the document
};

// Sends the printout as one raw job. With needCyr the Cyrillic letters go first in the same job, so
// that no other job can come between them and the document. The result says in words why a job was
// refused (no such queue, stopped, ...).
devices::SpoolResult printReport(const RenderedReport& report, const TextPrinter& printer);

// A document's whole text printing: the template `fileName` of the report folder, filled with `values`,
// sent to the printer. Nothing when it printed; otherwise why not, in words for the operator (the
// template missing or faulty, naming it; the queue refusing, naming it).
std::optional<std::string> printDocument(const std::string& reportFolder, const std::string& fileName,
                                         const VariableSource& values, const TextPrinter& printer,
                                         std::string title = {});

} // namespace velmora::backoffice::printing
