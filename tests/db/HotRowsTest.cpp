// Rows that every closing changes (the stock rows of what was sold, the operator's turnover row),
// with two desks closing at the same moment on two connections.
#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using db::exec;
using db::query1;

namespace {

const Date Today{2026, 3, 2};

class HotRowsTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database deskA = file.connect();
    db::Database deskB = file.connect();
    Transaction a{deskA};
    Transaction b{deskB};

    void SetUp() override {
        exec(a, "insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE) values (1, 'Иван', '1', 1)");
        addGoods(a, 10);
        addGoods(a, 11);
        addGoods(a, 12);
        addRecipe(a, 20, "1", {{11, "0.2"}, {10, "0.1"}});
        a.commit();
    }

    // Desk B stores its bill while desk A's, stored but not committed, holds the rows B needs;
    // A commits once B waits on them. B's error, if its bill failed.
    std::optional<std::string> closeWhileTheOtherDeskHoldsTheRows(const std::vector<BillLine>& linesA,
                                                                  const std::vector<BillLine>& linesB) {
        const int period = static_cast<int>(db::currentValue(a, "OTCHET_ID_GEN"));
        storeBill(a, 1, period, 1, linesA, Today, {12, 0, 0, 0});
        auto desk = std::async(std::launch::async, [&]() -> std::optional<std::string> {
            try {
                storeBill(b, 2, period, 1, linesB, Today, {12, 1, 0, 0});
                b.commit();
                return std::nullopt;
            } catch (const db::Error& e) {
                b.rollback();
                return e.what();
            }
        });
        EXPECT_TRUE(waitForRunningStatement(file.settings(), "insert into TBL_BON"));
        a.commit();
        return desk.get();
    }

    Decimal turnover() {
        return query1(a, "select FLD_SUMA from TBL_OTCHET where FLD_USER = 1 and FLD_NULL = 0").get<Decimal>("FLD_SUMA");
    }
};

TEST_F(HotRowsTest, TheFirstBillsOfAPeriodAtTwoDesksBothCountInOneTurnoverRow) {
    // Neither desk finds the operator's row of the new period; both insert it.
    const auto failed = closeWhileTheOtherDeskHoldsTheRows({{12, "1", "5"}}, {{12, "2", "5"}});
    EXPECT_EQ(failed, std::nullopt);
    EXPECT_EQ(turnover(), dec("15"));
    EXPECT_EQ(query1(a, "select count(*) from TBL_OTCHET").get<int>("COUNT"), 1);
}

TEST_F(HotRowsTest, ABillWaitsForTheRowsAnotherDeskHoldsThenAddsToWhatItCommitted) {
    // The same dish, its components and the operator's turnover row at both desks, the lines in
    // another order.
    const auto failed =
        closeWhileTheOtherDeskHoldsTheRows({{20, "1", "10"}, {10, "1", "3"}, {12, "1", "2"}},
                                           {{12, "2", "2"}, {10, "2", "3"}, {20, "3", "10"}});
    EXPECT_EQ(failed, std::nullopt);
    EXPECT_EQ(stock(a, 20, 1).squan, dec("4"));
    EXPECT_EQ(stock(a, 10).squan, dec("3.4")); // 3 bare + 4 dishes × 0.1
    EXPECT_EQ(stock(a, 11).squan, dec("0.8"));
    EXPECT_EQ(stock(a, 12).squan, dec("3"));
    EXPECT_EQ(turnover(), dec("55")); // 10 + 3 + 2, then 4 + 6 + 30
}

} // namespace
