// Stock counts on a real database: the snapshot, counts committed as typed, close / annul / close again,
// and the list queries.
#include <gtest/gtest.h>

#include <functional>

#include "backoffice/documents/core/CountList.h"
#include "backoffice/documents/core/StockCount.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

// Every count starts at noon on this day, so a bill later that day falls after the snapshot.
const Date Day{2026, 3, 2};
const Time Noon{12, 0, 0, 0};

// StockCount writes go through work, a UnitOfWork over tr, while loads and checks read tr
// directly.
class StockCountTest : public ::testing::Test {
protected:
    // The recipe dish 13 is made of 0.2 of flour (12). It gets code 000102 and group 7, so the
    // code and group filters would match it, yet no count is expected to take it.
    void SetUp() override {
        goods(10, "000100", "Бира", "10", "2.50", "4.00", 7);
        goods(11, "000101", "Бяло вино", "4", "6", "12", 7);
        goods(12, "000200", "Брашно", "20", "1.20", "0", 8);
        addRecipe(tr, 13, "1", {{12, "0.2"}});
        db::exec(tr, "update TBL_STOKI set FLD_PLU = '000102', FLD_GROUP = 7 where FLD_ID = 13");
        tr.commitRetaining();
    }

    // Inserts a plain item (FLD_RECIPE 0) with its quantity on hand, delivery price, sale price
    // and group.
    void goods(int id, const char* plu, const char* name, const char* quan, const char* dost,
               const char* sell, int group) {
        db::exec(tr,
                 "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_BQUAN, FLD_DOST_PR, "
                 "FLD_SELL_PR, "
                 "FLD_GROUP) values (?, 0, ?, ?, ?, ?, ?, ?)",
                 id, std::string(plu), std::string(name), dec(quan), dec(dost), dec(sell), group);
    }

    // Starts a count, named "Март" unless told otherwise, and returns it loaded back from the
    // database, so each test sees what was stored.
    StockCount started(CountSelection selection = {.name = "Март"}) {
        const auto id = StockCount::start(work, selection, 3, Day, Noon);
        EXPECT_TRUE(id.has_value());
        return *StockCount::load(tr, id.value_or(0));
    }

    // Takes the highest FLD_STATUS over the table's rows with that id; for TBL_REVITEMS that is
    // the highest line status of the count.
    int status(const char* table, int id) {
        return db::query1(tr, std::string("select max(FLD_STATUS) as S from ") + table + " where FLD_ID = ?",
                          id)
            .get<int>("S");
    }

    TestDatabase file;
    db::Database database = file.connect();
    Transaction tr{database};
    UnitOfWork work{tr};
};

TEST_F(StockCountTest, TheSelectionTakesGoodsOnlyAndNothingIsWrittenWithoutThem) {
    struct Case {
        const char* what;
        CountSelection selection;
        std::vector<std::string> codes; // none: nothing is started
    };
    const Case cases[] = {
        {"everything but the recipe dish", {.name = "Всичко"}, {"000100", "000101", "000200"}},
        {"a group holding a dish", {.name = "Напитки", .group = 7}, {"000100", "000101"}},
        {"a name at the start", {.name = "Б", .stockName = "Б"}, {"000100", "000101", "000200"}},
        {"a name anywhere", {.name = "Вино", .stockName = "вино", .nameContains = true}, {"000101"}},
        {"a code prefix", {.name = "Код", .plu = "0002"}, {"000200"}},
        {"no goods match", {.name = "Нищо", .plu = "9"}, {}},
        {"no name", {.name = ""}, {}},
    };
    // The name prefix "Б" takes all three goods, while "вино" with nameContains matches "Бяло
    // вино" despite the case. An empty name starts nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The generator is read before and after, to show that a refused start draws no number.
        const auto before = db::currentValue(tr, "REV_ID_GEN");
        const auto id = StockCount::start(work, c.selection, 3, Day, Noon);
        ASSERT_EQ(id.has_value(), !c.codes.empty());
        if (!id) {
            EXPECT_EQ(db::currentValue(tr, "REV_ID_GEN"), before); // not even a number is drawn
            continue;
        }
        const auto count = StockCount::load(tr, *id);
        std::vector<std::string> codes;
        for (const auto& l : count->lines())
            codes.push_back(l.plu);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(count->header().status, CountStatus::Open);
        EXPECT_EQ(count->header().name, c.selection.name);
    }
    // A count line for the dish is rejected by the database itself.
    EXPECT_THROW(db::exec(tr, "insert into TBL_REVITEMS (FLD_ID, FLD_STOCK_ID) values (1, 13)"), db::Error);
}

