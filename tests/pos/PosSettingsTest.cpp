/*
 * Checks how PosSettings reads a tillo.ini: every default when the file is missing, and for a
 * messy file, section names matched regardless of case, repeated sections merged, junk lines and
 * unparsable numbers ignored, and the database name and connection taken from the paths and
 * database sections.
 */
#include <gtest/gtest.h>

#include "common/IniFile.h"
#include "pos/core/PosSession.h"
#include "pos/core/PosSettings.h"

using namespace velmora;
using velmora::pos::PosSettings;

TEST(PosSettings, MissingFileGivesEveryDefault) {
    common::IniFile ini;
    EXPECT_FALSE(ini.load("/nonexistent/tillo.ini"));
    const PosSettings s = PosSettings::load(ini, "/opt/velmora");
    EXPECT_TRUE(s.logOnAfterTotal);
    EXPECT_FALSE(s.defTableClient);
    EXPECT_EQ(s.maxQuan, 15);
    EXPECT_EQ(s.workMenu, 0);
    EXPECT_EQ(s.shiftLine, 4);
    EXPECT_EQ(s.cardPrefix, 22);
    EXPECT_EQ(s.font, "Courier");
    EXPECT_EQ(s.percent, common::Decimal::fromInt(10));
    EXPECT_EQ(s.buttonKeys[0], 112);
    EXPECT_EQ(s.buttonKeys[11], 123);
    // With no DataPath, the program's folder is used and a slash is put between it and the file
    // name.
    EXPECT_EQ(s.databaseName(), "/opt/velmora/orvane.gdb"); // the program's folder
    EXPECT_EQ(s.connection().user, "SYSDBA");
}

TEST(PosSettings, SectionsWithoutRegardToCaseJunkAndDatabaseSection) {
    common::IniFile ini;
    ini.loadFromString("this line means nothing\n"
                       "[GLOBAL]\nMAXQUAN=20\nChangePrice=1\nWorkMenu=abc\n"
                       "[global]\nLogOnAfterTotal=false\n"
                       "[PATHS]\nDataPath=server:/data\n"
                       "[Service]\nHasService=1\nPercent=12.5\n"
                       "[BUTTONS]\nF10=13\nNameF10=Прикл.\n"
                       "[Database]\nUser=CASHIER\nPassword=secret\n");
    const PosSettings s = PosSettings::load(ini, "/opt/velmora");
    // Both spellings of the global section count: MAXQUAN comes from the first, LogOnAfterTotal
    // from the second.
    EXPECT_EQ(s.maxQuan, 20);
    EXPECT_TRUE(s.changePrice);
    EXPECT_EQ(s.workMenu, 0); // junk keeps the default
    EXPECT_FALSE(s.logOnAfterTotal);
    EXPECT_TRUE(s.hasService);
    EXPECT_EQ(s.percent, common::Decimal::fromString("12.5"));
    // The F10 entry lands at index 9.
    EXPECT_EQ(s.buttonKeys[9], 13);
    EXPECT_EQ(s.buttonNames[9], "Прикл.");
    // The folder and the file name run together, as the setting has always been read.
    EXPECT_EQ(s.databaseName(), "server:/dataorvane.gdb");
    EXPECT_EQ(s.connection().user, "CASHIER");
    EXPECT_EQ(s.connection().password, "secret");
}
