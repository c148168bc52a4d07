#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "db/Statement.h"
#include "pos/core/SalesCount.h"
#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;
using common::Date;
using common::Time;
using common::Timestamp;

namespace {

using Counted = std::tuple<std::string, std::string, Decimal, Decimal>; // code, name, quantity, amount

std::vector<Counted> counted(const pos::SalesCount& count) {
    std::vector<Counted> out;
    for (const auto& item : count.items())
        out.emplace_back(item.code, item.name, item.quantity, item.amount);
    return out;
}

// Bills of two operators closed at the register of a fresh demo restaurant, counted as the sales
// count dialog counts them.
class SalesCountTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk desk{file};
    pos::NoReportPrinter noPrinter;

    // An operator's bill at a table, closed with F10; the moment the database gave its lines.
    Timestamp closeBill(const char* code, const char* password, int table,
                        std::initializer_list<std::pair<int, const char*>> items) {
        EXPECT_TRUE(desk.session.logIn(code, password));
        desk.session.clearBill();
        desk.open(table, 1);
        for (const auto& [menuCode, quantity] : items)
            EXPECT_TRUE(desk.session.bill().sell(menuCode, dec(quantity), Decimal()));
        const auto closed =
            desk.session.commands().closeWithReceipt(desk.session.bill(), desk.session.currentOperator());
        EXPECT_TRUE(closed.ok()) << closed.message;
        const int number = desk.session.bill().billNumber;
        desk.session.clearBill();
        db::Transaction tr(desk.session.data().mainDatabase(), db::TransactionKind::LookUp);
        return db::query1(
                   tr, "select max(FLD_DATETIME) as T from TBL_BONITEMS where FLD_BON = ? and FLD_DATA = ?",
                   number, Date::today())
            .get<Timestamp>("T");
    }
    // Ivan: two soups and a bread; Maria: a soup, three espressos and a bread.
    void twoOperatorsBills() {
        closeBill("1", "1111", 1, {{12, "2"}, {34, "1"}});
        closeBill("2", "2222", 2, {{12, "1"}, {51, "3"}, {34, "1"}});
    }
};

TEST_F(SalesCountTest, CountsAndSumsPerItemOverTheBillsOfTwoOperators) {
    twoOperatorsBills();
    pos::SalesCount count(desk.session.data(), desk.session.settings(), noPrinter);
    EXPECT_TRUE(count.withoutZero);
    EXPECT_EQ(count.fromDate, Date::today());
    EXPECT_EQ(count.toDate, Date::today());
    count.search();
    // The most sold first; equal quantities by code.
    EXPECT_EQ(counted(count), (std::vector<Counted>{{"0012", "Пилешка супа", dec("3"), dec("13.5")},
                                                    {"0051", "Еспресо", dec("3"), dec("6.6")},
                                                    {"0034", "Хляб (порция)", dec("2"), dec("2")}}));
    EXPECT_EQ(count.totalQuantity(), dec("8"));
    EXPECT_EQ(count.totalAmount(), dec("22.1"));

    // The footers with RoundQuan and RoundLv decimals.
    const struct {
        const char* ini;
        const char* quantity;
        const char* amount;
    } rounding[] = {
        {"", "8.000", "22.10"},
        {"RoundQuan=1\nRoundLv=0\n", "8.0", "22"},
        {"RoundQuan=0\nRoundLv=3\n", "8", "22.100"},
    };
    for (const auto& r : rounding) {
        SCOPED_TRACE(r.ini);
        const PosSettings settings = demoSettings(file, r.ini);
        pos::SalesCount rounded(desk.session.data(), settings, noPrinter);
        rounded.search();
        EXPECT_EQ(rounded.quantityText(rounded.totalQuantity()), r.quantity);
        EXPECT_EQ(rounded.amountText(rounded.totalAmount()), r.amount);
    }
}

