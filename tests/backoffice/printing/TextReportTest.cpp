/*
 * renderReport fills a TextTemplate with ReportValues. The header and footer print once each, and
 * the band between .LINES and .END repeats for every added line. A .FORMFEED line becomes a form
 * feed, and text() ends each line with a newline. A field [NAME:width] pads or cuts to a width
 * counted in characters; a leading <, > or ^ aligns it left, right or centred. Field names match
 * regardless of case, unknown fields print as blanks of their width, and a band field missing from
 * a line falls back to the document's value.
 */
#include "backoffice/printing/core/TextReport.h"

#include "common/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace velmora::backoffice::printing;
using velmora::common::utf8Length;

namespace {

ReportValues threeLineDocument() {
    ReportValues values;
    // setCommon takes its values by position. The printout shows the fourth value filling FIRM_VAT
    // and the fifth filling FIRM_BULSTAT.
    values.setCommon({"Демо ООД", "Пловдив, ул. Главна 1", "Иван Петров", "BG123456789", "123456789",
                      "150.00", "30.00", "180.00", numData(42, "13.12.2026")});
    const struct {
        const char *name, *quan, *suma;
    } lines[] = {{"Кашкавал", "2.000", "30.00"},
                 {"Сирене бяло саламурено краве", "10.500", "105.00"},
                 {"Хляб", "3.000", "15.00"}};
    for (const auto& l : lines) {
        const std::size_t i = values.addLine();
        values.setLine(i, "FLD_NAME", l.name);
        // Set in lower case and read by the template as FLD_COL.
        values.setLine(i, "fld_col", l.quan);
        values.setLine(i, "FLD_SUMA", l.suma);
    }
    return values;
}

} // namespace

TEST(TextReportTest, ADocumentOfThreeLinesPrintsHeaderBandPerLineAndFooterExactly) {
    const TextTemplate layout =
        TextTemplate::parse("[FIRM_NAME] [FIRM_BULSTAT] [FIRM_VAT]\n"
                            "[FIRM_ADDR], МОЛ: [FIRM_MOL]\n"
                            "Фактура [NUM_DATA]|\n"
                            ".LINES\n"
                            "[FLD_NAME:20] [FLD_COL:>8] [FLD_SUMA:>8] [DOST_NAME:3]|\n"
                            ".END\n"
                            "Сума [SUMA:>10]\n"
                            "ДДС  [DDS:>10]\n"
                            "Общо [TOTAL:>10] [FLD_NAME]|\n"
                            ".FORMFEED\n",
                            "dostrazp.prt");
    const RenderedReport report = renderReport(layout, threeLineDocument());
    EXPECT_EQ(report.title, "dostrazp.prt");
    // The long name is cut to 20 characters. DOST_NAME is unknown, so it prints three blanks
    // before the bar. FLD_NAME in the footer prints nothing, so band values do not reach the
    // footer. numData's text ends in a space, which shows before the bar.
    EXPECT_EQ(report.text(), "Демо ООД 123456789 BG123456789\n"
                             "Пловдив, ул. Главна 1, МОЛ: Иван Петров\n"
                             "Фактура No 42 от 13.12.2026 |\n"
                             "Кашкавал                2.000    30.00    |\n"
                             "Сирене бяло саламуре   10.500   105.00    |\n"
                             "Хляб                    3.000    15.00    |\n"
                             "Сума     150.00\n"
                             "ДДС       30.00\n"
                             "Общо     180.00 |\n"
                             "\f");
}

// Centring puts the odd blank on the right: 8 letters in 11 columns leave 1 blank left and 2
// right. A width below the length cuts from the end whatever the alignment. Newlines and tabs
// print as single spaces.
TEST(TextReportTest, FieldsCountCharactersNotBytesWhenTheyCutOrPad) {
    const struct {
        const char* field;
        const char* value;
        const char* printed;
    } cases[] = {
        {"[V:10]", "Кашкавал", "Кашкавал  "},  {"[V:<10]", "Кашкавал", "Кашкавал  "},
        {"[V:>10]", "Кашкавал", "  Кашкавал"}, {"[V:^11]", "Кашкавал", " Кашкавал  "},
        {"[V:5]", "Кашкавал", "Кашка"},        {"[V:>5]", "Кашкавал", "Кашка"},
        {"[V:^5]", "Кашкавал", "Кашка"},       {"[V:8]", "Кашкавал", "Кашкавал"},
        {"[V]", "Кашкавал", "Кашкавал"},       {"[V:>4]", "", "    "},
        {"[UNKNOWN:3]|", "x", "   |"},         {"[V:12]|", "ред\nдва\tтри", "ред два три |"},
        {"[v:>6]", "12.50", " 12.50"},
    };
    for (const auto& c : cases) {
        ReportValues values;
        values.set("V", c.value);
        const RenderedReport report = renderReport(TextTemplate::parse(c.field, "t.prt"), values);
        ASSERT_EQ(report.lines.size(), 1u);
        EXPECT_EQ(report.lines[0], c.printed) << c.field << " of \"" << c.value << "\"";
    }
}

