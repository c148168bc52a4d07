/*
 * Checks that the condition a ContractorFilter builds lists exactly the matching rows of TBL_CONTR
 * in a test database. SetUp inserts ten contractors. listed() appends the filter's where text to
 * the contractors page's list select, binds its parameters and returns the fetched names sorted.
 * One table-driven test runs each case under a label. It then checks that an empty filter gives no
 * where text, and which captions the type choice shows in each match mode.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/masterdata/core/ContractorFilter.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

// The cases name only the filter fields they set; GCC 12 warns about the others although they have
// default values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TestDatabase;
using Match = ContractorFilter::TypeMatch;
using Names = std::vector<std::string>;

namespace {

class ContractorFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Names come in look-alike pairs: 100% ТОМАТ beside 100 ТОМАТА, A_B beside AXB and C\D
        // beside CD. If a typed %, _ or backslash were taken as a wildcard or escape, the partner
        // would get through. О'НИЛ carries a quote. Types are 0, 1 or 2, and the tax numbers share
        // prefixes such as 12 and 22.
        const struct {
            const char* name;
            int type;
            const char* vatnum;
        } contractors[] = {
            {"ИВАНОВ ООД", 0, "123456789"},
            {"ДИВА ЕТ", 1, "223456789"},
            {"ИВКО", 2, "1299"},
            {"100% ТОМАТ", 0, "555"},
            {"100 ТОМАТА", 1, "556"},
            {"О'НИЛ", 2, "777"},
            {"A_B", 0, "800"},
            {"AXB", 1, "801"},
            {"C\\D", 0, "900"},
            {"CD", 1, "901"},
        };
        for (const auto& c : contractors)
            db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_TYPE, FLD_VATNUM) values (0, ?, ?, ?)",
                     c.name, c.type, c.vatnum);
        // Commits the rows but keeps tr open, since every listed() call runs on this same
        // transaction.
        tr.commitRetaining();
    }

    // The names the contractors list shows for the filter, in alphabetical order.
    Names listed(const ContractorFilter& filter, Match match) {
        // where() yields both the clause text and its values. The text is appended to the page's
        // list select and params() are bound by openWith, so both must come from the same
        // SqlFilter.
        const db::SqlFilter where = filter.where(match);
        db::Statement list(tr, MasterTable::listSelect(contractorsPage()) + where.where());
        list.openWith(where.params());
        Names names;
        while (list.fetch())
            names.push_back(list.get<std::string>("FLD_NAME"));
        // Sorted by bytes so the result compares with the fixed expectations whatever order the
        // select returns. In that order "100 ТОМАТА" precedes "100% ТОМАТ" because a blank sorts
        // before %.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
};

} // namespace

TEST_F(ContractorFilterTest, EachFilterListsExactlyTheContractorsThatMeetIt) {
    // UTF-8 byte order puts digits first, then Latin, then Cyrillic. AXB comes before A_B because
    // X is below _, and CD before C\D because D is below the backslash.
    const Names everyone{"100 ТОМАТА", "100% ТОМАТ", "AXB",        "A_B",  "CD",
                         "C\\D",       "ДИВА ЕТ",    "ИВАНОВ ООД", "ИВКО", "О'НИЛ"};
    // Under WithBoth a type also takes type 2 rows, so suppliers (type 0) gain ИВКО and О'НИЛ,
    // while Exact keeps to the one type. Trailing blanks are dropped: "12 " matches 123456789 and
    // 1299 but not 223456789.
    const struct {
        const char* what;
        ContractorFilter filter;
        Match match;
        Names expected;
    } cases[] = {
        {"nothing chosen", {}, Match::Exact, everyone},
        {"nothing chosen in the choice", {}, Match::WithBoth, everyone},
        {"name prefix", {.name = "ИВ"}, Match::Exact, {"ИВАНОВ ООД", "ИВКО"}},
        {"name anywhere",
         {.name = "ИВ", .nameContains = true},
         Match::Exact,
         {"ДИВА ЕТ", "ИВАНОВ ООД", "ИВКО"}},
        {"trailing blanks left out", {.name = "ИВ  "}, Match::Exact, {"ИВАНОВ ООД", "ИВКО"}},
        {"suppliers on the page", {.type = 0}, Match::Exact, {"100% ТОМАТ", "A_B", "C\\D", "ИВАНОВ ООД"}},
        {"suppliers to choose from",
         {.type = 0},
         Match::WithBoth,
         {"100% ТОМАТ", "A_B", "C\\D", "ИВАНОВ ООД", "ИВКО", "О'НИЛ"}},
        {"clients to choose from",
         {.type = 1},
         Match::WithBoth,
         {"100 ТОМАТА", "AXB", "CD", "ДИВА ЕТ", "ИВКО", "О'НИЛ"}},
        {"both", {.type = 2}, Match::WithBoth, {"ИВКО", "О'НИЛ"}},
        // The type's "or" must not let a supplier named otherwise through.
        {"suppliers named ИВ", {.type = 0, .name = "ИВ"}, Match::WithBoth, {"ИВАНОВ ООД", "ИВКО"}},
        {"clients containing ИВ",
         {.type = 1, .name = "ИВ", .nameContains = true},
         Match::WithBoth,
         {"ДИВА ЕТ", "ИВКО"}},
        {"tax number prefix", {.vatPrefix = "12 "}, Match::Exact, {"ИВАНОВ ООД", "ИВКО"}},
        {"tax number and name", {.vatPrefix = "12", .name = "ИВК"}, Match::Exact, {"ИВКО"}},
        {"a typed % is a percent sign", {.name = "100%"}, Match::Exact, {"100% ТОМАТ"}},
        {"a typed _ is an underscore", {.name = "A_B", .nameContains = true}, Match::Exact, {"A_B"}},
        {"a typed backslash is a backslash", {.name = "C\\"}, Match::Exact, {"C\\D"}},
        {"a quote in the name", {.name = "О'Н"}, Match::Exact, {"О'НИЛ"}},
        {"a quote that tries to end the text", {.name = "' or '1'='1"}, Match::Exact, {}},
        {"a % tax number", {.vatPrefix = "%"}, Match::Exact, {}},
    };
    // SCOPED_TRACE puts the case's label into any failure reported inside this pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.filter, c.match), c.expected);
    }
    EXPECT_EQ(ContractorFilter{}.where(Match::Exact).where(), ""); // the whole table, no where clause
    // Both modes offer four captions in the same order. Only the last one, for contractors of both
    // kinds, is worded differently.
    EXPECT_EQ(contractorTypeEntries(Match::Exact), (Names{"Всички", "Доставчик", "Клиент", "Дост./Кл."}));
    EXPECT_EQ(contractorTypeEntries(Match::WithBoth),
              (Names{"Всички", "Доставчик", "Клиент", "Дост./Клиент"}));
}
