/*
 * Checks the printing template parser and loader. parse splits a text into header lines, an
 * optional band between .LINES and .END, and footer lines; each line is a list of literal text and
 * named fields that carry a width and an alignment. A bad line raises TemplateError naming the
 * file and the line number. load reads a named file from a folder and puts a missing file, a blank
 * name or a name that is not a file into words.
 */
#include "backoffice/printing/core/TextTemplate.h"

#include "common/Text.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace velmora::backoffice::printing;
using Align = TemplateField::Align;

namespace {

TemplateLine line(std::initializer_list<TemplatePiece> pieces) {
    return TemplateLine(pieces);
}

// Returns the message of the TemplateError that parse raises, or "(no error)" when the text
// parses, so a case that should fail shows as a failed find with the text printed.
std::string faultOf(const std::string& text) {
    try {
        TextTemplate::parse(text, "t.prt");
    } catch (const TemplateError& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(TextTemplateTest, ReadsHeaderBandFooterFieldsAndEscapes) {
    // Neither the leading bytes nor the .rem line adds a header line. [firm_name] is upper-cased
    // to FIRM_NAME, and [[ stands for a literal bracket, so [[копие] reads as the text " [копие]".
    // A width with no sign is left-aligned; > means right, ^ centre and < left.
    const TextTemplate t = TextTemplate::parse("\xEF\xBB\xBF.rem a comment line\r\n"
                                               "Фирма: [firm_name] [[копие]\r\n"
                                               ".LINES\r\n"
                                               "[FLD_NAME:30]|[FLD_SUMA:>12]|[X:^5]|[Y:<3]\r\n"
                                               ".END\r\n"
                                               "..точка\r\n"
                                               "\r\n"
                                               ".FORMFEED\t\r\n",
                                               "t.prt");
    EXPECT_EQ(t.header(), std::vector<TemplateLine>{line({std::string("Фирма: "), TemplateField{"FIRM_NAME"},
                                                          std::string(" [копие]")})});
    EXPECT_EQ(t.band(),
              std::vector<TemplateLine>{line({TemplateField{"FLD_NAME", 30, Align::Left}, std::string("|"),
                                              TemplateField{"FLD_SUMA", 12, Align::Right}, std::string("|"),
                                              TemplateField{"X", 5, Align::Centre}, std::string("|"),
                                              TemplateField{"Y", 3, Align::Left}})});
    // After .END, ..точка gives a line starting with a single dot and the empty line gives a line
    // with no pieces; .FORMFEED followed by a tab is still taken as the command.
    EXPECT_EQ(t.footer(), (std::vector<TemplateLine>{line({std::string(".точка")}), line({})}));
    EXPECT_TRUE(t.hasBand());
    EXPECT_TRUE(t.formFeed());

    // An old template written in Windows-1251 reads the same as its UTF-8 form.
    const TextTemplate legacy =
        TextTemplate::parse(velmora::common::toCp1251("Сума: [SUMA:>9]\n"), "old.prt");
    EXPECT_EQ(legacy.header(), std::vector<TemplateLine>{
                                   line({std::string("Сума: "), TemplateField{"SUMA", 9, Align::Right}})});
    // With no .LINES and no .FORMFEED line, both flags stay false.
    EXPECT_FALSE(legacy.hasBand());
    EXPECT_FALSE(legacy.formFeed());
}

TEST(TextTemplateTest, ABadLineIsNamedWithTheFileAndItsNumber) {
    // Widths of 0, a letter, trailing letters or 5000 are refused, and so are names with a space
    // or in Cyrillic. .END needs an open .LINES, only one band is allowed and it must be closed,
    // any other dot command is unknown, and text after .LINES is refused.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"a\nb\nСума [SUMA:>12\n", "Шаблон \"t.prt\", ред 3: незатворено поле \"[SUMA:>12\""},
        {"[SUMA:0]", "ред 1: неправилна ширина на поле \"[SUMA:0]\""},
        {"a\n[SUMA:>x]", "ред 2: неправилна ширина на поле \"[SUMA:>x]\""},
        {"[SUMA:12abc]", "ред 1: неправилна ширина на поле"},
        {"[SUMA:5000]", "ред 1: неправилна ширина на поле"},
        {"[FLD NAME:3]", "ред 1: неправилно име на поле \"FLD NAME\""},
        {"[Сума]", "ред 1: неправилно име на поле \"Сума\""},
        {"x [] y", "ред 1: поле без име \"[]\""},
        {"a\n.END\n", "ред 2: \".END\" без \".LINES\""},
        {".LINES\na\n.END\n.LINES\nb\n.END", "ред 4: втори \".LINES\""},
        {"h\n.LINES\nline\n", "ред 2: \".LINES\" без \".END\""},
        {"h\n.PAGE 60\n", "ред 2: непозната команда \".PAGE\""},
        {".LINES now\n.END", "ред 1: излишен текст след \".LINES\""},
    };
    // Every message must also name the file in quotes, not only the line number.
    for (const auto& c : cases) {
        const std::string fault = faultOf(c.text);
        EXPECT_NE(fault.find(c.message), std::string::npos) << c.text << "\n gave: " << fault;
        EXPECT_NE(fault.find("\"t.prt\""), std::string::npos) << fault;
    }
}

TEST(TextTemplateTest, AMissingOrUnnamedTemplateIsToldInWordsNamingTheFile) {
    velmora::test::TempDir folder;
    try {
        TextTemplate::load(folder.path().string(), "dostrazp.prt");
        FAIL() << "a missing template loaded";
    } catch (const TemplateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Шаблонът за печат \"dostrazp.prt\" липсва в папката за отчети \"" +
                      folder.path().string() + "\".");
    }
    // A name of spaces only is refused before any file is looked for.
    EXPECT_THROW(TextTemplate::load(folder.path().string(), "  "), TemplateError);
    EXPECT_THROW(TextTemplate::load(folder.path().string(), "."), TemplateError); // a folder, not a file

    std::ofstream(folder.file("scrap.prt")) << "[NUM_DATA]\n";
    // A trailing slash on the folder is accepted, and fileName keeps just the name given, not the
    // joined path.
    const TextTemplate t = TextTemplate::load(folder.path().string() + "/", "scrap.prt");
    EXPECT_EQ(t.fileName(), "scrap.prt");
    EXPECT_EQ(t.header().size(), 1u);
}
