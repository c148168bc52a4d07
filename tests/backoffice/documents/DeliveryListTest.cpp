/*
 * Runs the SQL built by deliveryDocuments and deliveryLines for Day1 through Day2 under each
 * DeliveryFilter condition, both alone and combined. numbers() collects FLD_COUNT for each fetched
 * row, so the lines query repeats a number once per line. The extra vendors have names and tax
 * numbers containing % and _, so the tests can check that these characters match only themselves.
 * The same queries feed readSums, which the footer test checks along with the text helpers.
 */
#include <algorithm>
#include <functional>

#include "backoffice/documents/core/DeliveryList.h"
#include "tests/backoffice/documents/DeliveryFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;

namespace {

class DeliveryListTest : public DeliveryFixture {
protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        // If % acted as a wildcard, "50%" would match vendor 4 ('500 offX', '5001') as well, and
        // if _ did, "50_" would also match vendors 3 and 4.
        db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (3, '50% off_', "
                     "'50%1', 0)");
        db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (4, '500 offX', "
                     "'5001', 0)");
        db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (5, '50_ net', "
                     "'50_1', 0)");
        // Only delivery 1 in the period carries item 11, so the group and subgroup filters find
        // only number 1.
        db::exec(tr, "update TBL_STOKI set FLD_GROUP = 7, FLD_SUBGROUP = 8 where FLD_ID = 11");
        const Time noon{12, 0, 0, 0};
        // Deliveries 1 to 4 fall in the period; by the expected results they come from vendors 1,
        // 3, 4 and 5, and delivery 3 is of the Invoice kind.
        postDelivery(tr, 1, 1, {{10, "5", "3.10"}, {11, "2", "1.50"}}, Day1, noon);
        postDelivery(tr, 2, 3, {{10, "1", "1"}}, Day1, noon);
        postDelivery(tr, 3, 4, {{12, "2", "2"}}, Day2, noon, Invoice);
        postDelivery(tr, 4, 5, {{12, "1", "4"}}, Day2, noon);
        postDelivery(tr, 5, 2, {{11, "1", "9"}}, Date{2026, 4, 1}, noon); // outside the range
        // Delivery 2 becomes paid and is credited to user 3; these are the only rows the paid and
        // user filters find.
        db::exec(tr, "update TBL_IN set FLD_PAYED = 1, FLD_USER = 3 where FLD_COUNT = 2");
        db::exec(tr, "update TBL_IN set FLD_DOC_NUM = 77 where FLD_COUNT = 4");
        // Annuls delivery 3, the Invoice one, which the status filters separate from the rest.
        setDeliveryStatus(tr, 3, 1, Invoice);
        tr.commitRetaining();
    }

    std::vector<std::int64_t> numbers(const ListQuery& q) {
        // Results are sorted by the tests, so the order of the select does not matter here.
        db::Statement st(tr, q.select);
        st.openWith(q.params);
        std::vector<std::int64_t> found;
        while (st.fetch())
            found.push_back(st.get<std::int64_t>("FLD_COUNT"));
        return found;
    }
    std::vector<std::int64_t> documents(const DeliveryFilter& f) {
        return numbers(deliveryDocuments(Day1, Day2, f));
    }
    std::vector<std::int64_t> lines(const DeliveryFilter& f) { return numbers(deliveryLines(Day1, Day2, f)); }
};

using Numbers = std::vector<std::int64_t>;