// The register nets a void out of the bill it stores; lines written otherwise (another program, an
// older desk) may leave an item at 0 over the span: a sale and its void.
TEST_F(SalesCountTest, WithoutZeroUntickedAlsoListsAnItemThatNetsToZero) {
    twoOperatorsBills();
    {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::Main);
        const Timestamp now = Timestamp::now();
        const auto period = db::currentValue(tr, "OTCHET_ID_GEN");
        for (const char* quantity : {"1", "-1"}) // a cola and its void, stock item 3
            db::exec(
                tr,
                "insert into TBL_BONITEMS (FLD_BON, FLD_CLEAR, FLD_ECR_NUM, FLD_USER, FLD_DATA, FLD_TIME, "
                "FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_TOTAL, FLD_DATETIME) values (9001, ?, 2, 1, ?, ?, 3, "
                "?, 3, ?, ?)",
                period, now.date, now.time, dec(quantity), dec(quantity) * dec("3"), now);
        db::exec(
            tr,
            "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_DATA, FLD_TIME, FLD_ECR_NUM, FLD_USER, FLD_SUMA2, "
            "FLD_ENTERED, FLD_INVOICE, FLD_FISCAL, FLD_TOTAL, FLD_DATETIME) values (9001, ?, ?, ?, 2, 1, 0, "
            "0, 0, 0, 0, ?)",
            period, now.date, now.time, now);
        tr.commit();
    }
    pos::SalesCount count(desk.session.data(), desk.session.settings(), noPrinter);
    count.search();
    EXPECT_EQ(count.items().size(), 3u);
    count.withoutZero = false;
    count.search();
    const std::vector<Counted> all = counted(count);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.back(), (Counted{"0063", "Кола 0.33 л", dec("0"), dec("0")}));
    EXPECT_EQ(count.totalQuantity(), dec("8"));
    EXPECT_EQ(count.totalAmount(), dec("22.1"));
}

// The span is read to the second the pickers show, its last second whole.
TEST_F(SalesCountTest, ASpanThatEndsBeforeABillOrStartsAfterItLeavesItOut) {
    const Timestamp first = closeBill("1", "1111", 1, {{12, "2"}, {34, "1"}});
    // The second bill in a later second than the first, so that a span can part them.
    while (Timestamp::now().time.second == first.time.second)
        std::this_thread::sleep_for(10ms);
    const Timestamp second = closeBill("2", "2222", 2, {{51, "3"}});
    if (second.date != first.date) GTEST_SKIP() << "the bills fell on both sides of midnight";
    const Date today = first.date;
    const Time firstSecond{first.time.hour, first.time.minute, first.time.second, 0};
    const Time nextSecond = Time::fromTicks(firstSecond.ticks() + 10000);

    const struct {
        const char* span;
        Date fromDate, toDate;
        Time fromTime, toTime;
        std::vector<std::string> codes;
    } cases[] = {
        {"the whole day", today, today, {0, 0, 0, 0}, {23, 59, 59, 0}, {"0051", "0012", "0034"}},
        {"to the second of the first bill", today, today, {0, 0, 0, 0}, firstSecond, {"0012", "0034"}},
        {"from the second after it", today, today, nextSecond, {23, 59, 59, 0}, {"0051"}},
        {"yesterday", today.addDays(-1), today.addDays(-1), {0, 0, 0, 0}, {23, 59, 59, 0}, {}},
        {"from yesterday to today",
         today.addDays(-1),
         today,
         {12, 0, 0, 0},
         {23, 59, 59, 0},
         {"0051", "0012", "0034"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        pos::SalesCount count(desk.session.data(), desk.session.settings(), noPrinter);
        count.fromDate = c.fromDate;
        count.toDate = c.toDate;
        count.fromTime = c.fromTime;
        count.toTime = c.toTime;
        count.search();
        std::vector<std::string> codes;
        for (const auto& item : count.items())
            codes.push_back(item.code);
        EXPECT_EQ(codes, c.codes);
    }
}

} // namespace
