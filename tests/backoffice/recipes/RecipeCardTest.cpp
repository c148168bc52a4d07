/*
 * Checks RecipeCard, which opens, edits and saves a recipe row in TBL_STOKI together with its
 * component rows in TBL_STOCKITEMS, and the free functions behind its figures: recalculate,
 * componentCost, markUpFor, sellPriceFor and parseRecipeNumber. A new card must be saved once
 * before it takes components. Saving costs the recipe from its components, stores the cost as
 * FLD_DOST_PR, and refuses loops, oversized portions, taken PLUs and changes made meanwhile by
 * another session. Most tests share one database file and transaction through the fixture, and
 * commitRetaining makes rows visible to a second connection.
 */
#include <gtest/gtest.h>

#include "backoffice/recipes/core/RecipeCard.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::recipes;
using common::Decimal;
using velmora::test::TestDatabase;

namespace {

Decimal dec(const char* text) {
    return Decimal::fromString(text);
}

constexpr int UserId = 7;
// The first member is the user id that saves write to FLD_USER, as the history and new-recipe
// tests check.
const RecipeCardSettings Settings{UserId, 4};

// Goods with a delivery price for a base quantity, committed as another program would have stored them.
int addGoods(db::Transaction& tr, const std::string& plu, const std::string& name, const char* price,
             const char* base = "1") {
    // Takes the id from the STOKI_ID_GEN generator, then commits so that a second connection
    // opened later sees the goods.
    const int id = static_cast<int>(db::nextValue(tr, "STOKI_ID_GEN"));
    db::exec(tr,
             "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_DOST_PR, FLD_BASE) "
             "values (?, 0, ?, ?, ?, ?)",
             id, plu, name, dec(price), dec(base));
    tr.commitRetaining();
    return id;
}

// A recipe saved through the card, with its components typed in as a user would.
struct Typed {
    int stockId;
    const char* gross;
    const char* treat1 = "";
    const char* treat2 = "";
};

// Saves the bare header first, because addComponent refuses a recipe that has never been saved.
// Each component is added as the last row and its numbers are typed as strings, the way the grid
// passes them. A second save stores the rows, and the id that the first save gave is returned.
int saveRecipe(RecipeCard& card, const std::string& name, const std::vector<Typed>& components,
               const char* base = "1") {
    card.openNew();
    card.header().name = name;
    card.header().base = dec(base);
    card.save();
    for (const Typed& typed : components) {
        EXPECT_EQ(card.addComponent(typed.stockId), RecipeCard::Added::Component);
        const std::size_t row = card.components().size() - 1;
        card.setComponentNumber(row, RecipeNumber::Gross, typed.gross);
        card.setComponentNumber(row, RecipeNumber::Treatment1, typed.treat1);
        card.setComponentNumber(row, RecipeNumber::Treatment2, typed.treat2);
    }
    card.save();
    return *card.id();
}

// Reads the first column of a one-row query as a Decimal.
Decimal stored(db::Transaction& tr, const std::string& sql, int id) {
    return db::query1(tr, sql, id)[0].asDecimal();
}

// Members are initialised in declaration order, so the file exists before database connects to it,
// database before tr, and tr before the card that uses it.
class RecipeCardTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    RecipeCard card{tr, Settings};
};