TEST_F(DeliveryListTest, EveryConditionOfTheDocumentFilter) {
    // 400 Cyrillic letters, far longer than any stored name; the filter must return nothing
    // without an error.
    std::string tooLong;
    for (int i = 0; i < 400; ++i)
        tooLong += "Ж";
    struct Case {
        const char* what;
        std::function<void(DeliveryFilter&)> set;
        Numbers expected;
    } cases[] = {
        {"nothing", [](DeliveryFilter&) {}, {1, 2, 3, 4}},
        {"number", [&](DeliveryFilter& f) { f.count = 3; }, {3}},
        {"vendor's number", [&](DeliveryFilter& f) { f.docNum = 77; }, {4}},
        {"paid", [&](DeliveryFilter& f) { f.paid = 1; }, {2}},
        {"unpaid", [&](DeliveryFilter& f) { f.paid = 0; }, {1, 3, 4}},
        {"annulled", [&](DeliveryFilter& f) { f.status = 1; }, {3}},
        {"not annulled", [&](DeliveryFilter& f) { f.status = 0; }, {1, 2, 4}},
        {"user", [&](DeliveryFilter& f) { f.user = 3; }, {2}},
        {"tax number", [&](DeliveryFilter& f) { f.vatNum = "1111"; }, {1}},
        {"tax number with %", [&](DeliveryFilter& f) { f.vatNum = "50%"; }, {2}},
        {"tax number with _", [&](DeliveryFilter& f) { f.vatNum = "50_"; }, {4}},
        {"vendor", [&](DeliveryFilter& f) { f.vendorName = "Доставчик"; }, {1}},
        {"vendor with %", [&](DeliveryFilter& f) { f.vendorName = "50%"; }, {2}},
        {"vendor with _", [&](DeliveryFilter& f) { f.vendorName = "50_"; }, {4}},
        {"vendor with a quote", [&](DeliveryFilter& f) { f.vendorName = "O'Neil"; }, {}},
        {"over-long vendor", [&](DeliveryFilter& f) { f.vendorName = tooLong; }, {}},
        {"over-long tax number", [&](DeliveryFilter& f) { f.vatNum = std::string(300, '1'); }, {}},
        {"kinds",
         [&](DeliveryFilter& f) {
             f.allKinds = false;
             f.kinds = {Invoice};
         },
         {3}},
        {"two kinds",
         [&](DeliveryFilter& f) {
             f.allKinds = false;
             f.kinds = {Invoice, Delivery};
         },
         {1, 2, 3, 4}},
        {"no kind checked", [&](DeliveryFilter& f) { f.allKinds = false; }, {1, 2, 3, 4}},
        {"together",
         [&](DeliveryFilter& f) {
             f.status = 0;
             f.vendorName = "50";
         },
         {2, 4}},
    };
    for (const Case& c : cases) {
        DeliveryFilter filter;
        c.set(filter);
        Numbers found = documents(filter);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

TEST_F(DeliveryListTest, EveryConditionOfTheLineFilter) {
    struct Case {
        const char* what;
        std::function<void(DeliveryFilter&)> set;
        Numbers expected;
    } cases[] = {
        {"nothing", [](DeliveryFilter&) {}, {1, 1, 2, 3, 4}},
        {"group", [&](DeliveryFilter& f) { f.group = 7; }, {1}},
        {"subgroup", [&](DeliveryFilter& f) { f.subgroup = 8; }, {1}},
        {"code", [&](DeliveryFilter& f) { f.plu = "100012"; }, {3, 4}},
        {"code with %", [&](DeliveryFilter& f) { f.plu = std::string(1, '%'); }, {}},
        {"code over-long", [&](DeliveryFilter& f) { f.plu = std::string(600, '1'); }, {}},
        {"name", [&](DeliveryFilter& f) { f.stockName = "Стока 1"; }, {1, 1, 2, 3, 4}},
        {"name with _", [&](DeliveryFilter& f) { f.stockName = "Стока_"; }, {}},
        {"vendor and name",
         [&](DeliveryFilter& f) {
             f.vendorName = "50%";
             f.stockName = "Стока 10";
         },
         {2}},
        {"annulled", [&](DeliveryFilter& f) { f.status = 1; }, {3}},
    };
    for (const Case& c : cases) {
        DeliveryFilter filter;
        c.set(filter);
        Numbers found = lines(filter);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

// Limits a query to deliveries that are not annulled, which leaves out delivery 3.
DeliveryFilter notAnnulled() {
    DeliveryFilter f;
    f.status = 0;
    return f;
}

TEST_F(DeliveryListTest, TextsAndFooterSums) {
    const ListQuery q = deliveryDocuments(Day1, Day2, notAnnulled());
    const ListSums sums = readSums(tr, q);
    EXPECT_EQ(sums.first, dec("23.5")); // 18.50 + 1 + 4
    EXPECT_EQ(sums.third, dec("23.5"));
    db::Statement st(tr, q.select);
    st.openWith(q.params);
    ASSERT_TRUE(st.fetch());
    // The first row is delivery 1: unpaid, shown by the kind's short name, with a zero-padded
    // number.
    EXPECT_EQ(st.get<std::string>("NUMBER_TEXT"), "0000000001");
    EXPECT_EQ(st.get<std::string>("STATUS_TEXT"), "Н");
    EXPECT_EQ(st.get<std::string>("PAID_TEXT"), "-");
    EXPECT_EQ(st.get<std::string>("KIND_NAME"), "Д");
    EXPECT_EQ(st.get<std::string>("VENDOR_NAME"), "Доставчик 1");

    // The line sums have no status filter, so the annulled delivery's 2 × 2 = 4 counts; first sums
    // quantities and third sums money.
    const ListSums lineSums = readSums(tr, deliveryLines(Day1, Day2, {}));
    EXPECT_EQ(lineSums.first, dec("11"));   // 5 + 2 + 1 + 2 + 1
    EXPECT_EQ(lineSums.third, dec("27.5")); // 15.50 + 3 + 1 + 4 + 4

    EXPECT_EQ(statusText(0), "Н");
    EXPECT_EQ(statusText(1), "А");
    // Any status other than 0 or 1 reads "err".
    EXPECT_EQ(statusText(2), "err");
    EXPECT_EQ(numberText(123), "0000000123");
    EXPECT_EQ(paidText(1), "П");
    EXPECT_EQ(paidText(0), "-");
}

} // namespace
