/*
 * Fills text templates with named values and prints them as raw text on a matrix printer.
 * ReportValues holds document values and per-line values under uppercased names, so names match
 * regardless of ASCII case. renderReport renders the header once, the band once per value line and
 * the footer once, fitting each field into its width. printReport converts the lines to printer
 * bytes and spools them. printDocument loads the template, renders and prints it, and returns a
 * reason as text when a template error is thrown or the job is refused.
 */
#include "backoffice/printing/core/TextReport.h"

#include "common/Text.h"

#include <cctype>
#include <functional>

namespace velmora::backoffice::printing {

namespace {

std::string upperAscii(std::string_view text) {
    // Converted byte by byte through unsigned char, so "firm_name" and "FIRM_NAME" are one key.
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string withoutControls(std::string value) {
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return value;
}

std::string fit(const std::string& value, const TemplateField& field) {
    // Width 0 prints the value as is; otherwise lengths count UTF-8 characters. With width 5,
    // "Cola" gives "Cola " left, " Cola" right, and "Lemonade" is cut to "Lemon".
    if (field.width == 0) return value;
    const std::size_t length = common::utf8Length(value);
    if (field.align == TemplateField::Align::Centre)
        return common::centerText(value, static_cast<int>(field.width));
    if (length >= field.width) return common::utf8Left(value, field.width);
    const std::string blanks(field.width - length, ' ');
    return field.align == TemplateField::Align::Right ? blanks + value : value + blanks;
}

using Lookup = std::function<std::optional<std::string>(std::string_view)>;

std::string renderLine(const TemplateLine& line, const Lookup& lookup) {
    std::string text;
    for (const TemplatePiece& piece : line) {
        if (const auto* literal = std::get_if<std::string>(&piece)) {
            text += *literal;
        } else {
            const auto& field = std::get<TemplateField>(piece);
            // A name with no value prints as blanks of the field's width.
            text += fit(withoutControls(lookup(field.name).value_or(std::string())), field);
        }
    }
    return text;
}

} // namespace

std::string numData(long long number, std::string_view date) {
    // Gives "No 42 от " plus the date, with a trailing space.
    return common::formatText("No %d от %s ", number, date);
}

void ReportValues::set(std::string_view name, std::string value) {
    // A later set with the same name overwrites the earlier value.
    m_values[upperAscii(name)] = std::move(value);
}

void ReportValues::setCommon(const CommonValues& values) {
    set("FIRM_NAME", values.firmName);
    set("FIRM_ADDR", values.firmAddr);
    set("FIRM_MOL", values.firmMol);
    set("FIRM_VAT", values.firmVat);
    set("FIRM_BULSTAT", values.firmBulstat);
    set("SUMA", values.suma);
    set("DDS", values.dds);
    set("TOTAL", values.total);
    set("NUM_DATA", values.numData);
}

std::size_t ReportValues::addLine() {
    // The returned index is the one setLine expects.
    m_lines.emplace_back();
    return m_lines.size() - 1;
}

void ReportValues::setLine(std::size_t line, std::string_view name, std::string value) {
    // at() throws on an index addLine never returned, while lineValue just gives nothing.
    m_lines.at(line)[upperAscii(name)] = std::move(value);
}

std::optional<std::string> ReportValues::value(std::string_view name) const {
    const auto it = m_values.find(upperAscii(name));
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ReportValues::lineValue(std::size_t line, std::string_view name) const {
    if (line >= m_lines.size()) return std::nullopt;
    const auto it = m_lines[line].find(upperAscii(name));
    if (it == m_lines[line].end()) return std::nullopt;
    return it->second;
}

std::string RenderedReport::text() const {
    std::string all;
    for (const std::string& line : lines)
        all += line + '\n';
    // The form feed comes once, after the last line.
    if (formFeed) all += '\f';
    return all;
}

std::string RenderedReport::printerBytes() const {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += common::utf8ToPrinter(line) + "\r\n";
    if (formFeed) bytes += '\f';
    return bytes;
}

RenderedReport renderReport(const TextTemplate& layout, const VariableSource& values, std::string title) {
    RenderedReport report;
    // An empty title falls back to the template's file name.
    report.title = title.empty() ? layout.fileName() : std::move(title);
    report.formFeed = layout.formFeed();

    const Lookup document = [&](std::string_view name) { return values.value(name); };
    for (const TemplateLine& line : layout.header())
        report.lines.push_back(renderLine(line, document));
    // With no value lines only header and footer are printed.
    for (std::size_t i = 0; i < values.lineCount(); ++i) {
        // A band field missing from its line falls back to the document values, so a band can also
        // print e.g. FIRM_NAME.
        const Lookup lineLookup = [&](std::string_view name) {
            auto answer = values.lineValue(i, name);
            return answer ? answer : values.value(name);
        };
        for (const TemplateLine& line : layout.band())
            report.lines.push_back(renderLine(line, lineLookup));
    }
    for (const TemplateLine& line : layout.footer())
        report.lines.push_back(renderLine(line, document));
    return report;
}

devices::SpoolResult printReport(const RenderedReport& report, const TextPrinter& printer) {
    devices::TMatrixPrn job(printer.queue);
    // The Cyrillic characters are downloaded before the text that uses them.
    if (printer.needCyr) job.DownloadCyrillic();
    job.WriteRaw(report.printerBytes());
    // An empty title still gives the job the name "Документ".
    return job.Print(report.title.empty() ? "Документ" : report.title);
}

std::optional<std::string> printDocument(const std::string& reportFolder, const std::string& fileName,
                                         const VariableSource& values, const TextPrinter& printer,
                                         std::string title) {
    try {
        const TextTemplate layout = TextTemplate::load(reportFolder, fileName);
        const devices::SpoolResult sent =
            printReport(renderReport(layout, values, std::move(title)), printer);
        // Nothing returned means the job was accepted; a refused job gives the spooler's reason.
        if (!sent.accepted) return sent.reason;
        return std::nullopt;
    } catch (const TemplateError& error) {
        return std::string(error.what());
    }
}

} // namespace velmora::backoffice::printing
