/*
 * Tests the settings of the back office, read from an ini file by OrvaneShell and OrvaneSettings.
 * The shell takes the file's path and the program's folder; it loads the general settings with
 * OrvaneSettings::load and a firm's record with loadFirm, and every key falls back to a default
 * when the file lacks it. Each save method writes the file at once, keeps comments and keys it
 * does not own in their place, and only then changes the settings in memory, so a save that cannot
 * write leaves memory as it was. The tests also check the number formats derived from the rounding
 * and the lists the dialogs choose from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "backoffice/base/core/OrvaneShell.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::readFile;
using velmora::test::TempDir;

TEST(OrvaneSettings, WithoutASettingsFileEveryKeyTakesItsDefault) {
    TempDir dir;
    // The second argument is the program's folder, with its trailing slash; the firm's database
    // defaults to that folder plus "orvane.gdb".
    OrvaneShell shell(dir.file("orvane.ini"), "/opt/velmora/");
    EXPECT_EQ(shell.firmMenus(), std::vector<std::string>{"Menu"});
    const OrvaneSettings& s = shell.settings();
    EXPECT_TRUE(s.cachedUpdates);
    EXPECT_EQ(s.pluLength, 6);
    EXPECT_EQ(s.pluMenuLength, 4);
    EXPECT_EQ(s.roundQuan, 3);
    EXPECT_EQ(s.roundLv, 2);
    EXPECT_EQ(s.dataFormat, "dd.MM.yyyy");
    EXPECT_EQ(s.font.name, "MS Sans Serif");
    EXPECT_EQ(s.font.size, 8);
    EXPECT_EQ(s.printer, "Generic / Text Only");
    EXPECT_TRUE(s.printNullReq);
    EXPECT_TRUE(s.textPrint);
    // The database is looked for beside the program.
    EXPECT_EQ(shell.firmData().databaseName(), "/opt/velmora/orvane.gdb");
    EXPECT_EQ(shell.firmData().name, "Name");
    EXPECT_EQ(shell.firmData().vat, common::Decimal::fromInt(20));
}

TEST(OrvaneSettings, KeysAreReadWithoutRegardToCase) {
    common::IniFile ini;
    ini.loadFromString(
        "[global]\nroundlv=3\nDataFormat=yyyy.MM.dd\n[FIRM1]\ndatapath=srv:/data/\nMenu=Бар Централ\n"
        "VATReg=0\nVAT=9.5\n[Print]\nNeedCyr=1\n");
    // Section and key names match in any case: "roundlv" fills roundLv and "[FIRM1]" is read as
    // firm 1.
    const OrvaneSettings s = OrvaneSettings::load(ini);
    EXPECT_EQ(s.roundLv, 3);
    EXPECT_EQ(s.dataFormat, "yyyy.MM.dd");
    EXPECT_TRUE(s.needCyr);
    // The database name is DataPath plus "orvane.gdb", while backupPath takes the folder given as
    // the third argument.
    const FirmData firm = OrvaneSettings::loadFirm(ini, 1, "/here/");
    EXPECT_EQ(firm.databaseName(), "srv:/data/orvane.gdb");
    EXPECT_EQ(firm.backupPath, "/here/");
    EXPECT_EQ(firm.menu, "Бар Централ");
    EXPECT_FALSE(firm.vatReg);
    EXPECT_EQ(firm.vat, common::Decimal::fromString("9.5"));
}

TEST(OrvaneSettings, TheDialogsWriteTheFileAtOnceAndKeepEverythingElse) {
    TempDir dir;
    const std::string path = dir.file("orvane.ini");
    // The comment line and the keys already present must survive the saves below unchanged.
    std::ofstream(path)
        << "; the bar's back office\n[Font]\nName=Arial\nSize=12\nCharSet=204\n[Firm1]\nDataPath=/d/\n";
    OrvaneShell shell(path, "/p/");
    // No database at /d/: the connection fails with its message, the firm's record is loaded all the same.
    EXPECT_THROW(shell.chooseFirm(1), std::exception);
    // The firm is chosen even though opening its database threw.
    EXPECT_EQ(shell.firm(), 1);

    shell.saveFont({"DejaVu Sans", 12, 238});
    // The size 12 that was passed is stored as 8, in memory and in the file.
    EXPECT_EQ(shell.settings().font.size, 8); // always 8, whatever it was
    FirmData firm = shell.firmData();
    firm.name = "Бар Централ ООД";
    firm.vatReg = false;
    firm.vat = common::Decimal::fromString("9.00");
    shell.saveFirmData(firm);
    EXPECT_EQ(shell.firmData().name, "Бар Централ ООД");

    // The saved firm keys follow DataPath in a fixed order, with the fields left untouched written
    // as their defaults ("Town=Town"), and VAT kept as "9.00" rather than "9".
    EXPECT_EQ(readFile(path),
              "; the bar's back office\n[Font]\nName=DejaVu Sans\nSize=8\nCharSet=238\n[Firm1]\n"
              "DataPath=/d/\nName=Бар Централ ООД\nTown=Town\nAddress=Address\nMOL=MOL\n"
              "VATNum=VATNum\nBulstat=Bulstat\nBName=BName\nBAcc=BAcc\nBCode=BCode\n"
              "BNameVAT=BNameVAT\nBAccVAT=BAccVAT\nBCodeVAT=BCodeVAT\nPlace=Place\nVATReg=0\n"
              "VAT=9.00\n");
    // A new start reads what was saved.
    OrvaneShell again(path, "/p/");
    EXPECT_EQ(again.settings().font.name, "DejaVu Sans");
    EXPECT_EQ(again.settings().font.charSet, 238);
}

TEST(OrvaneSettings, TheSettingsDialogsKeysGoToTheFileAndComeBackEachInItsPlace) {
    TempDir dir;
    const std::string path = dir.file("orvane.ini");
    // These two keys are not in the dialog and must be left as they are, in the file and in
    // memory.
    std::ofstream(path) << "[Global]\nCachedUpdates=0\n[Stoki]\nEditBQuan=1\n";
    OrvaneShell shell(path, "/p/");
    // Every value differs from its default and from its neighbours, so a key written under another
    // name or read into another field shows.
    OrvaneSettings edited = shell.settings();
    edited.pluLength = 8;
    edited.pluMenuLength = 5;
    edited.priceWithVat = false;
    edited.defVatGroup = 3;
    edited.roundQuan = 4;
    edited.roundLv = 1;
    edited.roundVal = 0;
    edited.dataFormat = "yyyy.MM.dd";
    edited.savePrint = true;
    edited.saveNewPrice = false;
    edited.saveExit = true;
    edited.reportTotal = "total.prt";
    edited.reportStoki = "stoki.prt";
    edited.reportDoc = "заявка.prt";
    edited.printNullReq = false;
    edited.fillNullReq = true;
    edited.printer = "KITCHEN";
    edited.escModel = "HP printers";
    edited.needCyr = true;
    edited.textPrint = false;
    edited.bonVoid = true;
    // Keys the dialog does not edit: neither written nor changed in memory by its save.
    edited.font.name = "Not Saved Here";
    edited.sellDocType = 7;
    edited.dataChange = true;
    // Takes only the dialog's keys from the edited copy; the font, sellDocType and dataChange
    // edited above are not written and are not applied in memory.
    shell.savePreferences(edited);

    const struct {
        const char* section;
        const char* key;
        const char* written;
        // Turns the field into its file text; std::to_string makes a bool "0" or "1", matching how
        // the file stores it.
        std::function<std::string(const OrvaneSettings&)> read;
    } keys[] = {
        {"Global", "PLULength", "8", [](auto& s) { return std::to_string(s.pluLength); }},
        {"Global", "PLUMenuLength", "5", [](auto& s) { return std::to_string(s.pluMenuLength); }},
        {"Global", "PriceWithVAT", "0", [](auto& s) { return std::to_string(s.priceWithVat); }},
        {"Global", "DefVATGroup", "3", [](auto& s) { return std::to_string(s.defVatGroup); }},
        {"Global", "RoundQuan", "4", [](auto& s) { return std::to_string(s.roundQuan); }},
        {"Global", "RoundLv", "1", [](auto& s) { return std::to_string(s.roundLv); }},
        {"Global", "RoundVal", "0", [](auto& s) { return std::to_string(s.roundVal); }},
        {"Global", "DataFormat", "yyyy.MM.dd", [](auto& s) { return s.dataFormat; }},
        {"Delivery", "SavePrint", "1", [](auto& s) { return std::to_string(s.savePrint); }},
        {"Delivery", "SaveNewPrice", "0", [](auto& s) { return std::to_string(s.saveNewPrice); }},
        {"Delivery", "SaveExit", "1", [](auto& s) { return std::to_string(s.saveExit); }},
        {"Request", "ReportTotal", "total.prt", [](auto& s) { return s.reportTotal; }},
        {"Request", "ReportStoki", "stoki.prt", [](auto& s) { return s.reportStoki; }},
        {"Request", "ReportDoc", "заявка.prt", [](auto& s) { return s.reportDoc; }},
        {"Request", "PrintNullReq", "0", [](auto& s) { return std::to_string(s.printNullReq); }},
        {"Request", "FillNullReq", "1", [](auto& s) { return std::to_string(s.fillNullReq); }},
        {"Print", "Printer", "KITCHEN", [](auto& s) { return s.printer; }},
        {"Print", "ESCModel", "HP printers", [](auto& s) { return s.escModel; }},
        {"Print", "NeedCyr", "1", [](auto& s) { return std::to_string(s.needCyr); }},
        {"Print", "TextPrint", "0", [](auto& s) { return std::to_string(s.textPrint); }},
        {"Bon", "Void", "1", [](auto& s) { return std::to_string(s.bonVoid); }},
    };
    common::IniFile file;
    ASSERT_TRUE(file.load(path));
    // Constructed after the save, it shows what a new start reads back.
    const OrvaneShell again(path, "/p/");
    std::size_t written = 0;
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k.section) + "/" + k.key);
        EXPECT_EQ(file.getString(k.section, k.key), k.written);
        EXPECT_EQ(k.read(shell.settings()), k.written) << "in force at once";
        EXPECT_EQ(k.read(again.settings()), k.written) << "read at the next start";
    }
    for (const std::string& section : file.sections())
        written += file.keys(section).size();
    // Only those keys, besides the two the file had.
    EXPECT_EQ(written, std::size(keys) + 2);
    EXPECT_FALSE(file.hasSection("Font"));
    EXPECT_FALSE(file.hasSection("Sell"));
    EXPECT_EQ(file.getString("Global", "CachedUpdates"), "0");
    EXPECT_EQ(shell.settings().font.name, "MS Sans Serif");
    EXPECT_EQ(shell.settings().sellDocType, 0);
    EXPECT_FALSE(shell.settings().dataChange);
    EXPECT_TRUE(shell.settings().editBQuan);
    EXPECT_FALSE(shell.settings().cachedUpdates);
    // The number formats follow the rounding.
    EXPECT_EQ(shell.settings().quanFormat(), "%.4f");
    EXPECT_EQ(shell.settings().lvFormat(), "%.1f");
    EXPECT_EQ(shell.settings().valFormat(), "%.0f");
}

TEST(OrvaneSettings, TheDefaultNumberFormatsAndTheListsTheDialogsChooseFrom) {
    const OrvaneSettings defaults;
    // The default rounding of 3, 2 and 2 gives these formats.
    EXPECT_EQ(defaults.quanFormat(), "%.3f");
    EXPECT_EQ(defaults.lvFormat(), "%.2f");
    EXPECT_EQ(defaults.valFormat(), "%.2f");
    EXPECT_EQ(OrvaneSettings::vatGroupChoices()[defaults.defVatGroup], "Б");
    const struct {
        const char* stored;
        int index;
    } models[] = {
        {"IBM", 0},         {"Epson printers", 1},
        {"HP printers", 2}, {"Epson Printers", -1}, // the default of the file: not one of the list's exactly
        {"", -1},           {"ibm", -1}};
    // choiceIndex matches exactly and case by case, giving -1 for anything else; so "Epson
    // Printers" with a capital P, "ibm" and the empty string are not found.
    for (const auto& m : models)
        EXPECT_EQ(OrvaneSettings::choiceIndex(OrvaneSettings::escModelChoices(), m.stored), m.index)
            << m.stored;
}

TEST(OrvaneSettings, AFileThatCannotBeWrittenIsToldAndMemoryKeepsItsValues) {
    TempDir dir;
    // No such folder: nothing can be written there, not even by root.
    OrvaneShell shell(dir.file("gone/orvane.ini"), "/p/");
    OrvaneSettings edited = shell.settings();
    edited.roundLv = 4;
    const struct {
        const char* dialog;
        std::function<void()> save;
    } saves[] = {
        {"settings", [&] { shell.savePreferences(edited); }},
        {"font",
         [&] {
             shell.saveFont({"DejaVu Sans", 8, 204});
         }},
        {"scanner", [&] { shell.saveScanner(devices::ScannerSettings{}); }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.dialog);
        try {
            s.save();
            // Reached only when the save did not throw.
            ADD_FAILURE() << "saved into a missing folder";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message must begin with the fixed Bulgarian text followed by the file's path.
            EXPECT_TRUE(
                message.starts_with("Настройките не са записани: файлът " + dir.file("gone/orvane.ini")))
                << message;
        }
    }
    // Memory keeps roundLv 2 and its "%.2f" format, and the default font charset 1, since no save
    // got as far as changing them.
    EXPECT_EQ(shell.settings().roundLv, 2);
    EXPECT_EQ(shell.settings().lvFormat(), "%.2f");
    EXPECT_EQ(shell.settings().font.charSet, 1);
    // A failed save does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
}
