/*
 * Exercises StockCard, the editing model of a stock item, against a test database. It covers
 * coupling of delivery price, mark-up and sale price, PLU completion and the taken-PLU check on
 * save, refusal of bad input, and saves that meet concurrent writes from other connections. The
 * fixture's card works in the fixture's transaction with PLU length 4 and user 3, the user the
 * stored rows are expected to carry. A card is opened with open or openNew, fed with setText and
 * written with save. Refusals surface as SaveRefused, which refusal turns into its message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "backoffice/stock/core/StockCard.h"
#include "db/Statement.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using common::Decimal;
using velmora::test::TestDatabase;

namespace {

constexpr int PluLength = 4;
constexpr int Manager = 3;

// Returns the SaveRefused message thrown by work, or "accepted" when work returns normally; any
// other exception passes through to the caller.
std::string refusal(const std::function<void()>& work) {
    try {
        work();
    } catch (const SaveRefused& e) {
        return e.what();
    }
    return "accepted";
}

class StockCardTest : public ::testing::Test {
protected:
    int addItem(const char* plu, const char* name, const char* bquan = "0") {
        // Ids come from the generator, and the tests rely on the first item added getting id 1.
        const auto id = db::nextValue(tr, "STOKI_ID_GEN");
        db::exec(
            tr,
            "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_BQUAN) values (?, 0, ?, ?, ?)",
            id, plu, name, Decimal::fromString(bquan));
        // Committed at once so that other connections, such as the desk or a second card, see the
        // item.
        tr.commit();
        return static_cast<int>(id);
    }
    db::Row stored(int id) { return db::query1(tr, "select * from TBL_STOKI where FLD_ID = ?", id); }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    StockCard card{tr, PluLength, Manager};
};

} // namespace

TEST(StockPriceCoupling, MarkupAndSalePriceFollowEachOther) {
    const auto d = [](const char* text) { return Decimal::fromString(text); };
    // The sale price is delivery × (1 + mark-up/100) to cents: 2.000 × 1.25 = 2.50.
    EXPECT_EQ(salePriceFor(d("2.000"), d("25")), d("2.50"));
    EXPECT_EQ(salePriceFor(d("0.333"), d("10")), d("0.37")); // 0.3663 rounded to the sale price's cents
    EXPECT_EQ(salePriceFor(d("0"), d("40")), d("0"));
    // The mark-up is (sale/delivery − 1) × 100 to two decimals: 3/2 gives 50.00 and 1/3 gives
    // −66.67; a zero on either side gives 0 instead of a division.
    EXPECT_EQ(markupFor(d("3.00"), d("2.000")), d("50.00"));
    EXPECT_EQ(markupFor(d("1.00"), d("3.000")), d("-66.67"));
    EXPECT_EQ(markupFor(d("5.00"), d("0")), d("0"));
    EXPECT_EQ(markupFor(d("0"), d("2.000")), d("0"));
}

TEST_F(StockCardTest, TypingMarkupOrSalePriceOnTheCardUpdatesTheOther) {
    card.openNew();
    card.setText("FLD_DOST_PR", "2");
    EXPECT_EQ(card.shown("FLD_AVR_PRICE"), "2.000"); // a new item shows its delivery price as the average
    card.setText("FLD_NADC", "25");
    EXPECT_EQ(card.text("FLD_SELL_PR"), "2.50");
    card.setText("FLD_SELL_PR", "3");
    EXPECT_EQ(card.text("FLD_NADC"), "50.00");
    card.setText("FLD_DOST_PR", "0");
    // With delivery 0 no mark-up can be derived, so the typed sale price leaves it at 0.00.
    card.setText("FLD_SELL_PR", "4");
    EXPECT_EQ(card.text("FLD_NADC"), "0.00");
}

TEST_F(StockCardTest, NewItemGetsItsPluIdAndBecomesAnEdit) {
    addItem("0123", "Бира");
    addItem("0124", "Вино");
    card.openNew();
    card.setText("FLD_NAME", "Сок");
    card.setText("FLD_BQUAN", "12");
    card.setText("FLD_DOST_PR", "1.5");
    card.setText("FLD_NADC", "20");
    // The empty PLU is completed on save: with 0123 and 0124 stored and length 4, the next free
    // one is 0125.
    card.save();
    ASSERT_FALSE(card.isNew());
    EXPECT_EQ(card.text("FLD_PLU"), "0125");
    const db::Row row = stored(card.id());
    EXPECT_EQ(row.get<std::string>("FLD_PLU"), "0125");
    // 1.5 with a 20% mark-up gives 1.8, and the opening balance of 12 also becomes the current
    // quantity.
    EXPECT_EQ(row.get<Decimal>("FLD_SELL_PR"), Decimal::fromString("1.8"));
    EXPECT_EQ(row.get<Decimal>("FLD_QUAN"), Decimal::fromString("12"));
    EXPECT_EQ(row.get<Decimal>("FLD_BASE"), Decimal::fromString("1"));
    EXPECT_EQ(row.get<int>("FLD_USER"), Manager);
    EXPECT_EQ(row.get<common::Date>("FLD_DATA"), common::Date::today());
    EXPECT_FALSE(card.openingBalanceEditable(false)); // locked once stored
}

TEST_F(StockCardTest, TakenPluIsRefusedAndAnUnchangedOneIsNeverChecked) {
    addItem("123", "Бира");
    addItem("0123", "Стара бира"); // stored before the rule; editing it keeps its PLU
    struct Case {
        const char* what;
        int id; // 0: a new item
        const char* plu;
        const char* expected;
    } cases[] = {
        {"a new item with a PLU taken as a number", 0, "0123", "Съществуващ код"},
        {"a new item with a padded PLU taken", 0, "00123", "Съществуващ код"},
        {"an edit to another item's number", 1, "0123", "Съществуващ код"},
        {"an edit that keeps the PLU loaded", 2, "0123", "accepted"},
        {"a new item with a free PLU", 0, "0456", "accepted"},
    };
    // Item 1 holds 123 and item 2 holds 0123, which are equal as numbers. A new item or item 1
    // taking 0123 is refused, while item 2 keeping the PLU it was loaded with is not checked.
    for (const Case& c : cases) {
        if (c.id)
            card.open(c.id);
        else
            card.openNew();
        card.setText("FLD_NAME", c.what);
        card.setText("FLD_PLU", c.plu);
        EXPECT_EQ(refusal([&] { card.save(); }), c.expected) << c.what;
    }
    // The two items added plus the one accepted new item make 3, so the refused new items wrote
    // nothing.
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_STOKI").get<int>("N"), 3);
}

TEST_F(StockCardTest, SaveKeepsASaleTheRegisterBookedWhileTheCardWasOpen) {
    addItem("0101", "Бира", "10");
    card.open(1);
    card.setText("FLD_NAME", "Бира светла");
    card.setText("FLD_SELL_PR", "3.2");

    // A second connection books a sale of 4 after the card has loaded the item with quantity 10.
    db::Database desk = file.connect();
    db::Transaction sale(desk);
    test::storeBill(sale, 1, 1, 1, {{.stockId = 1, .quan = "4", .price = "3"}}, common::Date::today(),
                    {12, 0, 0});
    sale.commit();

    // The card writes its name and price without overwriting what the sale changed: 10 − 4 leaves
    // 6, and the sold 4 and a sale date stay.
    card.save();
    const db::Row row = stored(1);
    EXPECT_EQ(row.get<std::string>("FLD_NAME"), "Бира светла");
    EXPECT_EQ(row.get<Decimal>("FLD_SELL_PR"), Decimal::fromString("3.2"));
    EXPECT_EQ(row.get<Decimal>("FLD_SQUAN"), Decimal::fromString("4"));
    EXPECT_EQ(row.get<Decimal>("FLD_QUAN"), Decimal::fromString("6"));
    EXPECT_FALSE(row.isNull("FLD_SELL_DATE"));
}

TEST_F(StockCardTest, SaveWaitsForASaleInFlightAndKeepsItToo) {
    addItem("0101", "Бира", "10");
    card.open(1);
    card.setText("FLD_SELL_PR", "3.2");

    db::Database desk = file.connect();
    db::Transaction sale(desk);
    test::storeBill(sale, 1, 1, 1, {{.stockId = 1, .quan = "4", .price = "3"}}, common::Date::today(),
                    {12, 0, 0});
    // The desk holds the item's row until it commits; the card's save waits for it meanwhile.
    std::string refused = "none";
    // Saving runs on its own thread because it blocks on the row the uncommitted sale holds. The
    // outer catch records any other exception instead of letting it leave the thread.
    std::thread saving([&] {
        try {
            refused = refusal([&] { card.save(); });
        } catch (const std::exception& e) {
            refused = e.what();
        }
    });
    // The sale is committed only once the card's update is seen running, so the save has really
    // waited on the lock and not run after the commit.
    ASSERT_TRUE(test::waitForRunningStatement(file.settings(), "update TBL_STOKI"));
    sale.commit();
    saving.join();

    EXPECT_EQ(refused, "accepted");
    const db::Row row = stored(1);
    EXPECT_EQ(row.get<Decimal>("FLD_SELL_PR"), Decimal::fromString("3.2"));
    EXPECT_EQ(row.get<Decimal>("FLD_QUAN"), Decimal::fromString("6"));
}

TEST_F(StockCardTest, ASecondSaveOfTheSameItemGetsTheConflictAndWritesNothing) {
    addItem("0101", "Бира");
    db::Database other = file.connect();
    db::Transaction otherTr(other);
    // A second card on its own connection, saving as user 4.
    StockCard otherCard(otherTr, PluLength, 4);
    card.open(1);
    otherCard.open(1);

    otherCard.setText("FLD_SELL_PR", "2.8");
    // The other card saves first, so the fixture's card, opened on the earlier state, is refused
    // with a message about the change.
    otherCard.save();
    card.setText("FLD_NAME", "Бира наливна");
    const std::string message = refusal([&] { card.save(); });
    EXPECT_NE(message.find("променен"), std::string::npos) << message;

    // The refused save leaves the row as the other card stored it, user 4 included.
    tr.commit();
    const db::Row row = stored(1);
    EXPECT_EQ(row.get<std::string>("FLD_NAME"), "Бира");
    EXPECT_EQ(row.get<Decimal>("FLD_SELL_PR"), Decimal::fromString("2.8"));
    EXPECT_EQ(row.get<int>("FLD_USER"), 4);
}

TEST_F(StockCardTest, BadNumbersAreRefusedWithTheFieldAndNothingChanges) {
    addItem("0101", "Бира");
    card.open(1);
    struct Case {
        const char* column;
        const char* typed;
        const char* reason;
    } cases[] = {
        {"FLD_SELL_PR", "abc", "„Пр.цена“: въведете число."},
        {"FLD_SELL_PR", "1.2.3", "„Пр.цена“: въведете число."},
        {"FLD_SELL_PR", "-1", "„Пр.цена“: не може да бъде отрицателно."},
        {"FLD_DOST_PR", "1.2345", "„Доставна цена“: най-много 3 знака след десетичната точка."},
        {"FLD_NADC", "12.345", "„%“: най-много 2 знака след десетичната точка."},
        {"FLD_DOST_MAX", "99999999999", "„Максимално“: най-много 999999999."},
        {"FLD_MAX_DSC", "101", "„Max отстъпка“: най-много 100."},
        {"FLD_DOST_MIN", "-5", "„Мин“: не може да бъде отрицателно."},
    };
    // Each refusal names the field by its label and leaves the field's text as it was.
    for (const Case& c : cases) {
        const std::string before = card.text(c.column);
        EXPECT_EQ(refusal([&] { card.setText(c.column, c.typed); }), c.reason) << c.column << " " << c.typed;
        EXPECT_EQ(card.text(c.column), before);
    }
    EXPECT_EQ(refusal([&] { card.setText("FLD_NAME", std::string(65, 'x')); }),
              "„Наименование“: най-много 64 символа.");
    EXPECT_EQ(refusal([&] { card.setText("FLD_PLU", "12A"); }), "„Код“: само цифри.");
    EXPECT_EQ(refusal([&] { card.setText("FLD_PLU", "-12"); }), "„Код“: само цифри.");
    EXPECT_EQ(card.text("FLD_PLU"), "0101");
    // A negative mark-up is accepted, and a comma is taken as the decimal point.
    card.setText("FLD_NADC", "-10"); // selling under cost is allowed
    card.setText("FLD_SELL_PR", "1,25");
    EXPECT_EQ(card.text("FLD_SELL_PR"), "1.25");
}

// What is typed into one of the coupled prices is what is stored; the sale price shown for a typed mark-up,
// taken again, must not derive the mark-up back from it.
TEST_F(StockCardTest, TheCoupledPriceTypedIsTheOneStored) {
    // In case 4, sale 3 and then mark-up 33.33 show 2 × 1.3333 = 2.67. Deriving back from 2.67
    // would give 33.50, yet 33.33 must be stored. In case 2, 15.43/12.345 gives 24.99.
    const struct Case {
        const char* delivery;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* markup;
        const char* salePrice;
    } cases[] = {
        {"12.345", {{"FLD_NADC", "25"}}, "25.00", "15.43"},
        {"12.345", {{"FLD_SELL_PR", "15.43"}}, "24.99", "15.43"},
        {"2", {{"FLD_NADC", "25"}, {"FLD_SELL_PR", "3"}}, "50.00", "3.00"},
        {"2", {{"FLD_SELL_PR", "3"}, {"FLD_NADC", "33.33"}}, "33.33", "2.67"},
        {"0.333", {{"FLD_NADC", "10"}}, "10.00", "0.37"},
        {"7", {{"FLD_NADC", "12.5"}, {"FLD_MAX_DSC", "5"}}, "12.50", "7.88"},
        {"0", {{"FLD_SELL_PR", "4"}}, "0.00", "4.00"},
    };
    int plu = 500;
    for (const Case& c : cases) {
        card.openNew();
        // Each case gets its own PLU from 501 upward, so no save is refused as taken.
        card.setText("FLD_PLU", std::to_string(++plu));
        card.setText("FLD_NAME", "Стока");
        card.setText("FLD_DOST_PR", c.delivery);
        for (const auto& [column, typed] : c.typed)
            card.setText(column, typed);
        // The sale price taken again as it shows (leaving its box, "Запис") keeps the mark-up typed.
        card.setText("FLD_SELL_PR", card.text("FLD_SELL_PR"));
        card.save();
        const db::Row row = stored(card.id());
        EXPECT_EQ(row["FLD_NADC"].asDecimal(), Decimal::fromString(c.markup)) << c.delivery << " " << c.typed[0].second;
        EXPECT_EQ(row["FLD_SELL_PR"].asDecimal(), Decimal::fromString(c.salePrice)) << c.delivery;
        // Reopening reads the saved row back, so the card must show the stored values.
        card.open(card.id());
        EXPECT_EQ(card.text("FLD_NADC"), c.markup);
        EXPECT_EQ(card.text("FLD_SELL_PR"), c.salePrice);
    }
}
