/*
 * These tests exercise IniFile, a reader and writer for section/key text. Each test either parses
 * a string or file and checks the typed getters, or changes keys and compares the exact text or
 * bytes that come back. Section and key lookups ignore letter case, and lines the parser does not
 * understand are kept. Files are read in UTF-8, with or without a byte order mark, or in
 * Windows-1251. The fixture gives every test its own fresh temporary directory, so tests that
 * write files never see each other's files.
 */
#include "common/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using velmora::common::Decimal;
using velmora::common::IniFile;

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing six X's in place, so the template has to be a writable
        // buffer. name.data() provides that buffer, and after the call name holds the real
        // directory.
        std::string name = (fs::temp_directory_path() / "velmora-ini-XXXXXX").string();
        // A failed ASSERT in SetUp stops the test, so no test body runs with m_dir unset.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_dir = name;
    }
    // remove_all deletes everything a test left behind, including any file a failed save created.
    void TearDown() override { fs::remove_all(m_dir); }

    // This only builds a name inside the test's directory. The file does not have to exist.
    std::string path(const char* name) const { return (m_dir / name).string(); }

    static void writeBytes(const std::string& file, const std::string& bytes) {
        // Binary mode writes "\r\n" and high bytes to disk untranslated. The temporary stream
        // flushes and closes at the end of the statement, so the file is complete before the next
        // line runs.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string readBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // This reads the whole file as raw bytes. A missing file gives an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_dir;
};

// This text mixes every kind of line the parser meets. It has a comment and a key before any
// section, a key with spaces around '=', a line with no '=', a comma decimal, a value that is not
// a number, a line with an empty key, a blank line, a '#' comment, and a value containing '=' with
// a trailing space.
const char* const RegisterIni = "; settings of the register\n"
                                "Top=1\n"
                                "[Global]\n"
                                "PLULength = 4\n"
                                "this line means nothing\n"
                                "DataFormat=dd.MM.yyyy\n"
                                "Price=1,5\n"
                                "Bad=12abc\n"
                                "=orphan value\n"
                                "\n"
                                "[FP]\n"
                                "# the fiscal printer\n"
                                "Port=/dev/ttyS0\n"
                                "Url = http://host/?a=b \n";

} // namespace

TEST_F(IniFileTest, ReadsValuesAroundCommentsAndJunk) {
    IniFile ini;
    ini.loadFromString(RegisterIni);

    // The section and the key are found whatever their case.
    EXPECT_EQ(ini.getInt("global", "plulength"), 4);
    EXPECT_EQ(ini.getString("GLOBAL", "DATAFORMAT"), "dd.MM.yyyy");
    // Only the first '=' splits the line, so the value keeps "?a=b". Blanks around the value are
    // dropped, so the trailing space is gone.
    EXPECT_EQ(ini.getString("fp", "url"), "http://host/?a=b");
    // The comma in "1,5" is read as a decimal separator, giving a value equal to 1.5.
    EXPECT_EQ(ini.getDecimal("Global", "Price"), Decimal::fromString("1.5"));
    // "12abc" is not a whole integer, so the given default 7 comes back instead of 12.
    EXPECT_EQ(ini.getInt("Global", "Bad", 7), 7);
    // An empty section name reaches the keys that sit above the first section header.
    EXPECT_EQ(ini.getString("", "Top"), "1");
    EXPECT_EQ(ini.getString("Global", "Missing", "def"), "def");
    EXPECT_EQ(ini.getString("Nowhere", "Port", "def"), "def");

    // Sections are listed in file order, spelled as written. The unnamed part before "[Global]" is
    // not listed.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Global", "FP"}));
    // The junk line and the line with an empty key are not keys. The key names keep their written
    // spelling.
    EXPECT_EQ(ini.keys("global"), (std::vector<std::string>{"PLULength", "DataFormat", "Price", "Bad"}));
    EXPECT_TRUE(ini.hasSection("fP"));
    EXPECT_TRUE(ini.hasKey("Fp", "PORT"));
    EXPECT_FALSE(ini.hasKey("Global", "Port"));
    // Nothing set, nothing changed: the text comes back byte for byte.
    EXPECT_EQ(ini.toString(), RegisterIni);
}

