#include <gtest/gtest.h>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/core/uDataMod.h"
#include "backoffice/base/core/UserRights.h"
#include "common/IniFile.h"
#include "db/Statement.h"
#include "pos/core/uDataMod.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TestDatabase;

namespace {

// The users of the demo restaurant, edited as the two user pages do, and logged in with the log-in code
// of the back office and of the register.
class UserEditorsTest : public ::testing::Test {
protected:
    MasterRecord user(const std::string& name, const std::string& login, const std::string& password,
                      const UserRights& rights = {}) {
        return {{"FLD_NAME", name},
                {"FLD_PASSWORD", MasterTable::parse(field(usersPage(), "FLD_PASSWORD"), password)},
                {"FLD_CARD", ""},
                {"FLD_SNAME", MasterTable::parse(field(usersPage(), "FLD_SNAME"), login)},
                {"FLD_RIGHTS", rights.encode()}};
    }
    MasterRecord cashUser(const std::string& name, const std::string& code, const std::string& password) {
        MasterTable cash(tr, cashUsersPage());
        MasterRecord record = cash.blank();
        record["FLD_NAME"] = name;
        record["FLD_SNAME"] = code;
        record["FLD_PASSWORD"] = MasterTable::parse(field(cashUsersPage(), "FLD_PASSWORD"), password);
        record["FLD_F10"] = 1;
        record["FLD_MAN"] = 1;
        return record;
    }
    static const MasterField& field(const MasterTableDef& def, const std::string& name) {
        for (const MasterField& f : def.fields)
            if (f.name == name) return f;
        throw std::logic_error(name);
    }
    std::string stored(int id, int type, const char* column) {
        return db::query1(
                   tr, std::string("select ") + column + " from TBL_USERS where FLD_ID = ? and FLD_TYPE = ?",
                   id, type)[0]
            .asString();
    }
    int userCount() { return db::query1(tr, "select count(*) as N from TBL_USERS").get<int>("N"); }

    // The back office's log-in on its own connection, as Orvane runs it.
    LogInResult backOfficeLogIn(const std::string& name, const std::string& password) {
        BackOfficeData data;
        data.connect(file.settings());
        BackOfficeUser who;
        return data.logIn(name, password, who);
    }
    // The register's log-in, as Tillo runs it.
    std::optional<pos::Operator> registerLogIn(const std::string& code, const std::string& password) {
        common::IniFile ini;
        pos::PosSettings settings = pos::PosSettings::load(ini, "/nowhere");
        settings.dataPath = file.folder();
        pos::TDBase data(settings);
        if (!data.connect()) throw std::runtime_error(data.lastError());
        return data.logIn(code, password);
    }

    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    db::Database database = file.connect();
    db::Transaction tr{database};
};

} // namespace

TEST(UserRightsGrid, EveryCellOfTheGridSurvivesTheStoredString) {
    // Each of the 80 cells alone, and every cell, go to the string and back unchanged.
    for (int right = 0; right < UserRights::RightCount; ++right)
        for (int column = 0; column < UserRights::ColumnCount; ++column) {
            UserRights rights;
            rights.set(right, column, true);
            const std::string stored = rights.encode();
            ASSERT_EQ(stored.size(), static_cast<std::size_t>(UserRights::StoredLength));
            const UserRights back = UserRights::decode(stored);
            for (int r = 0; r < UserRights::RightCount; ++r)
                for (int c = 0; c < UserRights::ColumnCount; ++c)
                    EXPECT_EQ(back.has(r, c), r == right && c == column) << right << "/" << column;
        }
}

TEST_F(UserEditorsTest, TheDemoUsersRightsReadAsTheirGridAndAreWrittenBackAsStored) {
    const std::string adminRights = stored(4, 0, "FLD_RIGHTS");
    EXPECT_EQ(adminRights, std::string(16, '$') + std::string(15, '\x05')); // 5 + 31 per right, then 5
    const UserRights rights = UserRights::decode(adminRights);
    for (int right = 0; right < UserRights::RightCount; ++right)
        EXPECT_EQ(rights.value(right), 31) << right;
    EXPECT_EQ(rights.encode(), adminRights);

    // The editor opened and saved without a change writes back the same string and keeps the password.
    const std::string password = stored(4, 0, "FLD_PASSWORD");
    MasterTable users(tr, usersPage());
    const MasterRecord loaded = users.load(4);
    users.update(4, loaded, loaded);
    EXPECT_EQ(stored(4, 0, "FLD_RIGHTS"), adminRights);
    EXPECT_EQ(stored(4, 0, "FLD_PASSWORD"), password);
}

