/*
 * Round-trips payment rows through the interchange text. Fields are tab-separated, each row ends
 * in CR LF, numbers carry three decimals and the VAT flag is written 1 or 0. Reading back must
 * give the same rows. Any malformed row must raise `InterchangeError`, which carries that row's
 * number and names it in its message.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "backoffice/documents/core/Interchange.h"

using namespace velmora::backoffice::documents;
using velmora::common::Decimal;

namespace {

TEST(Interchange, WrittenRowsReadBack) {
    const std::vector<InterchangeRow> rows = {
        {10, Decimal::fromString("2"), Decimal::fromString("1.5"), Decimal::fromString("0.3"), true,
         Decimal::fromString("3")},
        {11, Decimal::fromString("0.125"), Decimal::fromString("100"), Decimal::fromString("0"), false,
         Decimal::fromString("12.5")},
    };
    std::stringstream file;
    writeInterchange(file, rows);
    // 0.125 keeps its digits and 100 is written as 100.000, so every number has exactly three
    // decimals.
    EXPECT_EQ(file.str(), "10\t2.000\t1.500\t0.300\t1\t3.000\r\n11\t0.125\t100.000\t0.000\t0\t12.500\r\n");
    const auto back = readInterchange(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].stockId, 11);
    EXPECT_EQ(back[1].suma, Decimal::fromString("12.5"));
    EXPECT_TRUE(back[0].hasVat);
    // Tabs and line breaks are removed from a value, so it cannot split a field or a row.
    EXPECT_EQ(interchangeValue("a\tb\r\nc"), "abc");
}

// The cases are a wrong field count, a non-number, a comma decimal, a non-numeric id, a flag other
// than 0 or 1, a bare LF ending, and an overlong line with no separator. Rows before the bad one
// must be accepted, so the second case reports row 2.
TEST(Interchange, MalformedRowsAreNamed) {
    struct Case {
        std::string text;
        int row;
    } cases[] = {
        {"10\t2\t1.5\t0\t0\t3\r\n10\t2\tabc\t0\t0\t3\r\n", 2},
        {"10\t2\t1.5\t0\t0\r\n", 1},
        {"10\t2\t1.5\t0\t0\t3\t7\r\n", 1},
        {"10\t2\t1.5\t0\t0\t3\r\n10\t2\t1,5\t0\t0\t3\r\n", 2},
        {"x\t2\t1.5\t0\t0\t3\r\n", 1},
        {"10\t2\t1.5\t0\t5\t3\r\n", 1},
        {"10\t2\t1.5\t0\t0\t3\n", 1},
        {std::string(5000, 'z'), 1},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        try {
            readInterchange(in);
            ADD_FAILURE() << "taken: " << c.text.substr(0, 40);
        } catch (const InterchangeError& e) {
            EXPECT_EQ(e.row(), c.row) << e.what();
            // The message must contain "ред" and the row number.
            EXPECT_NE(std::string(e.what()).find("ред " + std::to_string(c.row)), std::string::npos);
        }
    }
}

} // namespace
