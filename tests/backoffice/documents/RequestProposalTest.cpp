// Request proposals from the database's procedures on a real database: the two kinds, their dates, the
// selection and the "Заявено" start.
#include <gtest/gtest.h>

#include "backoffice/documents/core/RequestProposal.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;

namespace {

// Two days in a row: Day1 holds the beer bill and Day2 the water bill.
const Date Day1{2026, 3, 2}, Day2{2026, 3, 3};

// Every case in KindsDatesAndSelection runs proposeRequest against the same three goods and two
// bills from SetUp.
class RequestProposalTest : public ::testing::Test {
protected:
    void SetUp() override {
        addVendor(tr, 1, "1111111111");
        addVendor(tr, 2, "2222222222");
        // Beer and water of vendor 1, wine of vendor 2; minimum 10, request quantity 12 for the water.
        for (const auto& [id, name, vendor] :
             {std::tuple(10, "Бира", 1), std::tuple(11, "Вода", 1), std::tuple(12, "Вино", 2)}) {
            // Every item starts with quantity 4, minimum 10 and maximum 20. Only water (11) has a
            // request quantity, 12, and only beer (10) is in group 7.
            db::exec(tr,
                     "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_BQUAN, FLD_DOST_MIN, "
                     "FLD_DOST_MAX, FLD_DOST_REQUEST, FLD_DOST_PR, FLD_SELL_PR, FLD_GROUP) values (?, 0, ?, "
                     "?, 4, 10, "
                     "20, ?, 1.5, 3, ?)",
                     id, "0000" + std::to_string(id), std::string(name), id == 11 ? 12 : 0, id == 10 ? 7 : 8);
            // A vendor price at 1.5 ties each item to its vendor.
            db::exec(tr, "insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE) values (?, ?, 1.5)", id,
                     vendor);
        }
        // The two bills leave beer at 4 - 5 = -1 and water at 4 - 9 = -5, both below the minimum.
        storeBill(tr, 1, 1, 1, {{10, "5", "3"}}, Day1, Time{12, 0, 0, 0});
        storeBill(tr, 2, 1, 1, {{11, "9", "3"}}, Day2, Time{12, 0, 0, 0});
        tr.commitRetaining();
    }

    // Renders each line as its name with the proposed and requested quantities to three decimals,
    // so a whole case compares as one list of strings.
    std::vector<std::string> names(const std::vector<RequestLine>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            out.push_back(l.name + " " + l.proposed.toString(3) + "/" + l.requested.toString(3));
        return out;
    }

    TestDatabase file;
    db::Database database = file.connect();
    Transaction tr{database};
};

TEST_F(RequestProposalTest, KindsDatesAndSelection) {
    struct Case {
        const char* what;
        RequestSelection selection;
        bool fillNull;
        std::vector<std::string> proposed;
    };
    // Below the minimum, the proposal fills up to the maximum: 20 - (-1) = 21 for beer. Where a
    // request quantity is set, that quantity is used instead, as the 12 for water. Wine, never
    // sold, gives 20 - 4 = 16. The first case gives a reversed range, Day2 to Day1, and the
    // below-minimum kind still proposes both lines. With fillNull the requested column is 0. The
    // period-sales kind proposes the quantity sold in the range: 5 beer on Day1, plus 9 water over
    // both days.
    const Case cases[] = {
        // Beer -1 on hand: up to the maximum 20; water -5 with a request quantity of 12.
        {"below the minimum, any dates",
         {.vatNum = "1111111111", .from = Day2, .to = Day1},
         false,
         {"Бира 21.000/21.000", "Вода 12.000/12.000"}},
        {"FillNullReq", {.vatNum = "1111111111"}, true, {"Бира 21.000/0.000", "Вода 12.000/0.000"}},
        {"one group", {.vatNum = "1111111111", .group = 7}, false, {"Бира 21.000/21.000"}},
        {"sold on the first day",
         {.vatNum = "1111111111", .kind = RequestKind::PeriodSales, .from = Day1, .to = Day1},
         false,
         {"Бира 5.000/5.000"}},
        {"sold on both days",
         {.vatNum = "1111111111", .kind = RequestKind::PeriodSales, .from = Day1, .to = Day2},
         false,
         {"Бира 5.000/5.000", "Вода 9.000/9.000"}},
        {"in promotion: none", {.vatNum = "1111111111", .promotion = true}, false, {}},
        {"allowed below zero",
         {.vatNum = "1111111111", .minusAllowed = true},
         false,
         {"Бира 21.000/21.000", "Вода 12.000/12.000"}},
        {"another vendor", {.vatNum = "2222222222", .stockName = "Ви"}, false, {"Вино 16.000/16.000"}},
    };
    // SCOPED_TRACE labels any failure with the case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(proposeRequest(tr, c.selection, c.fillNull)), c.proposed);
    }
}

TEST_F(RequestProposalTest, APrintoutLeavesOutLinesWithNothingRequested) {
    // Clearing the first line's requested quantity drops it from the printout, unless the second
    // argument is true, in which case both lines print.
    auto lines = proposeRequest(tr, {.vatNum = "1111111111"}, false);
    ASSERT_EQ(lines.size(), 2u);
    lines[0].requested = Decimal();
    EXPECT_EQ(printedRequestLines(lines, false).size(), 1u);
    EXPECT_EQ(printedRequestLines(lines, true).size(), 2u);
    // Water's requested 12 at the vendor price 1.5 gives 12 x 1.5 = 18.
    EXPECT_EQ(lines[1].sumDost(), dec("18"));
}

} // namespace
