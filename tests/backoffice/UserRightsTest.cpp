#include <gtest/gtest.h>

#include "backoffice/base/core/UserRights.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using velmora::backoffice::UserRights;

TEST(UserRights, TheDemoAdministratorHoldsEveryRight) {
    test::TestDatabase file(test::TestDatabase::Content::Demo);
    db::Database database = file.connect();
    db::Transaction tr(database);
    const std::string stored =
        db::query1(tr, "select FLD_RIGHTS from TBL_USERS where FLD_SNAME = 'ADMIN' and FLD_TYPE = 0")
            .get<std::string>("FLD_RIGHTS");
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(UserRights::StoredLength));
    const UserRights rights = UserRights::decode(stored);
    for (int k = 0; k < UserRights::RightCount; ++k)
        EXPECT_EQ(rights.value(k), 31) << "right " << k;
    // Written back it is the same text, so the editor of users will not change it by opening it.
    EXPECT_EQ(rights.encode(), stored);
}

TEST(UserRights, DecodingTakesFiveOffEachCharacter) {
    const struct {
        std::string stored;
        std::vector<int> values; // of rights 0, 1, 2 ...
        bool any;
    } cases[] = {
        {"", {0, 0, 0}, false},                      // nothing stored: no right
        {std::string(31, '\x05'), {0, 0, 0}, false}, // the editor's "no right" everywhere
        {"\x06\x07$", {1, 2, 31}, true},             // a short text: the rest is no right
        {"\x01\x00\x04", {0, 0, 0}, false},          // below 5 is no right, never a negative one
        {std::string(16, '\x05') + "$$$$$$$$$$$$$$$$",
         {0, 0, 0},
         false},                                             // only the 16 rows of the grid count
        {std::string(15, '\x05') + "\x07", {0, 0, 0}, true}, // the last row, "Архивиране"
    };
    for (const auto& c : cases) {
        const UserRights rights = UserRights::decode(c.stored);
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(rights.value(static_cast<int>(k)), c.values[k]) << "right " << k;
        EXPECT_EQ(rights.any(), c.any);
    }
    const UserRights last = UserRights::decode(std::string(15, '\x05') + "\x07");
    EXPECT_TRUE(last.has(UserRights::Archiving, 1));
    EXPECT_FALSE(last.has(UserRights::Archiving, 0));
}

TEST(UserRights, EachColumnIsOneBitOfItsRow) {
    UserRights rights;
    rights.set(UserRights::Stock, 0, true);
    rights.set(UserRights::Stock, 4, true);
    rights.set(UserRights::Reports, 2, true);
    EXPECT_EQ(rights.value(UserRights::Stock), 0b10001);
    const std::string stored = rights.encode();
    ASSERT_EQ(stored.size(), 31u);
    EXPECT_EQ(stored[UserRights::Stock], 5 + 17);
    EXPECT_EQ(stored[UserRights::Reports], 5 + 4);
    EXPECT_EQ(stored[30], 5);
    const UserRights read = UserRights::decode(stored);
    EXPECT_TRUE(read.has(UserRights::Stock));
    EXPECT_TRUE(read.has(UserRights::Stock, 4));
    EXPECT_FALSE(read.has(UserRights::Stock, 1));
    EXPECT_FALSE(read.has(UserRights::Reports));
    rights.set(UserRights::Stock, 0, false);
    EXPECT_EQ(rights.value(UserRights::Stock), 0b10000);
    EXPECT_THROW(rights.set(UserRights::Stock, 5, true), std::out_of_range);
}
