/*
 * Checks operator log-in on the demo database: the stand list, the rights of a manager and of an
 * operator, rejection of wrong or SQL-laden input, a legacy or empty stored password rewritten as
 * an argon2id hash at the first log-in, the service rate kept across log-ins, and the message
 * given when the database file is missing. Tests that change users do it through a separate
 * connection and commit before a Desk is made, so the session reads the changed rows.
 */
#include <gtest/gtest.h>

#include "common/Password.h"
#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class LogInTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
};

TEST_F(LogInTest, OperatorsLogInWithCodeAndPassword) {
    Desk desk(file);
    // The stand list, in the order the server returns it: stand n is the n-th row.
    ASSERT_EQ(desk.session.stands().size(), 2u);
    EXPECT_EQ(desk.session.stands()[0].name, "Кухня");
    EXPECT_EQ(desk.session.stands()[1].name, "Бар");

    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    const auto& op = desk.session.currentOperator();
    EXPECT_EQ(op.name, "Георги Димитров");
    EXPECT_TRUE(op.manager);
    EXPECT_TRUE(op.may(11));
    // A successful log-in also puts the operator on the current bill.
    EXPECT_EQ(desk.session.bill().operatorId, op.id);

    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    EXPECT_FALSE(desk.session.currentOperator().manager);
    EXPECT_FALSE(desk.session.currentOperator().may(2)); // F2 not granted to operators
    // Right 12 is granted even to an operator without manager rights.
    EXPECT_TRUE(desk.session.currentOperator().may(12)); // exit always

    // Wrong password, unknown code, a back-office user: nobody, and the flags are cleared.
    EXPECT_FALSE(desk.session.logIn("1", "1112"));
    // A failed log-in leaves no operator behind: the manager flag from the earlier manager log-in
    // is gone.
    EXPECT_FALSE(desk.session.currentOperator().manager);
    EXPECT_FALSE(desk.session.logIn("7", "1111"));
    EXPECT_FALSE(desk.session.logIn("ADMIN", "admin"));
}

TEST_F(LogInTest, InputThatTriesToBreakOutOfSqlLogsNobodyIn) {
    Desk desk(file);
    // Each pair puts a quote, a comment marker or a statement separator into the code or the
    // password; none logs in, and the user table still holds its 4 rows afterwards.
    const char* attacks[][2] = {
        {"1' or '1'='1", "x"},           {"1", "' or '1'='1"},       {"1; delete from tbl_users", "1111"},
        {"1 --", "1111"},                {"1/*", "*/1111"},          {"1", "1111' --"},
        {"' union select * from tbl_users --", ""},
    };
    for (const auto& a : attacks)
        EXPECT_FALSE(desk.session.logIn(a[0], a[1])) << a[0] << " / " << a[1];
    db::Transaction tr(desk.session.data().mainDatabase());
    EXPECT_EQ(db::query1(tr, "select count(*) as N from tbl_users").get<int>("N"), 4); // nothing changed
    // A card number that tries the same finds nothing.
    EXPECT_EQ(desk.session.data().clientCard("2200000000015' or '1'='1").result, pos::LookUpResult::Missing);
    EXPECT_EQ(desk.session.data().clientCard("2200000000015").result, pos::LookUpResult::Found);
}

TEST_F(LogInTest, LegacyScrambledPasswordLogsInOnceAndIsStoredHashed) {
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        // The password is stored in the old scrambled form of "4321", so "1111" no longer works.
        db::exec(tr, "update tbl_users set fld_password = ? where fld_sname = '1'", common::legacyScramble("4321"));
        tr.commit();
    }
    Desk desk(file);
    EXPECT_FALSE(desk.session.logIn("1", "1111"));
    ASSERT_TRUE(desk.session.logIn("1", "4321"));
    db::Transaction tr(desk.session.data().mainDatabase());
    const std::string stored = db::query1(tr, "select fld_password from tbl_users where fld_sname = '1'").get<std::string>("FLD_PASSWORD");
    // rfind with position 0 can only match at the start, so this checks that the stored value now
    // begins with the argon2id prefix; the next log-in is then checked against that hash.
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(desk.session.logIn("1", "4321"));
}