TEST(TextReportTest, ADocumentWithoutLinesPrintsNoBandAndTheLinesFallBackToTheDocument) {
    // The band reads FIRM_NAME, which is set only on the document, and FLD_NAME, which is set only
    // on the line.
    const TextTemplate layout = TextTemplate::parse("H\n.LINES\n[FIRM_NAME:4]-[FLD_NAME]\n.END\nF", "t.prt");
    ReportValues values;
    values.set("FIRM_NAME", "Демо");
    // With no lines added, the band prints nothing at all.
    EXPECT_EQ(renderReport(layout, values).text(), "H\nF\n");
    values.setLine(values.addLine(), "FLD_NAME", "Хляб");
    // The third argument replaces the template's file name as the title.
    EXPECT_EQ(renderReport(layout, values, "Заглавие").text(), "H\nДемо-Хляб\nF\n");
    EXPECT_EQ(renderReport(layout, values, "Заглавие").title, "Заглавие");
}

// The templates the demo set-up puts in the firm's report folder: each reads, prints what its family
// answers, and stays within the 80 columns of the text printer however long the values are.
TEST(TextReportTest, TheShippedTemplatesReadAndFitEightyColumns) {
    const struct {
        const char* file;
        std::set<std::string> document, band;
    } families[] = {
        {"dostrazp.prt",
         {"FIRM_NAME", "FIRM_ADDR", "FIRM_MOL", "FIRM_VAT", "FIRM_BULSTAT", "SUMA", "DDS", "TOTAL",
          "NUM_DATA"},
         {"FLD_NAME", "FLD_COL", "FLD_PRICE", "FLD_PERC", "FLD_SUMA", "FLD_SPRICE"}},
        {"request.prt", {"FIRM_NAME", "NUM_DATA", "NAME_CONTR"}, {"FLD_NAME", "FLD_REQQUAN"}},
        {"scrap.prt", {"FIRM_NAME", "NUM_DATA", "SUMA_DOST", "SUMA_SELL"}, {"FLD_NAME", "FLD_QUAN"}},
        {"payment.prt", {"FIRM_NAME", "NUM_DATA", "CLIENT_NAME", "TOTAL"}, {"VTYPE", "FLD_PAYSUMA"}},
        {"sell.prt",
         {"FIRM_NAME", "NUM_DATA", "CLIENT_NAME", "SUMA", "DDS", "TOTAL"},
         {"FLD_NAME", "FLD_SUMA"}},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.file);
        // Loads a template from the SHIPPED_REPORTS folder.
        const TextTemplate layout = TextTemplate::load(SHIPPED_REPORTS, family.file);
        std::set<std::string> document, band;
        // Sorts field names by part: names in the band go in one set, and names in the header or
        // footer go in the other.
        for (const auto* part : {&layout.header(), &layout.band(), &layout.footer()})
            for (const TemplateLine& line : *part)
                for (const TemplatePiece& piece : line)
                    if (const auto* field = std::get_if<TemplateField>(&piece))
                        (part == &layout.band() ? band : document).insert(field->name);
        for (const std::string& name : family.document)
            EXPECT_TRUE(document.contains(name)) << name;
        for (const std::string& name : family.band)
            EXPECT_TRUE(band.contains(name)) << name;

        ReportValues values;
        std::string longValue;
        // Every field is given 120 letters, more than a whole line holds. The check therefore
        // depends on the template widths, not on the values.
        for (int i = 0; i < 120; ++i)
            longValue += "Ж";
        for (const std::string& name : document)
            values.set(name, longValue);
        for (int i = 0; i < 3; ++i) {
            const std::size_t l = values.addLine();
            for (const std::string& name : band)
                values.setLine(l, name, longValue);
        }
        const RenderedReport report = renderReport(layout, values);
        // Having more lines than the header and footer alone proves that the band printed for the
        // three lines.
        EXPECT_GT(report.lines.size(), layout.header().size() + layout.footer().size());
        for (const std::string& line : report.lines)
            EXPECT_LE(utf8Length(line), 80u) << line;
    }
}
