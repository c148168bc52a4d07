/*
 * Checks that script splitting ignores semicolons inside line comments, block comments and quoted
 * strings with doubled quotes. It follows 'set term' to a new terminator and back without
 * returning those commands, strips each terminator, and records the line on which each statement
 * starts.
 */
#include <gtest/gtest.h>

#include "db/SqlScript.h"

using velmora::db::splitSqlScript;

TEST(SqlScript, SplitsLikeIsql) {
    const auto s = splitSqlScript("-- a comment; with a semicolon\n"
                                  "create table A (X varchar(10) default 'a;b');\n"
                                  "/* block; comment */ insert into A values ('it''s; fine');\n"
                                  "set term ^ ;\n"
                                  "create procedure P as begin\n  exit;\nend^\n"
                                  "set term ; ^\n"
                                  "commit;\n");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].text, "create table A (X varchar(10) default 'a;b')");
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[1].text, "insert into A values ('it''s; fine')");
    EXPECT_EQ(s[2].text, "create procedure P as begin\n  exit;\nend");
    EXPECT_EQ(s[2].line, 5);
    EXPECT_EQ(s[3].text, "commit");
    // A script of blank lines and comments yields no statements at all.
    EXPECT_TRUE(splitSqlScript("  \n-- nothing\n").empty());
}