TEST_F(UserEditorsTest, APasswordNeedsFourCharactersAndIsStoredHashed) {
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"abc", false},        {"ab  ", false}, // blanks at the end do not count, as the log-in drops them
        {"абв", false},        {"abcd", true},  {"абвг", true}, // four letters, eight bytes
        {"' or '1'='1", true},
    };
    MasterTable users(tr, usersPage());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string login = "NEW" + std::to_string(++n);
        const int before = userCount();
        if (!c.accepted) {
            try {
                users.insert(user("Нов", login, c.typed));
                ADD_FAILURE() << "a short password was taken";
            } catch (const SaveRefused& e) {
                EXPECT_STREQ(e.what(), "Паролата е по малка от 4 символа");
            }
            EXPECT_EQ(userCount(), before);
            continue;
        }
        UserRights rights;
        rights.set(UserRights::Stock, 0, true);
        const int id = users.insert(user("Нов", login, c.typed, rights));
        const std::string hash = stored(id, 0, "FLD_PASSWORD");
        EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
        EXPECT_EQ(hash.find(c.typed), std::string::npos);
        EXPECT_EQ(backOfficeLogIn(login, c.typed), LogInResult::Ok);
        EXPECT_EQ(backOfficeLogIn(login, std::string(c.typed) + "x"), LogInResult::Refused);
    }
    // A new user without a password is refused too.
    EXPECT_THROW(users.insert(user("Без парола", "NOPASS", "")), SaveRefused);
    EXPECT_THROW(MasterTable(tr, cashUsersPage()).insert(cashUser("Без парола", "77", "")), SaveRefused);
}

TEST_F(UserEditorsTest, UsersMadeInTheEditorsLogInToTheirProgram) {
    MasterTable users(tr, usersPage());
    UserRights rights;
    rights.set(UserRights::Deliveries, 0, true);
    // The log-in name is kept in capitals, as the back office's name box types it.
    users.insert(user("Петя Иванова", "petya", "тайна1", rights));
    EXPECT_EQ(backOfficeLogIn("PETYA", "тайна1"), LogInResult::Ok);
    EXPECT_EQ(backOfficeLogIn("PETYA  ", "тайна1 "), LogInResult::Ok);

    MasterTable cash(tr, cashUsersPage());
    const int id = cash.insert(cashUser("Нов оператор", "42", "4242"));
    const auto op = registerLogIn("42", "4242");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->id, id);
    EXPECT_EQ(op->name, "Нов оператор");
    EXPECT_TRUE(op->manager);
    EXPECT_TRUE(op->may(10));
    EXPECT_FALSE(op->may(9));
    EXPECT_FALSE(registerLogIn("42", "424"));
    // The two kinds of users do not log in to each other's program.
    EXPECT_EQ(backOfficeLogIn("42", "4242"), LogInResult::Refused);
    EXPECT_FALSE(registerLogIn("PETYA", "тайна1"));

    // The register's code is digits, or the register could never log the operator in.
    for (const char* code : {"", "4a", " 42", "４２"}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(MasterTable::parse(field(cashUsersPage(), "FLD_SNAME"), code), SaveRefused);
    }
}

