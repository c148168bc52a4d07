/*
 * Exercises the back office's menu-line core on a demo database: how codes are completed and
 * checked per menu, how bad input is refused, where a line's price comes from, the values an
 * unlinked line stores, a conflict between two sessions, deleting lines, creating and copying
 * menus, and the line filter. Each test gets its own database file, one connection and one
 * transaction. Writes and reads both go through that transaction, so a test reads back its own
 * saves. The helpers save lines through MenuLineEdit as the editor does and turn a SaveRefused
 * into its message, so one case column can hold either the stored code or the refusal.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backoffice/base/core/ChoiceLists.h"
#include "backoffice/menus/core/MenuBook.h"
#include "backoffice/menus/core/MenuLines.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using common::Decimal;
using velmora::test::TestDatabase;

namespace {

// Passed as the user of every save; the unlinked-line test expects it back in FLD_USER.
constexpr int Manager = 4;
constexpr int Shopska = 61; // a recipe of the demo restaurant, sold at 6.90, made at stand 1

// Builds expected prices from text, so a price compares with an exact Decimal such as 6.90.
Decimal dec(const char* s) {
    return Decimal::fromString(s);
}

class MenuLinesTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the file exists before db connects to it, and
    // the connection exists before tr opens on it.
    TestDatabase file{TestDatabase::Content::Demo};
    db::Database db = file.connect();
    db::Transaction tr{db};

    // Used to prove that a refused save stored no row and an accepted one stored exactly one.
    int lineCount(int menu) {
        return db::query1(tr, "select count(*) as N from TBL_MENU_ITEMS where FLD_MENU_ID = ?", menu)
            .get<int>("N");
    }
    // Adds a line with the typed code and returns the code stored.
    std::string add(int menu, const std::string& plu, const std::string& name = "Ястие") {
        // Without a line number the edit is a new line. After save, plu holds the code as stored,
        // so an empty typed code comes back completed.
        MenuLineEdit line(tr, menu, std::nullopt, 4, Manager);
        line.plu = plu;
        line.name = name;
        line.save();
        return line.plu;
    }
    // Returns the SaveRefused message, or "saved" when work returns normally. Any other exception,
    // such as SaveConflict, passes through and fails the test.
    std::string refusal(const std::function<void()>& work) {
        try {
            work();
        } catch (const SaveRefused& e) {
            return e.what();
        }
        return "saved";
    }
};

TEST_F(MenuLinesTest, CodesAreCompletedAndCheckedWithinTheirOwnMenu) {
    // The empty menu has no lines, upTo42 holds 0042 and 0007, and other holds only 0007.
    const int empty = createMenu(tr, "Празно", Manager);
    const int upTo42 = createMenu(tr, "До 42", Manager);
    add(upTo42, "0042");
    add(upTo42, "0007");
    const int other = createMenu(tr, "Друго", Manager);
    add(other, "0007");

    struct Case {
        const char* what;
        int menu;
        std::string typed;
        std::string stored; // or the message refusing it
    } cases[] = {
        {"empty code, empty menu", empty, "", "0001"},
        {"empty code after the highest", upTo42, "", "0043"},
        {"a code used only in another menu", empty, "0042", "0042"},
        {"a taken code in the same menu", other, "0007", "Съществуващ код"},
        {"a taken code after the other menu's line", upTo42, "0007", "Съществуващ код"},
        {"a prefix with a free number", other, "5", "5001"},
        {"a prefix whose next numbers are taken", upTo42, "004", "0044"},
    };
    // The cases share these menus and run in order. The second case stores 0043 in upTo42, so with
    // 0042 also taken, the prefix 004 is completed to 0044.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = lineCount(c.menu);
        std::string result;
        const std::string message = refusal([&] { result = add(c.menu, c.typed); });
        // An accepted save must return the expected code and add one row. A refusal must carry the
        // expected message and add nothing.
        if (message == "saved") {
            EXPECT_EQ(result, c.stored);
            EXPECT_EQ(lineCount(c.menu), before + 1);
        } else {
            EXPECT_EQ(message, c.stored);
            EXPECT_EQ(lineCount(c.menu), before);
        }
    }
}

TEST_F(MenuLinesTest, ALineKeepsItsOwnCodeAndMayTakeAFreeOne) {
    const int menu = createMenu(tr, "М", Manager);
    add(menu, "0001");
    add(menu, "0002");
    // Line number 1 is the line first added, the one with code 0001.
    MenuLineEdit first(tr, menu, 1, 4, Manager);
    first.name = "Преименувано";
    EXPECT_NO_THROW(first.save()); // its own code is not "taken"
    MenuLineEdit again(tr, menu, 1, 4, Manager);
    again.plu = "0002";
    EXPECT_EQ(refusal([&] { again.save(); }), "Съществуващ код");
    again.plu = "0003";
    again.save();
    EXPECT_EQ(db::query1(tr, "select FLD_PLU from TBL_MENU_ITEMS where FLD_MENU_ID = ? and FLD_ID = 1", menu)
                  .get<std::string>("FLD_PLU"),
              "0003");
}

TEST_F(MenuLinesTest, BadInputIsRefusedWithTheReasonAndNothingStored) {
    const int menu = createMenu(tr, "М", Manager);
    add(menu, "0001", "Преди");
    struct Case {
        const char* what;
        std::string plu;
        std::string name;
        std::string message;
    } cases[] = {
        {"letters", "12a", "Ястие", "„Код“: само цифри, най-много 4."},
        {"negative", "-1", "Ястие", "„Код“: само цифри, най-много 4."},
        {"decimals", "1.5", "Ястие", "„Код“: само цифри, най-много 4."},
        {"too long", "123456789012", "Ястие", "„Код“: само цифри, най-много 4."},
        {"name of 21 letters", "0002", "Наименование на ястие", "„Наименование“: най-много 20 символа."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal([&] { add(menu, c.plu, c.name); }), c.message);
        MenuLineEdit edit(tr, menu, 1, 4, Manager);
        edit.plu = c.plu;
        edit.name = c.name;
        EXPECT_EQ(refusal([&] { edit.save(); }), c.message);
        EXPECT_EQ(lineCount(menu), 1);
        const auto row =
            db::query1(tr, "select FLD_PLU, FLD_NAME from TBL_MENU_ITEMS where FLD_MENU_ID = ?", menu);
        EXPECT_EQ(row.get<std::string>("FLD_PLU"), "0001");
        EXPECT_EQ(row.get<std::string>("FLD_NAME"), "Преди");
    }
}

TEST_F(MenuLinesTest, ThePriceIsTheItemsAtLinkingAndStaysWhenTheItemsPriceChanges) {
    const int menu = createMenu(tr, "М", Manager);
    MenuLineEdit line(tr, menu, std::nullopt, 4, Manager);
    line.name = "Шопска";
    // Linking copies the item's selling price and stand into the line. Here that is 6.90 and stand
    // 1.
    line.link(Shopska);
    EXPECT_EQ(line.price, dec("6.90"));
    EXPECT_EQ(line.stand, 1);
    ASSERT_TRUE(line.linked());
    EXPECT_EQ(line.linked()->name, "Шопска салата");
    const int id = line.save();

    // The item's price is raised behind the saved line, and the change is committed while tr stays
    // usable for the reopen.
    db::exec(tr, "update TBL_STOKI set FLD_SELL_PR = 7.50 where FLD_ID = ?", Shopska);
    tr.commitRetaining();
    MenuLineEdit reopened(tr, menu, id, 4, Manager);
    // The reopened line shows the price stored in FLD_SELL_PR1, not the item's new price. Saving
    // it without linking again writes 6.90 back unchanged.
    EXPECT_EQ(reopened.price, dec("6.90"));
    reopened.name = "Шопска салата";
    reopened.save();
    EXPECT_EQ(db::query1(tr, "select FLD_SELL_PR1 from TBL_MENU_ITEMS where FLD_MENU_ID = ? and FLD_ID = ?",
                         menu, id)
                  .get<Decimal>("FLD_SELL_PR1"),
              dec("6.90"));
    // Linked again, it takes the item's price of now.
    reopened.link(Shopska);
    EXPECT_EQ(reopened.price, dec("7.50"));
}

TEST_F(MenuLinesTest, ALineSavedWithoutAnItemKeepsStockIdZeroNoStandAndNoGroup) {
    const int menu = createMenu(tr, "М", Manager);
    // An empty code is completed as usual; only the item is missing.
    add(menu, "");
    const auto row = db::query1(tr,
                                "select FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_DISABLE, FLD_USER, FLD_DATA "
                                "from TBL_MENU_ITEMS where FLD_MENU_ID = ?",
                                menu);
    EXPECT_EQ(row.get<int>("FLD_STOCK_ID"), 0);
    // A line with no item stores stand -1, while stock and group are stored as 0.
    EXPECT_EQ(row.get<int>("FLD_STAND"), -1);
    EXPECT_EQ(row.get<int>("FLD_GROUP"), 0);
    EXPECT_EQ(row.get<int>("FLD_DISABLE"), 0);
    EXPECT_EQ(row.get<int>("FLD_USER"), Manager);
    EXPECT_EQ(row.get<common::Date>("FLD_DATA"), common::Date::today());
}

TEST_F(MenuLinesTest, TwoSessionsEditingOneLine_TheSecondIsToldAndWritesNothing) {
    db::Database otherDb = file.connect();
    db::Transaction otherTr{otherDb};
    MenuLineEdit mine(tr, 1, 1, 4, Manager);
    MenuLineEdit theirs(otherTr, 1, 1, 4, Manager);
    theirs.name = "Шопска (голяма)";
    theirs.save();
    mine.name = "Шопска (малка)";
    mine.disabled = true;
    try {
        mine.save();
        FAIL() << "the second save wrote over the first";
    } catch (const SaveConflict& e) {
        EXPECT_NE(std::string(e.what()).find("променен"), std::string::npos) << e.what();
    }
    tr.commitRetaining();
    const auto row = db::query1(
        tr, "select FLD_NAME, FLD_DISABLE from TBL_MENU_ITEMS where FLD_MENU_ID = 1 and FLD_ID = 1");
    EXPECT_EQ(row.get<std::string>("FLD_NAME"), "Шопска (голяма)");
    EXPECT_EQ(row.get<int>("FLD_DISABLE"), 0);
}

TEST_F(MenuLinesTest, DeletingALineTakesItFromItsMenuOnly) {
    const int copy = copyMenu(tr, 1, "Копие", Manager);
    const int lines = lineCount(1);
    deleteMenuLine(tr, 1, 3);
    EXPECT_EQ(lineCount(1), lines - 1);
    EXPECT_EQ(lineCount(copy), lines); // line 3 of the copy has the same number
    EXPECT_THROW(deleteMenuLine(tr, 1, 3), SaveConflict);
}

TEST_F(MenuLinesTest, MenusAreListedByNameCreatedAndCopiedWithEveryLine) {
    // Starting with the letter А, the copy's name sorts before the demo menus, so it heads the
    // choice list.
    const int copy = copyMenu(tr, 1, "А копие", Manager);
    const auto menus = choiceRows(tr, ChoiceList::Menus);
    ASSERT_GE(menus.size(), 3u);
    EXPECT_EQ(menus.front().id, copy); // first in name order
    EXPECT_EQ(menus.front().text, "А копие");
    const char* lines = "select FLD_ID, FLD_PLU, FLD_NAME, FLD_SELL_PR1, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, "
                        "FLD_DISABLE from TBL_MENU_ITEMS where FLD_MENU_ID = ? order by FLD_ID";
    db::Statement original(tr, lines), copied(tr, lines);
    original.open(1);
    copied.open(copy);
    int count = 0;
    // Both cursors are ordered by FLD_ID and advanced in step. The copy must have a row for every
    // original row, with the same values, and no row beyond them.
    while (original.fetch()) {
        ASSERT_TRUE(copied.fetch());
        for (const char* column : {"FLD_ID", "FLD_STOCK_ID", "FLD_STAND", "FLD_GROUP", "FLD_DISABLE"})
            EXPECT_EQ(original.get<int>(column), copied.get<int>(column)) << column;
        EXPECT_EQ(original.get<std::string>("FLD_PLU"), copied.get<std::string>("FLD_PLU"));
        EXPECT_EQ(original.get<Decimal>("FLD_SELL_PR1"), copied.get<Decimal>("FLD_SELL_PR1"));
        ++count;
    }
    EXPECT_FALSE(copied.fetch());
    EXPECT_GT(count, 20);

    // A name of only spaces and a menu that does not exist are both refused, and the later size
    // check shows neither added a menu.
    EXPECT_THROW(createMenu(tr, "   ", Manager), SaveRefused);
    EXPECT_THROW(copyMenu(tr, 999, "Няма го", Manager), SaveRefused);
    EXPECT_EQ(choiceRows(tr, ChoiceList::Menus).size(), menus.size());
}

// Each filter gives the menu, a code prefix, a name and whether the name may match anywhere.
// Without that flag, "салата" finds nothing, because those names only contain the word later on.
// With the flag, four lines match.
TEST_F(MenuLinesTest, TheFilterFindsByCodeAndByNameBeginningOrAnywhere) {
    struct Case {
        MenuLineFilter filter;
        std::vector<std::string> codes;
    } cases[] = {
        {{1, "001", "", false}, {"0011", "0012", "0013"}},
        {{1, "", "Кюфтета", false}, {"0024", "0027"}},
        {{1, "", "салата", false}, {}},
        {{1, "", "салата", true}, {"0001", "0002", "0003", "0005"}}, // "Салата Снежанка": another letter
        {{1, "", "50%", true}, {}}, // the percent sign is a letter, not a pattern
        {{2, "0001", "", false}, {"0001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.name + "/" + c.filter.plu);
        // The WHERE text and its bound values come from one SqlFilter, so the statement and its
        // parameters stay matched.
        const db::SqlFilter filter = c.filter.conditions();
        db::Statement select(tr, std::string(MenuLinesSelect) + filter.where() + " order by FLD_PLU");
        select.openWith(filter.params());
        std::vector<std::string> codes;
        while (select.fetch())
            codes.push_back(select.get<std::string>("FLD_PLU"));
        EXPECT_EQ(codes, c.codes);
    }
}

} // namespace