TEST_F(StockCountTest, CountsAreKeptAsTypedAndClosingBooksTheDifferences) {
    StockCount count = started();
    ASSERT_EQ(count.lines().size(), 3u);
    // Worked numbers: 8 counted against 10 recorded gives -2, valued -2 x 2.50 = -5.00 at the
    // delivery price and -2 x 4.00 = -8.00 at the sale price.
    count.setCount(work, 0, dec("8")); // recorded 10 at 2.50 / 4.00
    const CountLine& beer = count.lines()[0];
    EXPECT_EQ(beer.difference, dec("-2"));
    EXPECT_EQ(beer.valueDost(), dec("-5.00"));
    EXPECT_EQ(beer.valueSell(), dec("-8.00"));
    // Wine: 4.5 against 4 gives +0.5, worth 0.5 x 6 = 3 at delivery and 0.5 x 12 = 6 at sale.
    count.setCount(work, 1, dec("4.5"));

    // "Отказ" and a reopening: the counts are there, the count is still open, the books untouched.
    count.leave(work);
    StockCount again = *StockCount::load(tr, count.header().id);
    EXPECT_EQ(again.lines()[0].counted, dec("8"));
    EXPECT_EQ(again.lines()[1].counted, dec("4.5"));
    EXPECT_EQ(again.header().status, CountStatus::Open);
    EXPECT_EQ(stock(tr, 10).quan, dec("10"));

    // -5 + 3 - 24 (the flour never counted) and -8 + 6 - 0.
    again.close(work);
    const auto h = db::query1(tr, "select * from TBL_REVISION where FLD_ID = ?", count.header().id);
    EXPECT_EQ(h.get<int>("FLD_STATUS"), 0);
    EXPECT_EQ(h.get<Decimal>("FLD_SUMA_DOST"), dec("-26"));
    EXPECT_EQ(h.get<Decimal>("FLD_SUMA_SELL"), dec("-2"));
    EXPECT_EQ(status("TBL_REVITEMS", count.header().id), 2); // the lines keep their status
    EXPECT_EQ(stock(tr, 10).quan, dec("8"));
    EXPECT_EQ(stock(tr, 11).quan, dec("4.5"));
    EXPECT_EQ(stock(tr, 12).quan, dec("0"));
}