TEST_F(UserEditorsTest, AnEditWithoutANewPasswordKeepsTheOldOneAndANewOneReplacesIt) {
    MasterTable cash(tr, cashUsersPage());
    // The demo manager, code 9.
    const std::string before = stored(3, 1, "FLD_PASSWORD");
    MasterRecord loaded = cash.load(3);
    EXPECT_EQ(loaded.at("FLD_PASSWORD").asString(), ""); // never shown back
    MasterRecord edited = loaded;
    edited["FLD_NAME"] = "Георги Д.";
    cash.update(3, loaded, edited);
    EXPECT_EQ(stored(3, 1, "FLD_PASSWORD"), before);
    EXPECT_TRUE(registerLogIn("9", "9999"));

    loaded = cash.load(3);
    edited = loaded;
    edited["FLD_PASSWORD"] = MasterTable::parse(field(cashUsersPage(), "FLD_PASSWORD"), "нова9");
    cash.update(3, loaded, edited);
    EXPECT_FALSE(registerLogIn("9", "9999"));
    EXPECT_TRUE(registerLogIn("9", "нова9"));

    // A short new password is refused before anything is written.
    EXPECT_THROW(MasterTable::parse(field(cashUsersPage(), "FLD_PASSWORD"), "123"), SaveRefused);
}

TEST_F(UserEditorsTest, EachPageWritesOnlyItsOwnKindOfUser) {
    // Older databases may hold a back-office user and an operator with the same FLD_ID.
    db::exec(tr,
             "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME) values (50, 0, 'Шеф', 'SHEF')");
    db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_MAN) values (50, 1, "
                 "'Касиер', '50', 0)");
    tr.commitRetaining();

    MasterTable users(tr, usersPage());
    MasterTable cash(tr, cashUsersPage());
    EXPECT_EQ(users.load(50).at("FLD_NAME").asString(), "Шеф");
    EXPECT_EQ(cash.load(50).at("FLD_NAME").asString(), "Касиер");
    EXPECT_THROW(users.load(3), SaveConflict); // an operator is no back-office user

    MasterRecord loaded = users.load(50);
    MasterRecord edited = loaded;
    edited["FLD_NAME"] = "Шеф'; update TBL_USERS set FLD_MAN = 1 --";
    users.update(50, loaded, edited);
    EXPECT_EQ(stored(50, 0, "FLD_NAME"), "Шеф'; update TBL_USERS set FLD_MAN = 1 --");
    EXPECT_EQ(stored(50, 1, "FLD_NAME"), "Касиер");
    EXPECT_EQ(stored(50, 1, "FLD_MAN"), "0");

    loaded = cash.load(50);
    cash.remove(50, loaded);
    EXPECT_EQ(stored(50, 0, "FLD_SNAME"), "SHEF");
    EXPECT_THROW(cash.load(50), SaveConflict);
}

TEST_F(UserEditorsTest, SomeoneIsAlwaysLeftWhoMayKeepTheUsers) {
    const auto refusedForTheRight = [](auto change) {
        try {
            change();
            ADD_FAILURE() << "the last user who may keep the users lost the right";
        } catch (const SaveRefused& e) {
            EXPECT_NE(std::string(e.what()).find("Системни"), std::string::npos) << e.what();
        }
    };
    const auto without = [](MasterRecord record, int right) {
        UserRights rights = UserRights::decode(record.at("FLD_RIGHTS").asString());
        rights.set(right, 0, false);
        record["FLD_RIGHTS"] = rights.encode();
        return record;
    };
    // The demo administrator hands "Системни" over to a new user; then that user is the last one with it.
    MasterTable users(tr, usersPage());
    UserRights keeperRights;
    keeperRights.set(UserRights::System, 0, true);
    const int keeper = users.insert(user("Управител", "SHEF", "shef1", keeperRights));
    users.update(4, users.load(4), without(users.load(4), UserRights::System));

    const std::string kept = stored(keeper, 0, "FLD_RIGHTS");
    refusedForTheRight(
        [&] { users.update(keeper, users.load(keeper), without(users.load(keeper), UserRights::System)); });
    refusedForTheRight([&] { users.remove(keeper, users.load(keeper)); });
    EXPECT_EQ(stored(keeper, 0, "FLD_RIGHTS"), kept);
    // Other rights of that user change freely.
    MasterRecord more = users.load(keeper);
    UserRights rights = UserRights::decode(more.at("FLD_RIGHTS").asString());
    rights.set(UserRights::Stock, 0, true);
    more["FLD_RIGHTS"] = rights.encode();
    users.update(keeper, users.load(keeper), more);
    EXPECT_TRUE(UserRights::decode(stored(keeper, 0, "FLD_RIGHTS")).has(UserRights::Stock));
}
