/*
 * Tests the back office shell's log-in against a fresh copy of the demo database. Each test gets
 * its own database file, a temporary settings file whose [Firm1] section points DataPath at it,
 * and an OrvaneShell built on that file. Helpers insert users into TBL_USERS and read it back
 * directly through the db layer, so tests can check what logIn stored as well as what it returned.
 * chooseFirm(1) comes before any logIn, and loops call logOut and chooseFirm again before each
 * attempt.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "backoffice/base/core/OrvaneShell.h"
#include "common/Password.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TempDir;
using velmora::test::TestDatabase;

namespace {

// Settings that point the firm at a database folder.
std::string writeIni(const std::string& path, const std::string& dataPath, const std::string& menu) {
    // Returns the path so the fixture can initialise a member from it.
    std::ofstream(path) << "[Firm1]\nDataPath=" << dataPath << "\nMenu=" << menu << "\n";
    return path;
}

// AllRights is the default rights string for users added by addUser. NoRights encodes
// default-constructed UserRights, which the NORIGHTS case shows makes logIn answer NoRights.
const std::string AllRights = UserRights::decode(std::string(16, '$')).encode();
const std::string NoRights = UserRights().encode();

// The demo restaurant, with the back office's settings pointing at it.
class BackOfficeLogInTest : public ::testing::Test {
protected:
    void addUser(int type, const std::string& sname, const std::string& name,
                 const std::string& storedPassword, const std::string& rights = AllRights) {
        db::Database database = file.connect();
        db::Transaction tr(database);
        // Every added row gets FLD_ID 0, so two users may share an ID; names and rights go through
        // parameters.
        db::exec(tr,
                 "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_PASSWORD, FLD_RIGHTS) "
                 "values (0, ?, ?, ?, ?, ?)",
                 type, name, sname, storedPassword, rights);
        tr.commit();
    }

    std::vector<std::string> users() const {
        db::Database database = file.connect();
        db::Transaction tr(database);
        db::Statement st(tr, "select * from TBL_USERS order by FLD_ID, FLD_TYPE");
        st.open();
        std::vector<std::string> rows;
        // One string per row joining ID, type, short name, stored password and rights, in a fixed
        // order, so two snapshots compare row by row.
        while (st.fetch())
            rows.push_back(st.get<std::string>("FLD_ID") + "|" + st.get<std::string>("FLD_TYPE") + "|" +
                           st.get<std::string>("FLD_SNAME") + "|" + st.get<std::string>("FLD_PASSWORD") +
                           "|" + st.get<std::string>("FLD_RIGHTS"));
        return rows;
    }

    std::string storedPassword(const std::string& sname) const {
        db::Database database = file.connect();
        db::Transaction tr(database);
        // Reads only type-0 rows, the type the tests add.
        return db::query1(tr, "select FLD_PASSWORD from TBL_USERS where FLD_SNAME = ? and FLD_TYPE = 0",
                          sname)
            .get<std::string>("FLD_PASSWORD");
    }

    OrvaneShell& connected() {
        shell.chooseFirm(1);
        return shell;
    }

    // Members initialise in declaration order: the database and the temporary folder must exist
    // before iniPath is written, and iniPath before the shell reads it.
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir dir;
    std::string iniPath = writeIni(dir.file("orvane.ini"), file.folder(), "Демо");
    OrvaneShell shell{iniPath, "/nowhere/"};
};

} // namespace

TEST_F(BackOfficeLogInTest, TheDemoAdministratorLogsIn) {
    OrvaneShell& s = connected();
    EXPECT_EQ(s.firmData().menu, "Демо");
    // ASSERT stops the test here, because every later check needs a logged-in user.
    ASSERT_EQ(s.logIn("ADMIN", "admin"), LogInResult::Ok);
    EXPECT_TRUE(s.isLoggedIn());
    EXPECT_EQ(s.user()->name, "Администратор");
    for (int module : {1, 2, 4, 5, 9, 10, 17, 18, 19})
        EXPECT_TRUE(s.mayOpen(module)) << module;
    EXPECT_FALSE(s.mayOpen(6)); // no such module
    s.logOut();
    EXPECT_FALSE(s.isLoggedIn());
    // After logOut no module may be opened, even one allowed a moment earlier.
    EXPECT_FALSE(s.mayOpen(1));
}

TEST_F(BackOfficeLogInTest, WhoIsRefused) {
    addUser(0, "NORIGHTS", "Без права", common::hashPassword("pass1"), NoRights);
    OrvaneShell& s = connected();
    const struct {
        const char* name;
        const char* password;
        LogInResult result;
    } cases[] = {
        {"ADMIN", "admin", LogInResult::Ok},
        {"ADMIN  ", "admin  ", LogInResult::Ok},   // trailing blanks are not part of either
        {" ADMIN", "admin", LogInResult::Refused}, // leading ones are
        {"ADMIN", " admin", LogInResult::Refused},
        {"ADMIN", "Admin", LogInResult::Refused},
        {"ADMIN", "", LogInResult::Refused},
        {"admin", "admin", LogInResult::Refused}, // the dialog types names in upper case
        {"9", "9999", LogInResult::Refused},      // a cash-desk operator, right password
        {"NOBODY", "admin", LogInResult::Refused},
        {"NORIGHTS", "pass1", LogInResult::NoRights},
        {"NORIGHTS", "pass2", LogInResult::Refused},
    };
    for (const auto& c : cases) {
        // Logging out and choosing the firm again before each case keeps an earlier success from
        // carrying over.
        s.logOut();
        s.chooseFirm(1);
        EXPECT_EQ(s.logIn(c.name, c.password), c.result) << "'" << c.name << "' / '" << c.password << "'";
        // Only Ok leaves the shell logged in; NoRights and Refused both leave it logged out.
        EXPECT_EQ(s.isLoggedIn(), c.result == LogInResult::Ok) << c.name;
    }
}

TEST_F(BackOfficeLogInTest, InputThatTriesToBreakOutOfSqlChangesNothing) {
    // Snapshot taken before any attempt, compared after all of them.
    const std::vector<std::string> before = users();
    OrvaneShell& s = connected();
    const char* attacks[][2] = {
        {"ADMIN' OR '1'='1", "x"},
        {"' OR 1=1 --", "admin"},
        {"ADMIN", "' OR '1'='1"},
        {"ADMIN'; DELETE FROM TBL_USERS; --", "admin"},
        {"ADMIN'--", ""},
        {"' UNION SELECT * FROM TBL_USERS --", ""},
        {"x'; UPDATE TBL_USERS SET FLD_RIGHTS = '' WHERE '1'='1", "admin"},
    };
    for (const auto& a : attacks)
        EXPECT_EQ(s.logIn(a[0], a[1]), LogInResult::Refused) << a[0] << " / " << a[1];
    s.logOut();
    // Every row must be unchanged, including passwords and rights.
    EXPECT_EQ(users(), before);
}

TEST_F(BackOfficeLogInTest, AnOldScrambledPasswordIsAcceptedOnceAndStoredHashed) {
    addUser(0, "OLD", "Стар", common::legacyScramble("тайна"));
    addUser(0, "EMPTY", "Празен", "");
    OrvaneShell& s = connected();
    // A wrong password must leave the scrambled value in the table untouched.
    EXPECT_EQ(s.logIn("OLD", "тайни"), LogInResult::Refused);
    EXPECT_EQ(storedPassword("OLD"), common::legacyScramble("тайна"));
    EXPECT_EQ(s.logIn("OLD", "тайна"), LogInResult::Ok);
    // The first successful log-in replaces the scrambled value with an Argon2id hash; the next one
    // must verify against that hash.
    EXPECT_TRUE(storedPassword("OLD").starts_with("$argon2id$"));
    EXPECT_EQ(s.logIn("OLD", "тайна"), LogInResult::Ok);

    // An empty stored password: only an empty one matches, and it is stored hashed from then on.
    EXPECT_EQ(s.logIn("EMPTY", "x"), LogInResult::Refused);
    EXPECT_EQ(storedPassword("EMPTY"), "");
    EXPECT_EQ(s.logIn("EMPTY", ""), LogInResult::Ok);
    EXPECT_TRUE(storedPassword("EMPTY").starts_with("$argon2id$"));
    EXPECT_EQ(s.logIn("EMPTY", "x"), LogInResult::Refused);
}

TEST_F(BackOfficeLogInTest, OfTwoUsersWithOneNameTheOneWhosePasswordMatches) {
    // Both rows share a short name and FLD_ID 0; each password must pick its own row, whatever the
    // insertion order.
    addUser(0, "TWIN", "Първи", common::legacyScramble("aaaa"));
    addUser(0, "TWIN", "Втори", common::legacyScramble("bbbb"));
    OrvaneShell& s = connected();
    ASSERT_EQ(s.logIn("TWIN", "bbbb"), LogInResult::Ok);
    EXPECT_EQ(s.user()->name, "Втори");
    ASSERT_EQ(s.logIn("TWIN", "aaaa"), LogInResult::Ok);
    EXPECT_EQ(s.user()->name, "Първи");
}

TEST_F(BackOfficeLogInTest, ADatabaseThatCannotBeOpenedIsReportedWithItsMessage) {
    // DataPath names a folder that was never created.
    const std::string settings = writeIni(dir.file("elsewhere.ini"), dir.file("missing/"), "Menu");
    OrvaneShell elsewhere(settings, "/nowhere/");
    try {
        elsewhere.chooseFirm(1);
        // Reached only if chooseFirm returned without throwing.
        FAIL() << "connected to a missing database";
    } catch (const std::exception& e) {
        // In words: which database, which settings file and DataPath named it, and how one is made.
        const std::string said = e.what();
        // The database path is DataPath followed by "orvane.gdb".
        const std::string database = dir.file("missing/") + "orvane.gdb";
        for (const std::string& part :
             {"Базата данни " + database + " не може да бъде отворена: файлът не съществува.",
              "DataPath=" + dir.file("missing/") + " във файла с настройки " + settings,
              "velmora-db create " + database})
            EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    }
}

// A settings file that names no VAT rate takes the one the database was created with; one that names a
// rate keeps it.
TEST_F(BackOfficeLogInTest, TheFirmsVatRateComesFromTheDatabaseWhenTheSettingsNameNone) {
    {
        // The block closes the transaction and connection before the shell opens the database.
        db::Database database = file.connect();
        db::Transaction tr(database);
        db::exec(tr, "update TBL_SETUP set FLD_VAT = 9");
        tr.commit();
    }
    EXPECT_EQ(connected().firmData().vat, common::Decimal::fromInt(9));
    // This file names VAT=20 and no Menu.
    std::ofstream(dir.file("rate.ini")) << "[Firm1]\nDataPath=" << file.folder() << "\nVAT=20\n";
    OrvaneShell withRate(dir.file("rate.ini"), "/nowhere/");
    withRate.chooseFirm(1);
    EXPECT_EQ(withRate.firmData().vat, common::Decimal::fromInt(20));
}