TEST_F(RecipeCardTest, RecipeWithSubRecipeAndTreatmentLossCostsTheHandCalculation) {
    const int flour = addGoods(tr, "0001", "Брашно", "1.800");          // per kg
    const int butter = addGoods(tr, "0002", "Масло", "12.000", "1000"); // per 1000 g
    const int apples = addGoods(tr, "0003", "Ябълки", "2.400");         // per kg
    // Dough, two portions per batch: 1.800 * 0.5 / 1 = 0.900 and 12.000 * 200 / 1000 = 2.400; cost 3.300.
    RecipeCard doughCard(tr, Settings);
    // The base of 2 means the dough's 3.300 covers two portions; the pie below uses that when it
    // costs half a portion.
    const int dough = saveRecipe(doughCard, "Тесто", {{flour, "0.5"}, {butter, "200"}}, "2");
    EXPECT_EQ(stored(tr, "select FLD_DOST_PR from TBL_STOKI where FLD_ID = ?", dough), dec("3.300"));
    // Pie: half a portion of dough, 3.300 * 0.5 / 2 = 0.825 (a sub-recipe costs its own cost per its base);
    // apples 0.3 kg peeled -20 % and cooked -10 %: out 0.3 - 0.06 = 0.24, net 0.24 - 0.024 = 0.216, cost
    // on the gross 2.400 * 0.3 = 0.720. Recipe cost 0.825 + 0.720 = 1.545.
    const int pie = saveRecipe(card, "Ябълков пай", {{dough, "0.5"}, {apples, "0.3", "-20", "-10"}});
    EXPECT_EQ(card.cost(), dec("1.545"));
    EXPECT_EQ(stored(tr, "select FLD_DOST_PR from TBL_STOKI where FLD_ID = ?", pie), dec("1.545"));
    // The dough's own row in the pie is flagged FLD_RECIPE = 1 and priced at its share, 0.825.
    EXPECT_EQ(stored(tr, "select FLD_PRICE from TBL_STOCKITEMS where FLD_ID = ? and FLD_RECIPE = 1", pie),
              dec("0.825"));
    const auto appleRow = db::query1(tr,
                                     "select FLD_QUAN1, FLD_QUAN2, FLD_PRICE from TBL_STOCKITEMS "
                                     "where FLD_ID = ? and FLD_STOCK_ID = ?",
                                     pie, apples);
    EXPECT_EQ(appleRow.get<Decimal>("FLD_QUAN1"), dec("0.24"));
    EXPECT_EQ(appleRow.get<Decimal>("FLD_QUAN2"), dec("0.216"));
    EXPECT_EQ(appleRow.get<Decimal>("FLD_PRICE"), dec("0.72"));
    // 3.09 on a cost of 1.545 is a mark-up of 100 %, stored with the price.
    card.setSellPrice(dec("3.09"));
    EXPECT_EQ(card.header().markUp, dec("100"));
    card.save();
    EXPECT_EQ(stored(tr, "select FLD_NADC from TBL_STOKI where FLD_ID = ?", pie), dec("100"));
    const auto totals = card.totals();
    // Gross is the sum of the components' gross, 0.5 + 0.3; net is 0.5 for the untreated dough
    // plus 0.216 for the apples.
    EXPECT_EQ(totals.gross, dec("0.8"));
    EXPECT_EQ(totals.net, dec("0.716"));
}

TEST(RecipeCalculation, ComponentQuantitiesAndCost) {
    struct Case {
        const char *gross, *treat1, *treat2, *price, *base, *out1, *net, *cost;
    };
    // Each treatment multiplies by (1 + per cent / 100) in turn, e.g. 2 × 0.8 = 1.6, then 1.6 ×
    // 0.9 = 1.44. Cost is price × gross / base on the gross, e.g. 5 × 250 / 1000 = 1.25, and is 0
    // when the base is not positive.
    const Case cases[] = {
        {"2", "-20", "-10", "0", "1", "1.6", "1.44", "0"},         // treatments are signed per cent
        {"2", "10", "0", "0", "1", "2.2", "2.2", "0"},             // a gain
        {"0.25", "0", "0", "5", "1", "0.25", "0.25", "1.25"},      // price per 1 unit
        {"250", "0", "0", "5", "1000", "250", "250", "1.25"},      // price per 1000 units
        {"1", "0", "0", "5", "0", "1", "1", "0"},                  // no base: no cost
        {"1", "0", "0", "5", "-1", "1", "1", "0"},                 // nor a negative one
        {"1.5", "-50", "0", "0.333", "1", "0.75", "0.75", "0.5"},  // 0.4995 rounds away from zero
        {"0.0003", "-50", "0", "0", "1", "0.0002", "0.0002", "0"}, // 0.00015 -> 0.0002 at 4 decimals
    };
    for (const Case& c : cases) {
        RecipeComponent component;
        component.gross = dec(c.gross);
        component.treat1 = dec(c.treat1);
        component.treat2 = dec(c.treat2);
        component.dostPrice = dec(c.price);
        component.base = dec(c.base);
        recalculate(component);
        SCOPED_TRACE(std::string(c.gross) + " " + c.treat1 + " " + c.treat2 + " " + c.price + "/" + c.base);
        EXPECT_EQ(component.out1, dec(c.out1));
        EXPECT_EQ(component.net, dec(c.net));
        EXPECT_EQ(componentCost(component), dec(c.cost));
        // Every cost comes back with three decimals, even a whole or zero one.
        EXPECT_EQ(componentCost(component).scale(), 3);
    }
}