// Each row gives the expected int and bool, where -1 means the default must come back. The
// sentinel works because no row parses to -1. For example, "99999999999" is beyond int and falls
// back, and "2" is an int but not a bool.
TEST_F(IniFileTest, TypedValuesFallBackToTheDefaultOnJunk) {
    const struct {
        const char* value;
        int asInt;  // -1: the default
        int asBool; // -1: the default
    } cases[] = {
        {"42", 42, -1},  {"-7", -7, -1},          {"+3", 3, -1},    {"1", 1, 1},
        {"0", 0, 0},     {"TRUE", -1, 1},         {"False", -1, 0}, {"yes", -1, 1},
        {"NO", -1, 0},   {"maybe", -1, -1},       {"", -1, -1},     {"12abc", -1, -1},
        {"1.5", -1, -1}, {"99999999999", -1, -1}, {"2", 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        IniFile ini;
        // Each case gets a new IniFile holding only section S with key K.
        ini.loadFromString(std::string("[S]\nK=") + c.value + "\n");
        // Two different defaults are tried, so a default that happens to equal the parsed value
        // cannot hide a fallback.
        for (const int def : {-100, 100})
            EXPECT_EQ(ini.getInt("S", "K", def), c.asInt == -1 ? def : c.asInt);
        for (const bool def : {false, true})
            EXPECT_EQ(ini.getBool("S", "K", def), c.asBool == -1 ? def : c.asBool == 1);
    }
}

// With no file, load returns false and existed() is false. Every getter gives its default until
// something is set, and save then creates the file.
TEST_F(IniFileTest, MissingFileGivesDefaultsAndCanBeCreated) {
    const std::string file = path("tillo.ini");
    IniFile ini;
    EXPECT_FALSE(ini.load(file));
    EXPECT_FALSE(ini.existed());
    EXPECT_EQ(ini.getString("Global", "DataPath", "/opt/velmora/"), "/opt/velmora/");
    EXPECT_EQ(ini.getInt("Global", "PLULength", 5), 5);
    EXPECT_TRUE(ini.sections().empty());

    ini.setBool("Global", "PriceWithVAT", true);
    ini.save(file);
    // Only the section and key that were set are written, and the bool is stored as 1. The line
    // breaks are "\n" because no file supplied others.
    EXPECT_EQ(readBytes(file), "[Global]\nPriceWithVAT=1\n");

    IniFile again;
    EXPECT_TRUE(again.load(file));
    EXPECT_TRUE(again.existed());
    EXPECT_TRUE(again.getBool("global", "pricewithvat"));
}

// Setting and erasing changes only the lines involved; every other line keeps its place and bytes.
TEST_F(IniFileTest, WritingKeepsCommentsUnknownKeysAndOrder) {
    IniFile ini;
    ini.loadFromString(RegisterIni);
    ini.setInt("GLOBAL", "plulength", 6);    // existing key: same place, same spelling
    ini.setString("global", "RoundLv", "2"); // new key: end of its section, before the blank line
    ini.setDecimal("Firm", "VAT", Decimal::fromString("20.000")); // new section: end of file
    ini.setString("", "Second", "x");                             // keys before the first section
    // eraseKey removes the key's whole line and returns true. The second call finds nothing and
    // returns false.
    EXPECT_TRUE(ini.eraseKey("fp", "URL"));
    EXPECT_FALSE(ini.eraseKey("fp", "URL"));

    EXPECT_EQ(ini.toString(), "; settings of the register\n"
                              "Top=1\n"
                              "Second=x\n"
                              "[Global]\n"
                              "PLULength=6\n"
                              "this line means nothing\n"
                              "DataFormat=dd.MM.yyyy\n"
                              "Price=1,5\n"
                              "Bad=12abc\n"
                              "=orphan value\n"
                              "RoundLv=2\n"
                              "\n"
                              "[FP]\n"
                              "# the fiscal printer\n"
                              "Port=/dev/ttyS0\n"
                              "\n"
                              "[Firm]\n"
                              "VAT=20.000\n");
    EXPECT_EQ(ini.getInt("Global", "PLULength"), 6);
    EXPECT_EQ(ini.getString("Global", "RoundLv"), "2");
    // "20.000" reads back equal to fromInt(20), so the comparison ignores the trailing zeros.
    EXPECT_EQ(ini.getDecimal("firm", "vat"), Decimal::fromInt(20));
}

// Saving must keep the file's line breaks and its mode bits. It must leave only the one file in
// the directory, and it throws when the folder is missing.
TEST_F(IniFileTest, SaveReplacesTheFileAndKeepsItsPermissions) {
    const std::string file = path("orvane.ini");
    writeBytes(file, "[Global]\r\nDataFormat=dd.MM.yyyy\r\n");
    // owner_read | owner_write | group_read is mode 0640. It is unusual enough that a file
    // recreated with default rights would show up.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    IniFile ini;
    ASSERT_TRUE(ini.load(file));
    ini.setString("Global", "DataFormat", "yyyy.MM.dd");
    ini.save(file);

    EXPECT_EQ(readBytes(file), "[Global]\r\nDataFormat=yyyy.MM.dd\r\n"); // line breaks as the file had them
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1); // no temporary left
    // A save into a folder that does not exist throws runtime_error instead of failing quietly.
    EXPECT_THROW(ini.save(path("no-such-folder/orvane.ini")), std::runtime_error);
}