TEST_F(StockCountTest, CloseAnnulAndCloseAgain) {
    StockCount count = started();
    const int id = count.header().id;
    struct Step {
        const char* what;
        std::function<void()> act;
        CountStatus status;
        int lineStatus;
        const char* beer; // the quantity on the books
        bool editable, canClose, canAnnul;
    };
    // Each step acts and then checks the status in memory and in TBL_REVISION, the line status,
    // the beer on the books and the three permissions. Annulling puts the beer back to 10 and the
    // lines to status 1. Counting again keeps the count annulled until the next close.
    const Step steps[] = {
        {"counted", [&] { count.setCount(work, 0, dec("7")); }, CountStatus::Open, 2, "10", true, true,
         false},
        {"closed", [&] { count.close(work); }, CountStatus::Closed, 2, "7", false, false, true},
        {"annulled", [&] { count.annul(work); }, CountStatus::Annulled, 1, "10", true, true, false},
        {"counted again", [&] { count.setCount(work, 0, dec("9")); }, CountStatus::Annulled, 1, "10", true,
         true, false},
        {"closed again", [&] { count.close(work); }, CountStatus::Closed, 1, "9", false, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(count.header().status, s.status);
        EXPECT_EQ(status("TBL_REVISION", id), static_cast<int>(s.status));
        EXPECT_EQ(status("TBL_REVITEMS", id), s.lineStatus);
        EXPECT_EQ(stock(tr, 10).quan, dec(s.beer));
        EXPECT_EQ(count.editable(), s.editable);
        EXPECT_EQ(count.canClose(), s.canClose);
        EXPECT_EQ(count.canAnnul(), s.canAnnul);
    }
    // A closed count is not counted, closed or left; nothing changes.
    EXPECT_THROW(count.setCount(work, 0, dec("1")), SaveRefused);
    EXPECT_THROW(count.close(work), SaveRefused);
    EXPECT_EQ(StockCount::load(tr, id)->lines()[0].counted, dec("9"));

    // Another window annulled it meanwhile: this one's close of its stale copy is refused.
    StockCount stale = *StockCount::load(tr, id);
    count.annul(work);
    EXPECT_THROW(stale.annul(work), SaveConflict);
}

TEST_F(StockCountTest, ACountTypedAfterASaleIsMeasuredAgainstTheBooksOfItsMoment) {
    StockCount count = started();
    // The snapshot recorded 10 beer; this bill sells 3 at 12:30, after the snapshot.
    storeBill(tr, 1, 1, 1, {{10, "3", "4"}}, Day, Time{12, 30, 0, 0}); // sold after the snapshot
    tr.commitRetaining();
    count.setCount(work, 0, dec("6")); // the shelf already lacks the three sold
    // The line is measured against 10 - 3 = 7, so counting 6 is a difference of -1, and closing
    // leaves 6 on the books.
    EXPECT_EQ(count.lines()[0].recorded, dec("7"));
    EXPECT_EQ(count.lines()[0].difference, dec("-1"));
    count.close(work);
    EXPECT_EQ(stock(tr, 10).quan, dec("6"));
    // -1 x 2.50 for beer, -4 x 6 = -24 for wine and -20 x 1.20 = -24 for flour.
    EXPECT_EQ(count.header().sumaDost,
              dec("-2.50") - dec("24") - dec("24")); // the wine and flour never counted
}

TEST_F(StockCountTest, ACodeOrAScannedBarcodeFindsItsLine) {
    const StockCount count = started();
    // The test expects a full code, a shorter code of digits matching the same line at width 6,
    // and a code padded with spaces all to find their line. The dish's code, an empty code and
    // letters find nothing.
    EXPECT_EQ(count.findCode("000101", 6), 1u);
    EXPECT_EQ(count.findCode("101", 6), 1u);
    EXPECT_EQ(count.findCode(" 200 ", 6), 2u);
    EXPECT_EQ(count.findCode("102", 6), std::nullopt); // the dish is not counted
    EXPECT_EQ(count.findCode("", 6), std::nullopt);
    EXPECT_EQ(count.findCode("abc", 6), std::nullopt);
}

TEST_F(StockCountTest, TheListsShowCountsAndTheirLinesWithSums) {
    // Two counts on Day. March counts beer at 8 and is closed. April is left open and takes only
    // codes starting "0001", beer and wine.
    StockCount closed = started({.name = "Март"});
    closed.setCount(work, 0, dec("8"));
    closed.close(work);
    started({.name = "Април", .plu = "0001"});
    const auto rows = [&](const ListQuery& q) {
        db::Statement st(tr, q.select);
        st.openWith(q.params);
        std::vector<std::string> out;
        while (st.fetch())
            out.push_back(st.row().get<std::string>("STATUS_TEXT"));
        return out;
    };
    const Date next = Day.addDays(1);
    // The closed count shows "Н" and the open one "Д". The next day lists nothing, and both the
    // status 2 and the "Апр" filters keep only April.
    EXPECT_EQ(rows(countDocuments(Day, Day, {})), (std::vector<std::string>{"Н", "Д"}));
    EXPECT_EQ(rows(countDocuments(next, next, {})), std::vector<std::string>{});
    EXPECT_EQ(rows(countDocuments(Day, Day, {.status = 2})), std::vector<std::string>{"Д"});
    EXPECT_EQ(rows(countDocuments(Day, Day, {.name = "Апр"})), std::vector<std::string>{"Д"});
    const ListSums docs = readSums(tr, countDocuments(Day, Day, {}));
    // The open April count adds nothing to the first sum.
    EXPECT_EQ(docs.first, dec("-5") - dec("24") - dec("24")); // beer, wine and flour of the closed count
    CountFilter beer;
    beer.plu = "000100";
    // Beer has one line in each of the two counts.
    EXPECT_EQ(rows(countLines(Day, Day, beer)).size(), 2u);
    const ListSums lines = readSums(tr, countLines(Day, Day, beer));
    // -2 in March, and the 8 left then found nowhere in April.
    EXPECT_EQ(lines.first, dec("-2") - dec("8"));
    // The April line of 8 missing beer is worth -8 x 2.50 = -20 at delivery and -8 x 4.00 = -32 at
    // sale.
    EXPECT_EQ(lines.second, dec("-5") - dec("20"));
    EXPECT_EQ(lines.third, dec("-8") - dec("32"));
}

// Codes 0, 1 and 2 map to their letters, and any other code gives "err".
TEST(CountStatusText, Letters) {
    EXPECT_EQ(countStatusText(0), "Н");
    EXPECT_EQ(countStatusText(1), "А");
    EXPECT_EQ(countStatusText(2), "Д");
    EXPECT_EQ(countStatusText(7), "err");
}

} // namespace