TEST(RecipeCalculation, MarkUpAndSellPriceFollowEachOther) {
    struct Case {
        const char *cost, *sell, *markUp;
    };
    // The mark-up is (sell - cost) / cost × 100 with two decimals, e.g. (2 - 3) / 3 gives -33.33;
    // a zero sell price or a zero cost gives 0.
    const Case markUps[] = {{"2.5", "4", "60"}, {"2.5", "0", "0"}, {"0", "4", "0"}, {"3", "2", "-33.33"}};
    for (const Case& c : markUps)
        EXPECT_EQ(markUpFor(dec(c.cost), dec(c.sell)), dec(c.markUp)) << c.cost << " " << c.sell;
    const Case prices[] = {{"2.5", "4", "100"}, {"2.5", "0", "100"}, {"1.545", "1", "33.33"}};
    // The new price is cost × (1 + mark-up / 100), taken only when the current price is not 0:
    // 1.545 × 1.3333 = 2.0599…, which rounds to 2.06.
    const char* expected[] = {"5", "0", "2.06"}; // a price of 0 stays 0 until one is typed
    for (std::size_t i = 0; i < std::size(prices); ++i)
        EXPECT_EQ(sellPriceFor(dec(prices[i].cost), dec(prices[i].markUp), dec(prices[i].sell)),
                  dec(expected[i]));
}

TEST_F(RecipeCardTest, MarkUpTypedOnTheCardMovesThePriceOnlyWhenOneIsSet) {
    const int meat = addGoods(tr, "0001", "Месо", "10");
    saveRecipe(card, "Кюфте", {{meat, "0.25"}}); // cost 2.500
    // With the price still 0, the mark-up is kept but no price is worked out from it.
    card.setMarkUp(dec("50"));
    EXPECT_EQ(card.header().sellPrice, dec("0")) << "a price of 0 waits for one to be typed";
    card.setSellPrice(dec("4"));
    EXPECT_EQ(card.header().markUp, dec("60"));
    card.setMarkUp(dec("100"));
    EXPECT_EQ(card.header().sellPrice, dec("5"));
    card.save();
    // A price on a cost of almost nothing: a mark-up too big to store is refused, the saved one stays.
    card.setComponentNumber(0, RecipeNumber::Gross, "0.0001"); // cost 0.001
    card.setSellPrice(dec("20"));
    EXPECT_EQ(card.header().markUp, dec("1999900"));
    EXPECT_THROW(card.save(), SaveRefused);
    EXPECT_EQ(stored(tr, "select FLD_NADC from TBL_STOKI where FLD_ID = ?", *card.id()), dec("100"));
}

