/*
 * Checks PLU completion and the taken-PLU test against rows inserted into TBL_STOKI inside one
 * test transaction. The fixture's store inserts PLUs under ids counted up from lastId. The
 * table-driven test rolls the transaction back and resets lastId before each case, so no case sees
 * another's rows. completePlu is driven with a typed prefix and a working length, and pluTaken
 * with a PLU, a number-or-text switch and an optional row id to leave out. The stock scope has no
 * condition, so goods and recipes are counted together unless a scope adds one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "backoffice/base/core/PluCompletion.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TestDatabase;

namespace {

class PluCompletionTest : public ::testing::Test {
protected:
    // Inserts one row per PLU under ids lastId+1, lastId+2, and so on, with the given recipe flag
    // and a name built from the PLU.
    void store(const std::vector<std::string>& plus, int recipe = 0) {
        for (const std::string& plu : plus)
            db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME) values (?, ?, ?, ?)",
                     ++lastId, recipe, plu, "item " + plu);
    }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    // Table, condition and the condition's parameters; an empty condition scopes every row of
    // TBL_STOKI.
    const PluScope stock{"TBL_STOKI", "", {}};
    int lastId = 0;
};

struct CompletionCase {
    std::vector<std::string> stored;
    std::string typed;
    int length;
    std::string expected;
};

} // namespace

TEST_F(PluCompletionTest, TypedPluShorterThanTheLengthIsCompleted) {
    const CompletionCase cases[] = {
        {{}, "", 4, "0001"},                          // empty table, empty box
        {{"0123", "0124"}, "", 4, "0125"},            // one more than the highest
        {{"0123", "0124"}, "12", 4, "1201"},          // a free prefix: zeros and a final 1
        {{"1205", "1206"}, "12", 4, "1207"},          // a taken prefix: first free after the lowest under it
        {{"1205", "1207"}, "12", 4, "1206"},          // a gap right after the lowest is taken
        {{"1201", "1202", "1203"}, "120", 4, "1204"}, // the free number is looked for again and again
        {{"0099"}, "", 6, "000100"},                  // the working length pads, whatever is stored
        {{"12a4"}, "12", 4, "1201"},                  // a PLU with letters counts as no number
        {{"0100", "0101"}, "01", 4, "0102"},
    };
    for (const CompletionCase& c : cases) {
        // Rolling back drops the rows of the previous case, and lastId is reset with it so ids
        // start from 1 again.
        tr.rollback();
        lastId = 0;
        store(c.stored);
        SCOPED_TRACE("typed \"" + c.typed + "\" over " + std::to_string(c.stored.size()) + " PLUs");
        EXPECT_EQ(completePlu(tr, stock, c.typed, c.length), c.expected);
    }
}

TEST_F(PluCompletionTest, RecipesShareTheNumbersOfTheGoods) {
    store({"0007"});
    store({"0008"}, 1);
    // The recipe's 0008 counts as taken. 0009 follows the highest, and under the taken prefix 000
    // the lowest is 0007, 0008 is taken, so 0009 again.
    EXPECT_EQ(completePlu(tr, stock, "", 4), "0009");
    EXPECT_EQ(completePlu(tr, stock, "000", 4), "0009");
}

TEST_F(PluCompletionTest, AScopeCountsOnlyItsOwnRows) {
    store({"0001", "0002"}, 0);
    store({"0050"}, 1);
    // Only rows with FLD_RECIPE = 1 are counted, so the goods' 0001 and 0002 do not exist for this
    // scope.
    const PluScope recipes{"TBL_STOKI", "FLD_RECIPE = ?", {1}};
    EXPECT_EQ(completePlu(tr, recipes, "", 4), "0051");
    EXPECT_EQ(completePlu(tr, recipes, "000", 4), "0001"); // "0001" is free among the recipes
    EXPECT_TRUE(pluTaken(tr, recipes, "0050", false));
    EXPECT_FALSE(pluTaken(tr, recipes, "0001", false));
}

TEST_F(PluCompletionTest, NoFreeNumberOfTheLengthIsRefused) {
    store({"99"});
    // The number after 99 is 100, which has three digits and no longer fits the length 2.
    EXPECT_THROW(completePlu(tr, stock, "", 2), std::length_error);
}

TEST_F(PluCompletionTest, TakenPluIsFoundByNumberOrAsText) {
    store({"123", "0450", "A12"});
    struct TakenCase {
        std::string plu;
        bool byNumber;
        bool taken;
    } cases[] = {
        {"0123", true, true},     {"0123", false, false}, {"123", false, true}, {"450", true, true},
        {"00000450", true, true}, {"0451", true, false},  {"A12", true, true},  {"0A12", true, true},
        {"12", true, false},      {"0000", true, false},
    };
    // By number, 0123 and 00000450 find the stored 123 and 0450. As text only the exact string
    // matches, so 0123 is free while 123 is taken.
    for (const TakenCase& c : cases)
        EXPECT_EQ(pluTaken(tr, stock, c.plu, c.byNumber), c.taken)
            << c.plu << (c.byNumber ? " by number" : " as text");
}

TEST_F(PluCompletionTest, TheRowBeingEditedDoesNotTakeItsOwnPlu) {
    store({"0123"});
    EXPECT_TRUE(pluTaken(tr, stock, "123", true));
    // The fifth argument leaves out row 1, the only holder of 0123, so 123 counts as free for it;
    // once row 2 holds 123 it is taken again.
    EXPECT_FALSE(pluTaken(tr, stock, "123", true, 1));
    store({"123"});
    EXPECT_TRUE(pluTaken(tr, stock, "123", true, 1));
}
