/*
 * Checks GroupTree, the tree of stock groups in TBL_GROUP: groups hang under parent 0, subgroups
 * hang under a group, and children(parent) lists nodes sorted by name. add() parses the typed name
 * through the groups page's first field, inserts it through groups.rows() with the placement from
 * placedUnder, and returns the new id. refusal() turns the SaveRefused that removeSubgroup throws
 * into its message, or returns "deleted" when the removal goes through.
 */
#include <gtest/gtest.h>

#include "backoffice/base/core/GroupTree.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TestDatabase;

namespace {

class GroupTreeTest : public ::testing::Test {
protected:
    int add(const std::string& typedName, int parent, int type = 0) {
        // Parsing as the editor does upper-cases the name, which is why "бира" is later listed as
        // "БИРА".
        const MasterRecord typed{{"FLD_NAME", MasterTable::parse(groupsPage().fields[0], typedName)},
                                 {"FLD_TYPE", type}};
        // For a child of a root group, the placement from placedUnder gives the row FLD_PARENT =
        // parent and FLD_LEVEL = 1, as the test reads back.
        return groups.rows().insert(typed, GroupTree::placedUnder(parent));
    }
    std::vector<std::string> names(int parent) {
        std::vector<std::string> shown;
        for (const GroupNode& node : groups.children(parent))
            shown.push_back(node.name);
        return shown;
    }
    std::string refusal(int id) {
        try {
            groups.removeSubgroup(id);
        } catch (const SaveRefused& e) {
            return e.what();
        }
        return "deleted";
    }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    // Declared after tr, so the tree is built on a transaction that already exists.
    GroupTree groups{tr};
};

} // namespace

TEST_F(GroupTreeTest, GroupsAndSubgroupsAreAddedRenamedAndListedByNameUnderTheirParent) {
    const int drinks = add("напитки", 0, 1);
    const int food = add("Храна", 0, 2);
    const int beer = add("бира", drinks);
    const int juice = add("Сокове", drinks);
    const int wine = add("вино", drinks);
    add("Салати", food);

    EXPECT_EQ(names(0), (std::vector<std::string>{"НАПИТКИ", "ХРАНА"}));
    // Typed as бира, Сокове, вино in mixed case, the children come back upper-cased and in name
    // order, not in the order they were inserted.
    EXPECT_EQ(names(drinks), (std::vector<std::string>{"БИРА", "ВИНО", "СОКОВЕ"}));
    EXPECT_EQ(names(food), (std::vector<std::string>{"САЛАТИ"}));
    // A new subgroup stores its parent, level 1 and FLD_COUNT 0. The root group keeps the type
    // passed to add().
    const auto stored = db::query1(
        tr, "select FLD_PARENT, FLD_LEVEL, FLD_COUNT, FLD_TYPE from TBL_GROUP where FLD_ID = ?", juice);
    EXPECT_EQ(stored.get<std::int32_t>("FLD_PARENT"), drinks);
    EXPECT_EQ(stored.get<std::int32_t>("FLD_LEVEL"), 1);
    EXPECT_EQ(stored.get<std::int32_t>("FLD_COUNT"), 0);
    EXPECT_EQ(db::query1(tr, "select FLD_TYPE, FLD_LEVEL from TBL_GROUP where FLD_ID = ?", drinks)
                  .get<std::int32_t>("FLD_TYPE"),
              1);

    // Renamed through the editor: the node moves to its place among its siblings and keeps its parent.
    groups.rows().update(beer, groups.rows().load(beer), {{"FLD_NAME", "ШАМПАНСКО"}, {"FLD_TYPE", 1}});
    // Renamed to ШАМПАНСКО, the former beer node moves from first place to last. back() is
    // therefore that node, now with type 1.
    EXPECT_EQ(names(drinks), (std::vector<std::string>{"ВИНО", "СОКОВЕ", "ШАМПАНСКО"}));
    EXPECT_EQ(groups.children(drinks).back().type, 1);

    groups.removeSubgroup(wine);
    EXPECT_EQ(names(drinks), (std::vector<std::string>{"СОКОВЕ", "ШАМПАНСКО"}));
    EXPECT_EQ(names(food), (std::vector<std::string>{"САЛАТИ"}));
}

TEST_F(GroupTreeTest, OnlyASubgroupWithoutChildrenThatNoStockItemUsesIsDeleted) {
    const int drinks = add("Напитки", 0);
    const int beer = add("Бира", drinks);
    const int wine = add("Вино", drinks);
    const int juice = add("Сокове", drinks);
    // A node below a subgroup, as an older database may hold.
    db::exec(tr,
             "insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_LEVEL) values (0, ?, 'ЧЕРВЕНО', 2)",
             wine);
    db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_NAME, FLD_GROUP, FLD_SUBGROUP) values (1, 'Пиво', ?, ?)",
             drinks, beer);
    tr.commitRetaining();

    // Each case tests one rule: drinks is a root node, wine has the level-2 row inserted above,
    // and beer is the subgroup of the stock item. The messages are compared exactly.
    const struct {
        int id;
        const char* refusal;
    } cases[] = {
        {drinks, "Root Node can not be deleted!"},
        {wine, "This Node has Children!"},
        {beer, "Записът се използва от стоки и не може да бъде изтрит."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(refusal(c.id), c.refusal);
    }
    // After the three refusals, every node is still listed.
    EXPECT_EQ(names(drinks), (std::vector<std::string>{"БИРА", "ВИНО", "СОКОВЕ"}));
    EXPECT_EQ(names(0), (std::vector<std::string>{"НАПИТКИ"}));

    // Once its stock item moves to another subgroup, the subgroup goes.
    db::exec(tr, "update TBL_STOKI set FLD_SUBGROUP = ? where FLD_ID = 1", juice);
    tr.commitRetaining();
    // With the stock item now on juice, beer is deleted and juice is refused in its place.
    EXPECT_EQ(refusal(beer), "deleted");
    EXPECT_EQ(refusal(juice), "Записът се използва от стоки и не може да бъде изтрит.");
    EXPECT_EQ(names(drinks), (std::vector<std::string>{"ВИНО", "СОКОВЕ"}));
}
