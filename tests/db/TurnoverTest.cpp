/*
 * Checks operator turnover, period closing, time-based reports and reorder proposals, all computed
 * by the database's own procedures. Each test writes bills, deliveries and status changes through
 * the helpers in one fixture transaction and then reads the results back with SQL. The fixture
 * adds two operators and two stands, and puts goods 10 on stand 1 and goods 11 on stand 2, so sums
 * can be followed per operator and per stand. Nothing is committed; every result is read inside
 * the same transaction tr.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using db::exec;
using db::query1;
using db::Row;
using db::Statement;

namespace {

// Day2 is the day after Day1; the reports group by these dates and by the hour passed with each
// bill.
const Date Day1{2026, 3, 2};
const Date Day2{2026, 3, 3};

class TurnoverTest : public ::testing::Test {
protected:
    // Constructed without a content argument, unlike the empty files the other database tests use,
    // because the turnover tables and procedures must exist.
    TestDatabase file;
    db::Database db = file.connect();
    // The single transaction every helper and query of a test uses, so the later reads see all
    // earlier writes.
    Transaction tr{db};

    void SetUp() override {
        exec(tr, "insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE) values (1, 'Иван', '1', 1)");
        exec(tr, "insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE) values (2, 'Мария', '2', 1)");
        exec(tr, "insert into TBL_STANDS (FLD_ID, FLD_NAME) values (0, 'Кухня')");
        // Both stands are inserted with id 0, and the next two updates then refer to them as 1 and
        // 2. The stand report below depends on goods 10 landing on the first stand and goods 11 on
        // the second.
        exec(tr, "insert into TBL_STANDS (FLD_ID, FLD_NAME) values (0, 'Бар')");
        addGoods(tr, 10);
        addGoods(tr, 11);
        exec(tr, "update TBL_STOKI set FLD_STAND = 1 where FLD_ID = 10");
        exec(tr, "update TBL_STOKI set FLD_STAND = 2 where FLD_ID = 11");
    }
    // The current value of OTCHET_ID_GEN is the number of the open period, and END_OTCHET advances
    // it by one.
    int period() { return static_cast<int>(db::currentValue(tr, "OTCHET_ID_GEN")); }
    std::vector<Row> rows(const std::string& sql) {
        Statement st(tr, sql);
        st.open();
        std::vector<Row> out;
        while (st.fetch())
            out.push_back(st.row());
        return out;
    }
    std::map<int, Decimal> turnover() {
        std::map<int, Decimal> m;
        // Rows with FLD_ID 0 hold the open period, one per operator; closing the period gives them
        // its number, as the count after END_OTCHET shows.
        for (const auto& r : rows("select FLD_USER, FLD_SUMA from TBL_OTCHET where FLD_NULL = 0 and FLD_ID = 0"))
            m[r.get<int>("FLD_USER")] = r.get<Decimal>("FLD_SUMA");
        return m;
    }
};

TEST_F(TurnoverTest, CurrentPeriodPerOperatorAndTheDayClosing) {
    const int p = period();
    storeBill(tr, 1, p, 1, {{10, "2", "5"}}, Day1, {10, 0, 0, 0}, "1");
    storeBill(tr, 2, p, 1, {{11, "1", "3.5"}}, Day1, {11, 0, 0, 0});
    storeBill(tr, 3, p, 2, {{10, "1", "5"}, {11, "2", "3.5"}}, Day1, {20, 30, 0, 0});
    // Operator 1 sold 2×5 in bill 1 plus 1×3.5 in bill 2, giving 13.5. Operator 2 sold 1×5 plus
    // 2×3.5, giving 12.
    EXPECT_EQ(turnover(), (std::map<int, Decimal>{{1, dec("13.5")}, {2, dec("12")}}));
    // Only bill 1 passes the extra "1" argument, and FLD_TOTAL comes out exactly 1 above the 13.5
    // of FLD_SUMA.
    EXPECT_EQ(query1(tr, "select FLD_TOTAL from TBL_OTCHET where FLD_USER = 1").get<Decimal>("FLD_TOTAL"),
              dec("14.5")); // with the service charge

    // Per stand, for everyone and for one operator.
    std::map<std::string, Decimal> stands;
    for (const auto& r : rows("select * from REP_OBOROT_STAND(0)"))
        stands[r.get<std::string>("FNAME")] = r.get<Decimal>("FSUMA");
    // Kitchen holds goods 10 (10 + 5 = 15) and Bar holds goods 11 (3.5 + 7 = 10.5). Argument 0
    // sums over all operators.
    EXPECT_EQ(stands, (std::map<std::string, Decimal>{{"Кухня", dec("15")}, {"Бар", dec("10.5")}}));
    // For operator 2 alone, the bar sold 2×3.5.
    EXPECT_EQ(rows("select * from REP_OBOROT_STAND(2) where FNAME = 'Бар'").at(0).get<Decimal>("FSUMA"), dec("7"));

    // A bill annulled in the back office leaves the turnover.
    setBillStatus(tr, 2, Day1, 1);
    // Operator 1 loses the 3.5 of bill 2: 13.5 - 3.5 = 10.
    EXPECT_EQ(turnover()[1], dec("10"));

    // The day closing ends the period; the next bills belong to the next one.
    const auto ended = query1(tr, "SELECT * FROM END_OTCHET");
    EXPECT_EQ(ended[0].asInt32(), p);
    EXPECT_EQ(period(), p + 1);
    EXPECT_TRUE(turnover().empty());
    // The closed period keeps one row for each of the two operators under its own number.
    EXPECT_EQ(rows("select * from TBL_OTCHET where FLD_ID = " + std::to_string(p)).size(), 2u);
    storeBill(tr, 4, period(), 2, {{10, "1", "5"}}, Day2, {9, 0, 0, 0});
    EXPECT_EQ(turnover(), (std::map<int, Decimal>{{2, dec("5")}}));
    // Operator 1 has no bills in the new period, so the stand report for that operator has no
    // rows.
    EXPECT_TRUE(rows("select * from REP_OBOROT_STAND(1)").empty());
}

TEST_F(TurnoverTest, ReportsOverPeriodsOfTime) {
    // Here every bill is written to period 1 directly; these reports select by time, not by
    // period.
    storeBill(tr, 1, 1, 1, {{10, "2", "5"}}, Day1, {10, 15, 0, 0});
    storeBill(tr, 2, 1, 2, {{11, "1", "3.5"}, {10, "-1", "5"}}, Day1, {10, 45, 0, 0});
    storeBill(tr, 3, 1, 1, {{10, "1", "5"}}, Day2, {21, 5, 0, 0});
    storeBill(tr, 4, 1, 1, {{11, "4", "3.5"}}, Day2, {21, 6, 0, 0});
    setBillStatus(tr, 4, Day2, 1); // annulled bills count nowhere

    Statement count(tr, "select * from REP_COUNT_SELL(?, ?, ?) order by PLU");
    count.open(db::Timestamp{Day1, {0, 0, 0, 0}}, db::Timestamp{Day1, {23, 59, 59, 0}}, 1);
    std::vector<std::pair<std::string, Decimal>> counted;
    while (count.fetch())
        counted.emplace_back(count.get<std::string>("NAME"), count.get<Decimal>("TOTALQUAN"));
    // On Day1, goods 10 sold 2 in bill 1 and -1 in bill 2, netting 1; goods 11 sold 1.
    EXPECT_EQ(counted, (std::vector<std::pair<std::string, Decimal>>{{"Стока 10", dec("1")}, {"Стока 11", dec("1")}}));

    Statement users(tr, "select * from REP_OBOROT_CUSERS(?, ?, 0) order by ID");
    users.open(db::Timestamp{Day1, {}}, db::Timestamp{Day2, {23, 59, 59, 0}});
    ASSERT_TRUE(users.fetch());
    EXPECT_EQ(users.get<std::string>("NAME"), "Иван");
    EXPECT_EQ(users.get<int>("TOTALCOUNT"), 2);
    // Bills 1 and 3 count (10 + 5); bill 4 is annulled and leaves both the count and the sum.
    EXPECT_EQ(users.get<Decimal>("TOTALSUMA"), dec("15"));

    const auto days = rows("select * from REP_OBOROT_DAY('01.03.2026', '03.03.2026')");
    ASSERT_EQ(days.size(), 3u); // days without bills are listed too
    EXPECT_EQ(days[0].get<Decimal>("FSUMA"), dec("0"));
    // Day2 gives 5, because bill 4's 14 is annulled; the whole range therefore sums to 8.5 + 5 =
    // 13.5 below.
    EXPECT_EQ(days[1].get<Decimal>("FSUMA"), dec("8.5")); // 10 + 3.5 - 5
    EXPECT_EQ(days[2].get<int>("FIDATA"), 3);
    EXPECT_EQ(query1(tr, "SELECT sum( fsuma) as S FROM REP_OBOROT_DAY('01.03.2026', '03.03.2026')")
                  .get<Decimal>("S"),
              dec("13.5"));

    const auto hours = rows("select * from REP_TIME_OBOROT('02.03.2026', '03.03.2026')");
    ASSERT_EQ(hours.size(), 24u);
    // Both Day1 bills fall at hour 10, giving 10 + 3.5 - 5. Hour 21 keeps only bill 3, since bill
    // 4 at 21:06 is annulled.
    EXPECT_EQ(hours[10].get<Decimal>("FTOTAL"), dec("8.5"));
    EXPECT_EQ(hours[21].get<Decimal>("FTOTAL"), dec("5"));

    // The movement card of item 10: two sales at the register plus the void netted in bill 2.
    const auto moves = rows("select * from REP_STOCK_MOVE(10) ORDER BY FDATA DESC, FTYPE");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].get<int>("FTYPE"), 4);
    EXPECT_EQ(moves[0].get<Decimal>("FTOTALQUAN"), dec("2"));
}

TEST_F(TurnoverTest, RequestProposals) {
    addVendor(tr, 1, "1111111111");
    exec(tr, "update TBL_STOKI set FLD_BQUAN = 2, FLD_DOST_MIN = 5, FLD_DOST_MAX = 20 where FLD_ID = 10");
    exec(tr, "update TBL_STOKI set FLD_BQUAN = 8, FLD_DOST_MIN = 5 where FLD_ID = 11");
    postDelivery(tr, 1, 1, {{10, "1", "2"}}, Day1, {8, 0, 0, 0});
    storeBill(tr, 1, 1, 1, {{11, "6", "3.5"}}, Day2, {12, 0, 0, 0});

    const auto min = rows("SELECT * FROM REQUEST_MIN_QUAN('') order by fname");
    ASSERT_EQ(min.size(), 2u);
    // Goods 10 had no stock row change except the delivery of 1 on top of 2, giving 3 on hand.
    EXPECT_EQ(min[0].get<Decimal>("FREQQUAN"), dec("17")); // up to the maximum: 20 - 3
    EXPECT_EQ(min[1].get<Decimal>("FREQQUAN"), dec("3"));  // no maximum: up to the minimum
    // Only the vendor's goods, and the selection the dialog appends.
    EXPECT_EQ(rows("SELECT * FROM REQUEST_MIN_QUAN('1111111111') order by fname").size(), 1u);
    // Goods 10 is the vendor's only item, and it is not selected by FMINUS = 1.
    EXPECT_EQ(rows("SELECT * FROM REQUEST_MIN_QUAN('1111111111') WHERE FMINUS = 1 order by fname").size(), 0u);

    const auto sold = rows("SELECT * FROM REQUEST_SELL_QUAN('01.03.2026', '03.03.2026', '', 0) order by fname");
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0].get<int>("FID"), 11);
    // FQUAN is what remains on hand: 8 - 6.
    EXPECT_EQ(sold[0].get<Decimal>("FQUAN"), dec("2"));
    EXPECT_EQ(sold[0].get<Decimal>("FREQQUAN"), dec("4")); // sold 6, 2 still on hand
}

} // namespace