TEST_F(RecipeCardTest, RecipeThatWouldContainItselfIsRefusedWithItsPath) {
    RecipeCard other(tr, Settings);
    const int a = saveRecipe(card, "A", {});
    // A and C are saved through separate cards; B holds A and C holds B, so adding B or C to A
    // would close a loop.
    const int b = saveRecipe(other, "B", {{a, "1"}});
    RecipeCard third(tr, Settings);
    const int c = saveRecipe(third, "C", {{b, "1"}});
    struct Case {
        int component;
        std::string path;
    };
    const Case cases[] = {{b, "„A“ → „B“ → „A“"}, {c, "„A“ → „C“ → „B“ → „A“"}};
    card.open(a);
    for (const Case& loop : cases) {
        try {
            card.addComponent(loop.component);
            ADD_FAILURE() << loop.path << " was taken";
        } catch (const SaveRefused& e) {
            // The message spells out the whole loop, starting and ending at the recipe being
            // edited.
            EXPECT_NE(std::string(e.what()).find("не може да съдържа сама себе си: " + loop.path),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_TRUE(card.components().empty());
    // The recipe itself picked is ignored without a message.
    EXPECT_EQ(card.addComponent(a), RecipeCard::Added::Itself);
    EXPECT_TRUE(card.components().empty());
}

TEST_F(RecipeCardTest, LoopMadeByAnotherSessionMeanwhileIsRefusedAtTheSave) {
    RecipeCard other(tr, Settings);
    const int a = saveRecipe(card, "A", {});
    const int b = saveRecipe(other, "B", {});
    card.open(a);
    // Each card checks only what is saved at the moment it adds; the loop appears only after
    // other.save, so card.save must check again and store none of A's rows.
    ASSERT_EQ(card.addComponent(b), RecipeCard::Added::Component);  // B holds nothing yet
    ASSERT_EQ(other.addComponent(a), RecipeCard::Added::Component); // and now it holds A
    other.save();
    EXPECT_THROW(card.save(), SaveRefused);
    EXPECT_EQ(db::query1(tr, "select count(*) from TBL_STOCKITEMS where FLD_ID = ?", a)[0].asInt32(), 0);
}

TEST_F(RecipeCardTest, ChangedGrossQuantityLeavesAHistoryRowWithTheUser) {
    const int meat = addGoods(tr, "0001", "Месо", "10");
    const int recipe = saveRecipe(card, "Кюфте", {{meat, "0.25"}});
    // A brand-new recipe's first components leave no history.
    EXPECT_TRUE(card.history().empty());
    card.setComponentNumber(0, RecipeNumber::Treatment1, "-5"); // no gross change: no history
    card.save();
    EXPECT_TRUE(card.history().empty());
    card.setComponentNumber(0, RecipeNumber::Gross, "0.3");
    card.save();
    ASSERT_EQ(card.history().size(), 1u);
    // A history row holds the old and new gross and the component's name.
    EXPECT_EQ(card.history()[0].oldQuan, dec("0.25"));
    EXPECT_EQ(card.history()[0].quan, dec("0.3"));
    EXPECT_EQ(card.history()[0].name, "Месо");
    EXPECT_EQ(db::query1(tr, "select FLD_USER from TBL_CHSTITEMS where FLD_ID = ?", recipe)[0].asInt32(),
              UserId);
}

TEST(RecipeNumbers, BadInputIsRefusedWithTheReason) {
    struct Case {
        RecipeNumber what;
        const char* typed;
        const char* reason; // "" : taken
    };
    const Case cases[] = {
        {RecipeNumber::Gross, "abc", "„Бруто“: въведете число."},
        {RecipeNumber::Gross, "1.2.3", "въведете число"},
        {RecipeNumber::Gross, "-1", "не може да бъде отрицателно"},
        {RecipeNumber::Gross, "0.12345", "най-много 4 знака"},
        {RecipeNumber::Gross, "1000000", "„Бруто“: най-много 999999.9999."},
        {RecipeNumber::Gross, "99999999999999999999999", "най-много 999999.9999."},
        {RecipeNumber::Gross, "0,2500", ""},
        {RecipeNumber::Treatment1, "-20", ""},
        {RecipeNumber::Treatment1, "-101", "най-малко -100"},
        {RecipeNumber::Treatment2, "5.1234", "най-много 3 знака"},
        {RecipeNumber::Treatment2, "x5", "„Обраб.2 %“: въведете число."},
        {RecipeNumber::Base, "-2", "„База“: не може да бъде отрицателно"},
        {RecipeNumber::Base, "1.005", "най-много 2 знака"},
        {RecipeNumber::SellPrice, "12a", "„Цена“: въведете число."},
        {RecipeNumber::SellPrice, "-0.01", "не може да бъде отрицателно"},
        {RecipeNumber::SellPrice, "1000000000", "„Цена“: най-много 99999999.99."},
        {RecipeNumber::MarkUp, "-20", ""},
        {RecipeNumber::MarkUp, "10.001", "„Надценка“: най-много 2 знака"},
        {RecipeNumber::MarkUp, "100000", "най-много 99999.99."},
        {RecipeNumber::MaxDiscount, "101", "„Max отстъпка“: най-много 100."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (!*c.reason) {
            EXPECT_NO_THROW(parseRecipeNumber(c.what, c.typed));
            continue;
        }
        try {
            parseRecipeNumber(c.what, c.typed);
            ADD_FAILURE() << "taken";
        } catch (const SaveRefused& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(RecipeCardTest, BadComponentNumberChangesNothing) {
    const int meat = addGoods(tr, "0001", "Месо", "10");
    const int recipe = saveRecipe(card, "Кюфте", {{meat, "0.25", "-10"}});
    // The four inputs are not a number, negative, five decimals and a number too large; the
    // treatment of -150 is below -100.
    for (const char* typed : {"abc", "-1", "0.00001", "1e9"})
        EXPECT_THROW(card.setComponentNumber(0, RecipeNumber::Gross, typed), SaveRefused) << typed;
    EXPECT_THROW(card.setComponentNumber(0, RecipeNumber::Treatment1, "-150"), SaveRefused);
    // A refused value leaves the row as it was, and the later save writes the old gross.
    EXPECT_EQ(card.components()[0].gross, dec("0.25"));
    EXPECT_EQ(card.components()[0].treat1, dec("-10"));
    card.save();
    EXPECT_EQ(stored(tr, "select FLD_QUAN from TBL_STOCKITEMS where FLD_ID = ?", recipe), dec("0.25"));
}

TEST_F(RecipeCardTest, TwoSessionsSavingTheSameRecipeTheLaterIsToldNothingIsLost) {
    const int meat = addGoods(tr, "0001", "Месо", "10");
    const int recipe = saveRecipe(card, "Кюфте", {{meat, "0.25"}});
    db::Database secondDesk = file.connect();
    db::Transaction secondTr(secondDesk);
    // Each card opens its own copy of the recipe; second uses another connection, so it sees only
    // what first commits.
    RecipeCard first(tr, Settings), second(secondTr, Settings);
    first.open(recipe);
    second.open(recipe);
    first.header().name = "Кюфте по домашному";
    first.save();
    // second changes only a component, yet the header that first changed is what the save finds
    // moved.
    second.setComponentNumber(0, RecipeNumber::Gross, "0.5");
    try {
        second.save();
        ADD_FAILURE() << "the second save overwrote the first";
    } catch (const SaveConflict& e) {
        EXPECT_NE(std::string(e.what()).find("променена от друг потребител"), std::string::npos);
    }
    // Commits the first session's work before the rows are read back.
    tr.commitRetaining();
    EXPECT_EQ(db::query1(tr, "select FLD_NAME from TBL_STOKI where FLD_ID = ?", recipe)[0].asString(),
              "Кюфте по домашному");
    EXPECT_EQ(stored(tr, "select FLD_QUAN from TBL_STOCKITEMS where FLD_ID = ?", recipe), dec("0.25"));
    // Only a treatment changed by both (the header stays as it was): the component's own check tells.
    first.open(recipe);
    second.open(recipe);
    first.setComponentNumber(0, RecipeNumber::Treatment1, "-10");
    first.save();
    second.setComponentNumber(0, RecipeNumber::Treatment1, "-30");
    EXPECT_THROW(second.save(), SaveConflict);
    EXPECT_EQ(stored(tr, "select FLD_TREAT1 from TBL_STOCKITEMS where FLD_ID = ?", recipe), dec("-10"));
    // A component deleted by one session and changed by the other: the same.
    second.open(recipe);
    first.open(recipe);
    first.removeComponent(0);
    first.save();
    second.setComponentNumber(0, RecipeNumber::Treatment1, "-5");
    EXPECT_THROW(second.save(), SaveConflict);
}

TEST_F(RecipeCardTest, SaveNeverTouchesTheRunningQuantities) {
    const int meat = addGoods(tr, "0001", "Месо", "10");
    const int recipe = saveRecipe(card, "Кюфте", {{meat, "0.25"}});
    // A desk sells three meanwhile (the books are allowed to write the running columns).
    db::query1(tr, "select rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', 1) as X from rdb$database");
    db::exec(tr, "update TBL_STOKI set FLD_SQUAN = 3, FLD_QUAN = -3 where FLD_ID = ?", recipe);
    tr.commitRetaining();
    card.header().name = "Кюфте голямо";
    card.save();
    const auto row = db::query1(tr, "select FLD_SQUAN, FLD_QUAN from TBL_STOKI where FLD_ID = ?", recipe);
    EXPECT_EQ(row.get<Decimal>("FLD_SQUAN"), dec("3"));
    EXPECT_EQ(row.get<Decimal>("FLD_QUAN"), dec("-3"));
}

TEST_F(RecipeCardTest, NewRecipeGetsAPluAndATakenOneIsRefused) {
    addGoods(tr, "0123", "Хляб", "1");
    card.openNew();
    // A new card starts with a base of 1.
    EXPECT_EQ(card.header().base, dec("1"));
    card.header().name = "Супа";
    card.save();
    EXPECT_EQ(card.header().plu, "0124"); // one more than the highest
    EXPECT_FALSE(card.isNew());
    const int soup = *card.id();
    // Index 1 is the second selected column, FLD_USER.
    EXPECT_EQ(
        db::query1(tr, "select FLD_RECIPE, FLD_USER from TBL_STOKI where FLD_ID = ?", soup)[1].asInt32(),
        UserId);
    RecipeCard another(tr, Settings);
    another.openNew();
    another.header().name = "Салата";
    // A PLU shorter than four characters is padded to four instead of being refused.
    another.header().plu = "123"; // short: completed, never refused
    another.save();
    EXPECT_EQ(another.header().plu.size(), 4u);
    RecipeCard taken(tr, Settings);
    taken.openNew();
    taken.header().name = "Още";
    taken.header().plu = "0123";
    try {
        taken.save();
        ADD_FAILURE() << "a taken PLU was saved";
    } catch (const SaveRefused& e) {
        EXPECT_EQ(std::string(e.what()), "Съществуващ код");
    }
    // The refused save leaves the card new and writes no TBL_STOKI row for the name.
    EXPECT_TRUE(taken.isNew());
    EXPECT_EQ(db::query1(tr, "select count(*) from TBL_STOKI where FLD_NAME = ?", "Още")[0].asInt32(), 0);
    // Editing without changing the PLU never meets the check.
    card.header().name = "Супа топла";
    EXPECT_NO_THROW(card.save());
}

TEST_F(RecipeCardTest, ComponentsAddedDeletedAndTheSameItemOnlyOnce) {
    const int meat = addGoods(tr, "0001", "Месо", "10");
    const int onion = addGoods(tr, "0002", "Лук", "1");
    card.openNew();
    // Before its first save the recipe has no id, so any component is refused.
    EXPECT_THROW(card.addComponent(meat), SaveRefused) << "a new recipe gets components after its first save";
    const int recipe = saveRecipe(card, "Кюфте", {{meat, "0.25"}, {onion, "0.05"}});
    // Meat is already a component, so adding it again is refused.
    EXPECT_THROW(card.addComponent(meat), SaveRefused);
    card.removeComponent(0);
    card.save();
    ASSERT_EQ(card.components().size(), 1u);
    EXPECT_EQ(card.components()[0].name, "Лук");
    EXPECT_EQ(db::query1(tr, "select count(*) from TBL_STOCKITEMS where FLD_ID = ?", recipe)[0].asInt32(), 1);
    // With the meat gone, the cost is the onion alone: 1 × 0.05 / 1 = 0.05.
    EXPECT_EQ(stored(tr, "select FLD_DOST_PR from TBL_STOKI where FLD_ID = ?", recipe), dec("0.05"));
}

} // namespace

namespace {

// The demo's recipes were costed by its script as the card costs them: every one opens with the cost it
// has stored, each component's quantities follow from its gross and treatments, and a save without a
// change leaves the same figures and no history.
TEST(DemoRecipes, CardCostsEveryRecipeAsStoredAndSavesItUnchanged) {
    TestDatabase file(TestDatabase::Content::Demo);
    db::Database database = file.connect();
    db::Transaction tr(database);
    std::vector<int> ids;
    // Collects the ids of every demo recipe first, and only then opens a card for each.
    db::Statement recipes(tr, "select FLD_ID from TBL_STOKI where FLD_RECIPE = 1 order by FLD_ID");
    recipes.open();
    while (recipes.fetch())
        ids.push_back(recipes.get<std::int32_t>("FLD_ID"));
    ASSERT_GT(ids.size(), 30u);
    int withSubRecipes = 0;
    for (int id : ids) {
        RecipeCard card(tr, Settings);
        card.open(id);
        SCOPED_TRACE(card.header().name);
        const Decimal storedCost = stored(tr, "select FLD_DOST_PR from TBL_STOKI where FLD_ID = ?", id);
        EXPECT_EQ(card.cost(), storedCost);
        // Each component is copied, so recalculating the copy leaves the card's own row as it was
        // loaded; the stored quantities must match what recalculate gives.
        for (RecipeComponent component : card.components()) {
            const RecipeComponent asStored = component;
            recalculate(component);
            EXPECT_EQ(component.out1, asStored.out1) << component.name;
            EXPECT_EQ(component.net, asStored.net) << component.name;
            withSubRecipes += component.recipe ? 1 : 0;
        }
        // A save with nothing changed must keep the stored cost and add no history row.
        card.save();
        EXPECT_EQ(stored(tr, "select FLD_DOST_PR from TBL_STOKI where FLD_ID = ?", id), storedCost);
        EXPECT_TRUE(card.history().empty());
    }
    // At least one demo recipe must hold a sub-recipe, so the sub-recipe costing path is covered.
    EXPECT_GT(withSubRecipes, 0);
}

} // namespace

namespace {

// The books take a sold dish's goods out by gross / base at each level. The card refuses a recipe one
// portion of which would take more goods than they carry, naming it, and keeps nothing of it; the largest
// it lets through is one level of the largest gross over the smallest base.
TEST_F(RecipeCardTest, CombinationsTheBooksCannotCarryAreRefused) {
    const int flour = addGoods(tr, "1001", "Брашно", "1");
    RecipeCard dough(tr, Settings);
    const int d = saveRecipe(dough, "Тесто", {{flour, "999999.9999"}}, "0.01"); // 99 999 999.99 per portion

    RecipeCard pie(tr, Settings);
    const int p = saveRecipe(pie, "Баница", {});
    ASSERT_EQ(pie.addComponent(d), RecipeCard::Added::Component);
    // Two portions of dough make 2 × 99 999 999.99 per pie, more than the books carry.
    pie.setComponentNumber(0, RecipeNumber::Gross, "2");
    try {
        pie.save();
        ADD_FAILURE() << "a portion of 2 × 99 999 999.99 was taken";
    } catch (const SaveRefused& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("„Баница“: една порция би взела 200000000"), std::string::npos) << text;
        EXPECT_NE(text.find("„Тесто“"), std::string::npos) << text;
    }
    // The refused save stores none of the pie's component rows.
    EXPECT_EQ(db::query1(tr, "select count(*) from TBL_STOCKITEMS where FLD_ID = ?", p)[0].asInt32(), 0);
    pie.setComponentNumber(0, RecipeNumber::Gross, "1"); // the sub-recipe's own share: still the largest
    EXPECT_NO_THROW(pie.save());

    // A recipe made larger under a dish that holds it: the dish would exceed, so the recipe is refused.
    RecipeCard cream(tr, Settings);
    // The cake holds 1000 of the cream, so the cream's gross counts 1000 times over once it is
    // part of the cake.
    const int c = saveRecipe(cream, "Крем", {{flour, "1"}});
    RecipeCard cake(tr, Settings);
    saveRecipe(cake, "Торта", {{c, "1000"}});
    cream.open(c);
    cream.setComponentNumber(0, RecipeNumber::Gross, "999999.9999");
    try {
        cream.save();
        ADD_FAILURE() << "a cake of 1000 × 999 999.9999 was let through";
    } catch (const SaveRefused& e) {
        EXPECT_NE(std::string(e.what()).find("от ястията, които я съдържат"), std::string::npos) << e.what();
    }
    // The refused save keeps the cream's stored gross of 1.
    EXPECT_EQ(stored(tr, "select FLD_QUAN from TBL_STOCKITEMS where FLD_ID = ?", c), dec("1"));
}

} // namespace
