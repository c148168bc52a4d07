/*
 * Tests the database layer against a test file created with no schema. Each DatabaseTest first
 * creates table T, with one column of every type it checks, and commits it. Each test then writes
 * to T and reads it back in its own Transaction, through exec, query1, query01 or a reused
 * Statement. The free tests need no table: they check that attaching to a bad file fails with a
 * clear message, and how DatabaseLocation splits a database name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::db;
using common::Decimal;

namespace {

// Parses decimal text, so each case below states its expected digits exactly as the column should
// hold them.
Decimal dec(const char* s) { return Decimal::fromString(s); }

// Joins `times` copies of s; zero or a negative count gives an empty string. The Cyrillic test
// uses it to build a long blob text.
std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// The file is Empty, so T is the only user table, and query01 on T can tell whether any statement
// left a row.
class DatabaseTest : public ::testing::Test {
protected:
    test::TestDatabase file{test::TestDatabase::Content::Empty};
    Database db = file.connect();

    // Committed here so that the tests' own transactions see T. The columns N0 to N4 cover
    // NUMERIC(18,n) at scales 0 to 4, and P is NUMERIC(9,3) for the smaller range.
    void SetUp() override {
        Transaction tr(db);
        exec(tr, "create table T ("
                 " ID integer not null primary key,"
                 " S smallint, I integer, B bigint,"
                 " N0 numeric(18,0), N1 numeric(18,1), N2 numeric(18,2), N3 numeric(18,3), N4 numeric(18,4),"
                 " P numeric(9,3), F double precision,"
                 " V varchar(64), C char(8), D date, TM time, TS timestamp, BL blob sub_type text)");
        tr.commit();
    }
};

TEST_F(DatabaseTest, NumbersRoundTripExactly) {
    struct Case {
        const char* column;
        Value in;
        Value out;
    };
    // The last two cases pass four decimals into a scale-3 column, and the server rounds away from
    // zero: 1.0005 is stored as 1.001 and -1.0005 as -1.001.
    const Case cases[] = {
        {"N3", dec("0.001"), dec("0.001")},
        {"N3", dec("999999999999999.999"), dec("999999999999999.999")},
        {"N3", dec("-999999999999999.999"), dec("-999999999999999.999")},
        {"N0", dec("123456789012345678"), dec("123456789012345678")},
        {"N1", dec("-0.1"), dec("-0.1")},
        {"N2", dec("2.15"), dec("2.15")},
        {"N4", dec("0.0001"), dec("0.0001")},
        {"N4", dec("12345678901234.5678"), dec("12345678901234.5678")},
        {"P", dec("999999.999"), dec("999999.999")},
        {"S", 32767, 32767},
        {"I", -2147483647 - 1, -2147483647 - 1},
        {"B", 9223372036854775807LL, 9223372036854775807LL},
        // An integer into a NUMERIC column and a longer decimal rounded by the server.
        {"N3", 7, dec("7.000")},
        {"N3", dec("1.0005"), dec("1.001")},
        {"N3", dec("-1.0005"), dec("-1.001")},
    };
    Transaction tr(db);
    // Every case hits row 1 through MATCHING (ID), so a case overwrites the row the previous case
    // wrote.
    Statement ins(tr, "update or insert into T (ID, S, I, B, N0, N1, N2, N3, N4, P) values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                      "matching (ID)");
    // Only the case's own column gets a parameter. The other eight stay default Values, which bind
    // NULL, as the NULL test shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.in.asString());
        std::vector<Value> params(9);
        const std::string cols[] = {"S", "I", "B", "N0", "N1", "N2", "N3", "N4", "P"};
        for (int i = 0; i < 9; ++i)
            if (cols[i] == c.column)
                params[i] = c.in;
        ins.executeWith(params);
        const Row row = query1(tr, "select * from T where ID = 1");
        EXPECT_EQ(row[c.column], c.out);
    }
}

TEST_F(DatabaseTest, CyrillicTextThroughUtf8ConnectionIntoWin1251Database) {
    Transaction tr(db);
    const std::string name = "Ябълка с канела „Бабина“ №1 – ёЁ";
    // The text mixes Cyrillic with typographic quotes, a numero sign, a dash and ё. The 100000
    // added letters make the blob far longer than the VARCHAR(64) column could hold.
    exec(tr, "insert into T (ID, V, C, BL) values (?, ?, ?, ?)", 1, name, "Щука", name + repeat("ж", 100000));
    tr.commit();
    const Row row = query1(tr, "select * from T");
    EXPECT_EQ(row.get<std::string>("v"), name);
    EXPECT_EQ(row.get<std::string>("C"), "Щука"); // CHAR padding is not part of the value
    EXPECT_EQ(row.get<std::string>("BL"), name + repeat("ж", 100000));
    // The server stores Windows-1251: a character it cannot hold is refused, not mangled.
    EXPECT_THROW(exec(tr, "insert into T (ID, V) values (2, ?)", "漢字"), Error);
    const Row charset = query1(tr, "select trim(rdb$character_set_name) as CS from rdb$database");
    EXPECT_EQ(charset.get<std::string>("cs"), "WIN1251");
}

TEST_F(DatabaseTest, DatesAndTimesKeepTenThousandthsOfASecond) {
    Transaction tr(db);
    // The last Time field counts ten-thousandths of a second, so 9999 is the largest fraction the
    // column keeps.
    const Timestamp ts{{2026, 2, 28}, {23, 59, 59, 9999}};
    const Date d{1900, 1, 1};
    const Time t{0, 0, 0, 1};
    exec(tr, "insert into T (ID, D, TM, TS) values (1, ?, ?, ?)", d, t, ts);
    const Row row = query1(tr, "select D, TM, TS from T");
    EXPECT_EQ(row.get<Date>("D"), d);
    EXPECT_EQ(row.get<Time>("TM"), t);
    EXPECT_EQ(row.get<Timestamp>("TS"), ts);
}

TEST_F(DatabaseTest, NullOfEveryTypeReadsAsNull) {
    Transaction tr(db);
    // One parameter per column of T, in declared order (17 in all). Only ID is set, because it is
    // NOT NULL.
    std::vector<Value> nulls(17);
    nulls[0] = 1;
    Statement ins(tr, "insert into T values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ins.executeWith(nulls);
    const Row row = query1(tr, "select * from T");
    for (const auto& name : row.names()) {
        // ID is the one column given a value, so it is skipped.
        if (name == "ID")
            continue;
        SCOPED_TRACE(name);
        EXPECT_TRUE(row.isNull(name));
        EXPECT_FALSE(row.opt<std::string>(name).has_value());
    }
    // A NULL read without asking reads as zero: the register's sums stay sound.
    EXPECT_EQ(row.get<Decimal>("N3"), Decimal());
    EXPECT_EQ(row.get<std::string>("V"), "");
    // std::optional binds NULL too.
    exec(tr, "update T set N3 = ?, V = ?", std::optional<Decimal>{}, std::optional<std::string>{"x"});
    EXPECT_TRUE(query1(tr, "select N3 from T").isNull("n3"));
}

TEST_F(DatabaseTest, PreparedOnceRunsManyTimesWithGrowingText) {
    Transaction tr(db);
    Statement ins(tr, "insert into T (ID, V) values (?, ?)");
    // Row i gets a text of i letters, so every execution binds a longer string than the one
    // before.
    for (int i = 1; i <= 50; ++i)
        ins.execute(i, std::string(static_cast<std::size_t>(i), 'a'));
    Statement sel(tr, "select ID, V from T where ID > ? order by ID");
    // IDs above 45 are 46 to 50, which gives five rows; once they are used up, fetch keeps
    // returning false.
    sel.open(45);
    int count = 0;
    while (sel.fetch()) {
        EXPECT_EQ(sel.get<std::string>("V").size(), static_cast<std::size_t>(sel.get<int>("ID")));
        ++count;
    }
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(sel.fetch());
    // Same statement, new parameters.
    sel.open(49);
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.get<int>("id"), 50);
}

// Each value lies just outside its column: 40000 is beyond SMALLINT's 32767, the N3 value has 16
// integer digits where NUMERIC(18,3) allows 15, the text is one character over 64, and "abc" is
// not an integer.
TEST_F(DatabaseTest, ValuesOutOfAColumnsRangeAreRefusedByTheServer) {
    Transaction tr(db);
    const std::pair<const char*, Value> cases[] = {
        {"insert into T (ID, S) values (1, ?)", 40000},
        // NUMERIC(9,3) is kept in 32 bits: its range ends at 2147483.647.
        {"insert into T (ID, P) values (1, ?)", dec("2147483.648")},
        {"insert into T (ID, N3) values (1, ?)", dec("9999999999999999.99")},
        {"insert into T (ID, V) values (1, ?)", std::string(65, 'x')},
        {"insert into T (ID, I) values (1, ?)", "abc"},
    };
    for (const auto& [sql, value] : cases) {
        SCOPED_TRACE(sql);
        try {
            exec(tr, sql, value);
            ADD_FAILURE() << "accepted " << value.asString();
        } catch (const Error& e) {
            EXPECT_NE(e.gdsCode(), 0);
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
    // None of the refused inserts left a row in T.
    EXPECT_FALSE(query01(tr, "select * from T"));
}

TEST_F(DatabaseTest, ProgrammingMistakesAreReportedNotCrashed) {
    Transaction tr(db);
    // The parameter count must match the placeholders exactly, too few and too many alike.
    EXPECT_THROW(exec(tr, "insert into T (ID) values (?)"), Error); // missing parameter
    EXPECT_THROW(exec(tr, "insert into T (ID) values (?)", 1, 2), Error);
    EXPECT_THROW(exec(tr, "select * from NO_SUCH_TABLE"), Error);
    exec(tr, "insert into T (ID) values (1)");
    const Row row = query1(tr, "select ID from T");
    // A column name the row lacks throws instead of reading as empty. Lookups ignore case
    // elsewhere, for example "v" and "cs".
    EXPECT_THROW(row.get<int>("NOPE"), Error);
    // query1 needs exactly one row, so zero rows throws; query01 allows none but throws on two.
    EXPECT_THROW(query1(tr, "select ID from T where ID = 2"), Error);
    exec(tr, "insert into T (ID) values (2)");
    EXPECT_THROW(query01(tr, "select ID from T"), Error);
    Statement sel(tr, "select ID from T");
    // A statement that was prepared but never opened has no current row to give.
    EXPECT_THROW(sel.row(), Error);
}

TEST_F(DatabaseTest, GeneratorsAndProcedures) {
    Transaction tr(db);
    exec(tr, "create generator DOC_GEN");
    exec(tr, "create procedure DOUBLE_IT (X integer) returns (Y integer) as begin y = x * 2; end");
    exec(tr, "create procedure COUNT_TO (N integer) returns (K integer) as "
             "begin k = 1; while (k <= n) do begin suspend; k = k + 1; end end");
    tr.commit();

    EXPECT_EQ(nextValue(tr, "DOC_GEN"), 1);
    // The step is added to the current value: 1 plus 10 gives 11. Generator names ignore case.
    EXPECT_EQ(nextValue(tr, "doc_gen", 10), 11);
    EXPECT_EQ(currentValue(tr, "DOC_GEN"), 11);
    EXPECT_TRUE(generatorExists(tr, "Doc_Gen"));
    // A name that is not a generator is never pasted into the statement.
    EXPECT_FALSE(generatorExists(tr, "DOC_GEN, 1) from rdb$database; --"));
    EXPECT_THROW(nextValue(tr, "DOC_GEN, 1000) as V from rdb$database --"), Error);
    EXPECT_EQ(currentValue(tr, "DOC_GEN"), 11);

    EXPECT_EQ(query1(tr, "execute procedure DOUBLE_IT ?", 21).get<int>("Y"), 42);
    Statement sel(tr, "select K from COUNT_TO(?)");
    sel.open(3);
    int sum = 0;
    // COUNT_TO(3) suspends once for each of 1, 2 and 3, so the sum is 6.
    while (sel.fetch())
        sum += sel.get<int>("k");
    EXPECT_EQ(sum, 6);
}

TEST(DatabaseOpen, MissingPathAndNonDatabaseFileGiveClearMessages) {
    test::TempDir dir;
    ConnectionSettings s;
    // The missing part is the folder, so the message must still name the file.
    s.database = dir.file("missing/nowhere.fdb");
    try {
        Database::attach(s);
        FAIL() << "attached to a missing file";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere.fdb"), std::string::npos) << e.what();
    }
    const std::string junk = dir.file("junk.fdb");
    // The 20000 bytes of text are there to be rejected; the size check below shows that attaching
    // did not write to the file.
    std::ofstream(junk) << std::string(20000, 'x');
    try {
        Database::attach(ConnectionSettings{junk});
        FAIL() << "attached to a text file";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("not a valid database"), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::filesystem::file_size(junk), 20000u); // and left it alone
}

TEST(DatabaseLocation, NamesSplitIntoServerAndFile) {
    struct Case {
        const char* name;
        const char* host;
        const char* port;
        const char* path;
        const char* services;
    };
    // A name with no colon is a local path with an empty host and port. "host/port:path" splits at
    // the slash and the colon, and serviceManager keeps the host and port prefix in front of
    // service_mgr.
    const Case cases[] = {
        {"/var/lib/velmora/bar.fdb", "", "", "/var/lib/velmora/bar.fdb", "service_mgr"},
        {"bar.fdb", "", "", "bar.fdb", "service_mgr"},
        {"server:/data/bar.fdb", "server", "", "/data/bar.fdb", "server:service_mgr"},
        {"10.0.0.5/3051:/data/bar.fdb", "10.0.0.5", "3051", "/data/bar.fdb", "10.0.0.5/3051:service_mgr"},
    };
    for (const Case& c : cases) {
        const auto loc = DatabaseLocation::parse(c.name);
        EXPECT_EQ(loc.host, c.host) << c.name;
        EXPECT_EQ(loc.port, c.port) << c.name;
        EXPECT_EQ(loc.path, c.path) << c.name;
        EXPECT_EQ(loc.serviceManager(), c.services) << c.name;
    }
}

} // namespace
