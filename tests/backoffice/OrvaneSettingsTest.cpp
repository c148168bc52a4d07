#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backoffice/shell/core/OrvaneShell.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TempDir;

namespace {
std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(OrvaneSettings, WithoutASettingsFileEveryKeyTakesItsDefault) {
    TempDir dir;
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
    ini.loadFromString("[global]\nroundlv=3\nDataFormat=yyyy.MM.dd\n[FIRM1]\ndatapath=srv:/data/\nMenu=Бар Централ\n"
                       "VATReg=0\nVAT=9.5\n[Print]\nNeedCyr=1\n");
    const OrvaneSettings s = OrvaneSettings::load(ini);
    EXPECT_EQ(s.roundLv, 3);
    EXPECT_EQ(s.dataFormat, "yyyy.MM.dd");
    EXPECT_TRUE(s.needCyr);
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
    std::ofstream(path) << "; the bar's back office\n[Font]\nName=Arial\nSize=12\nCharSet=204\n[Firm1]\nDataPath=/d/\n";
    OrvaneShell shell(path, "/p/");
    // No database at /d/: the connection fails with its message, the firm's record is loaded all the same.
    EXPECT_THROW(shell.chooseFirm(1), std::exception);
    EXPECT_EQ(shell.firm(), 1);

    shell.saveFont({"DejaVu Sans", 12, 238});
    EXPECT_EQ(shell.settings().font.size, 8); // always 8, whatever it was
    FirmData firm = shell.firmData();
    firm.name = "Бар Централ ООД";
    firm.vatReg = false;
    firm.vat = common::Decimal::fromString("9.00");
    shell.saveFirmData(firm);
    EXPECT_EQ(shell.firmData().name, "Бар Централ ООД");

    EXPECT_EQ(contents(path), "; the bar's back office\n[Font]\nName=DejaVu Sans\nSize=8\nCharSet=238\n[Firm1]\n"
                              "DataPath=/d/\nName=Бар Централ ООД\nTown=Town\nAddress=Address\nMOL=MOL\n"
                              "VATNum=VATNum\nBulstat=Bulstat\nBName=BName\nBAcc=BAcc\nBCode=BCode\n"
                              "BNameVAT=BNameVAT\nBAccVAT=BAccVAT\nBCodeVAT=BCodeVAT\nPlace=Place\nVATReg=0\n"
                              "VAT=9.00\n");
    // A new start reads what was saved.
    OrvaneShell again(path, "/p/");
    EXPECT_EQ(again.settings().font.name, "DejaVu Sans");
    EXPECT_EQ(again.settings().font.charSet, 238);
}