// The file below is written in legacy single-byte Windows-1251 with CRLF line breaks.
TEST_F(IniFileTest, ReadsALegacyWindows1251File) {
    const std::string file = path("tillo.ini");
    // [Firm] Name=Ябълка ЕООД, Header=Каса 1 in Windows-1251 bytes
    writeBytes(file,
               "[Firm]\r\nName=\xDF\xE1\xFA\xEB\xEA\xE0 \xC5\xCE\xCE\xC4\r\nHeader=\xCA\xE0\xF1\xE0 1\r\n");

    IniFile ini;
    // load turns the legacy bytes into UTF-8, so the getters return UTF-8 text.
    ASSERT_TRUE(ini.load(file));
    EXPECT_EQ(ini.getString("firm", "name"), "Ябълка ЕООД");
    EXPECT_EQ(ini.getString("firm", "header"), "Каса 1");

    // The file is written back in UTF-8, and its CRLF line breaks stay.
    ini.save(file);
    EXPECT_EQ(readBytes(file), "[Firm]\r\nName=Ябълка ЕООД\r\nHeader=Каса 1\r\n");
}

// A UTF-8 byte order mark before the first header is dropped. Otherwise it would stick to
// "[Global]" and the section would not be found.
TEST_F(IniFileTest, SkipsTheByteOrderMark) {
    IniFile ini;
    ini.loadFromString("\xEF\xBB\xBF[Global]\nName=Ябълка\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Global"}));
    EXPECT_EQ(ini.getString("Global", "Name"), "Ябълка");
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheFile) {
    IniFile ini;
    // A newline in a value would split it into two lines, so it is refused.
    EXPECT_THROW(ini.setString("Global", "Key", "two\nlines"), std::invalid_argument);
    EXPECT_THROW(ini.setString("Global", "a=b", "1"), std::invalid_argument);
    EXPECT_THROW(ini.setString("Global", " ", "1"), std::invalid_argument);
    // Each name below would read back as something else. A ']' ends the header early, an '='
    // splits the key, a blank key is empty, and a leading ';' makes a comment.
    EXPECT_THROW(ini.setString("Glo]bal", "Key", "1"), std::invalid_argument);
    EXPECT_THROW(ini.setString("Global", ";Key", "1"), std::invalid_argument);
    // Refused calls leave nothing behind: the text is still empty.
    EXPECT_EQ(ini.toString(), "");

    // A folder where the file should be is an error, not an empty file that a save would clobber.
    EXPECT_THROW(ini.load(m_dir.string()), std::runtime_error);
}