TEST_F(LogInTest, OperatorWithAnEmptyStoredPasswordLogsInWithAnEmptyOne) {
    // An empty string and SQL null are each pasted into the update exactly as written.
    for (const char* stored : {"''", "null"}) {
        {
            db::Database db = file.connect();
            db::Transaction tr(db);
            db::exec(tr, std::string("update tbl_users set fld_password = ") + stored + " where fld_sname = '2'");
            tr.commit();
        }
        Desk desk(file);
        EXPECT_FALSE(desk.session.logIn("2", "2222")) << stored;
        ASSERT_TRUE(desk.session.logIn("2", "")) << stored;
        db::Transaction tr(desk.session.data().mainDatabase());
        const auto now = db::query1(tr, "select fld_password from tbl_users where fld_sname = '2'");
        EXPECT_EQ(now.get<std::string>("FLD_PASSWORD").rfind("$argon2id$", 0), 0u) << stored;
        // After the rewrite, the empty password still works and any other still fails.
        EXPECT_TRUE(desk.session.logIn("2", "")) << stored; // the hashed form, still the empty password
        EXPECT_FALSE(desk.session.logIn("2", "2222")) << stored;
    }
}

TEST_F(LogInTest, ServiceRateIsTheLargerOneAndStaysForTheRun) {
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "update tbl_users set fld_service = 1, fld_serv = 12 where fld_sname = '1'");
        db::exec(tr, "update tbl_users set fld_service = 1, fld_serv = 5 where fld_sname = '2'");
        tr.commit();
    }
    Desk fresh(file, "[Service]\nHasService=1\nPercent=10\n");
    ASSERT_TRUE(fresh.session.logIn("2", "2222"));
    // The desk's Percent of 10 is kept because operator 2's own 5 is smaller.
    EXPECT_EQ(fresh.session.bill().serviceRate, dec("10")); // 5 is below the setting
    ASSERT_TRUE(fresh.session.logIn("1", "1111"));
    EXPECT_EQ(fresh.session.bill().serviceRate, dec("12"));
    ASSERT_TRUE(fresh.session.logIn("2", "2222"));
    // Operator 1's 12 became the run's rate, so operator 2 no longer falls back to 10.
    EXPECT_EQ(fresh.session.bill().serviceRate, dec("12")); // the larger rate replaced the setting

    // Service on a closed bill: total × rate / 100, only for an operator whose service is allowed.
    fresh.session.bill().total = dec("50");
    // 50 × 12 / 100 = 6 when service is allowed, and 0 when it is not.
    EXPECT_EQ(fresh.session.bill().serviceAmount(true), dec("6"));
    EXPECT_EQ(fresh.session.bill().serviceAmount(false), dec("0"));
}

TEST(PosConnect, MissingDatabaseGivesTheMessageAndTheRegisterGoesOn) {
    TempDir dir;
    common::IniFile ini;
    // An empty INI on an empty folder: the database is looked for in that folder, which holds no
    // file.
    PosSettings s = PosSettings::load(ini, dir.path().string() + "/");
    s.settingsFile = "/etc/velmora/desk1.ini";
    pos::NoKitchenTickets t;
    pos::NoReceipts r;
    PosSession session(s, t, r);
    EXPECT_FALSE(session.connect());
    // In words: which database, which settings file and DataPath named it, and how one is made.
    const std::string database = dir.path().string() + "/orvane.gdb";
    const std::string& said = session.data().lastError();
    // The message must hold the full database path, the DataPath value together with the settings
    // file that gave it, and the command that creates a database.
    for (const std::string& part :
         {"Базата данни " + database + " не може да бъде отворена: файлът не съществува.",
          "DataPath=" + dir.path().string() + "/ във файла с настройки /etc/velmora/desk1.ini",
          "velmora-db create " + database})
        EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    // A log-in tries the connection again, and says why it cannot log anybody in.
    try {
        // Without a connection, logIn throws a db::Error of kind ConnectionLost instead of
        // returning false.
        session.logIn("1", "1111");
        ADD_FAILURE() << "a log-in without a database must fail";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::ConnectionLost);
    }
}

} // namespace
