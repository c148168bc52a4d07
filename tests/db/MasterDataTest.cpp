/*
 * Checks rules the database itself keeps for master data. Rows inserted with id zero or NULL get
 * ids of their own. A table and guest may have only one open order, and this holds across two
 * connections. The look-up statements the programs run must use indexes. Each test starts from a
 * fresh test database and works in the fixture's one transaction. The concurrency test commits
 * that transaction first and opens a second connection.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "db/Schema.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using db::Error;
using db::exec;
using db::query1;
using db::Statement;

namespace {

// Members are built in declaration order: the file, then the connection, then a transaction on it.
// They are destroyed in reverse, so the transaction ends before its connection.
class MasterDataTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr{db};
};

TEST_F(MasterDataTest, RowsInsertedWithIdZeroGetIdsOfTheirOwn) {
    // Pairs an insert taking the id as its one parameter with the table to read back.
    struct Case {
        const char* insert;
        const char* table;
    };
    const Case cases[] = {
        {"insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM) values (?, 'Доставчик', '123')", "TBL_CONTR"},
        {"insert into TBL_DESCRIPT (FLD_ID, FLD_NAME) values (?, 'Описание')", "TBL_DESCRIPT"},
        {"insert into TBL_GROUP (FLD_ID, FLD_NAME) values (?, 'ГРУПА')", "TBL_GROUP"},
        {"insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (?, 'Марка')", "TBL_TRMARK"},
        {"insert into TBL_MERKI (FLD_ID, FLD_NAME) values (?, 'кг')", "TBL_MERKI"},
        {"insert into TBL_PACK (FLD_ID, FLD_NAME) values (?, 'Каса')", "TBL_PACK"},
        {"insert into TBL_DOCS (FLD_ID, FLD_NAME) values (?, 'Доставка')", "TBL_DOCS"},
        {"insert into TBL_DISCOUNTS (FLD_ID, FLD_SUMA) values (?, 100)", "TBL_DISCOUNTS"},
        {"insert into TBL_REPORTS (FLD_ID, FLD_NAME) values (?, 'Справка')", "TBL_REPORTS"},
        {"insert into TBL_MENU (FLD_ID, FLD_NAME) values (?, 'Меню')", "TBL_MENU"},
        {"insert into TBL_MGROUP (FLD_ID, FLD_NAME) values (?, 'Салати')", "TBL_MGROUP"},
        {"insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_TYPE) values (?, 'Иван', 1)", "TBL_USERS"},
        {"insert into TBL_STANDS (FLD_ID, FLD_NAME) values (?, 'Кухня')", "TBL_STANDS"},
    };
    // Each table gets one row with id 0 and one with NULL. Both must end as ids 1 and 2, so the
    // database numbers rows from 1 in either case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        exec(tr, c.insert, 0);
        exec(tr, c.insert, db::Value()); // NULL too
        // Ordering by id lets the result be compared with {1, 2} as a whole.
        Statement ids(tr, std::string("select FLD_ID from ") + c.table + " order by FLD_ID");
        ids.open();
        std::vector<int> got;
        while (ids.fetch())
            got.push_back(ids.get<int>("FLD_ID"));
        EXPECT_EQ(got, (std::vector<int>{1, 2}));
    }
    // Stands run on without gaps; menu lines count within their menu.
    exec(tr, "insert into TBL_STANDS (FLD_ID, FLD_NAME) values (0, 'Бар')");
    // The loop stored stands 1 and 2, so the next one with id 0 must become 3.
    EXPECT_EQ(query1(tr, "select max(FLD_ID) as M from TBL_STANDS").get<int>("M"), 3);
    exec(tr, "insert into TBL_MENU (FLD_ID, FLD_NAME) values (0, 'Лятно')");
    addGoods(tr, 10);
    // Menus 1 and 2 came from the loop and this insert makes menu 3. Menu 1 gets two lines,
    // numbered 1 and 2. Menu 3 gets one, numbered 1 again, because line ids restart in each menu.
    for (int menu : {1, 1, 3})
        exec(tr, "insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_STOCK_ID, FLD_PLU) values (?, 0, 10, '0001')",
             menu);
    EXPECT_EQ(query1(tr, "select max(FLD_ID) as M from TBL_MENU_ITEMS where FLD_MENU_ID = 1").get<int>("M"), 2);
    EXPECT_EQ(query1(tr, "select FLD_ID from TBL_MENU_ITEMS where FLD_MENU_ID = 3").get<int>("FLD_ID"), 1);
}

// A second open order for the same table and guest is refused with a message naming both. Another
// guest at the same table, or a closed order, does not count.
TEST_F(MasterDataTest, OneOpenOrderPerTableAndGuest) {
    const char* open = "insert into TBL_RORDER (FLD_ID, FLD_TABLE, FLD_CLIENT, FLD_CLOSED) values (?, ?, ?, 0)";
    exec(tr, open, 1, 5, 1);
    exec(tr, open, 2, 5, 2); // another guest at the same table
    try {
        exec(tr, open, 3, 5, 1);
        FAIL() << "a second open order for table 5, guest 1";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Маса 5, клиент 1 вече има отворена поръчка."), std::string::npos)
            << e.what();
    }
    exec(tr, "update TBL_RORDER set FLD_CLOSED = 1 where FLD_ID = 1");
    exec(tr, open, 3, 5, 1); // closed orders do not count
    // Reopening order 1 would make two open orders for table 5, guest 1, beside order 3, so the
    // rule must also hold on update.
    EXPECT_THROW(exec(tr, "update TBL_RORDER set FLD_CLOSED = 0 where FLD_ID = 1"), Error);
}

TEST_F(MasterDataTest, TwoDesksOpeningTheSameTableAtOnce) {
    // Commits the fixture's still empty transaction; the rest of the test uses transactions of its
    // own on two connections.
    tr.commit();
    db::Database desk2 = file.connect();
    Transaction first(db);
    exec(first, "insert into TBL_RORDER (FLD_ID, FLD_TABLE, FLD_CLIENT, FLD_CLOSED) values (1, 7, 1, 0)");
    // The second desk does not see the first one's uncommitted row, yet it must not get a second
    // open order: it waits for the first desk and is refused when that one commits.
    auto second = std::async(std::launch::async, [&]() -> std::string {
        Transaction tr2(desk2);
        try {
            exec(tr2, "insert into TBL_RORDER (FLD_ID, FLD_TABLE, FLD_CLIENT, FLD_CLOSED) values (2, 7, 1, 0)");
            tr2.commit();
            return "stored";
        } catch (const Error& e) {
            return e.what();
        }
    });
    // Commits the first desk only after the second desk's insert shows as a running statement, so
    // the commit lands while that insert waits.
    ASSERT_TRUE(test::waitForRunningStatement(file.settings(), "insert into TBL_RORDER"));
    first.commit();
    // The waiting insert must be refused, with "duplicate" in its message, once the first order is
    // committed.
    EXPECT_NE(second.get().find("duplicate"), std::string::npos);
    // A fresh transaction sees both desks' committed work: exactly one open order must remain for
    // table 7.
    Transaction check(db, db::TransactionKind::LookUp);
    EXPECT_EQ(query1(check, "select count(*) as N from TBL_RORDER where FLD_TABLE = 7 and FLD_CLOSED = 0").get<int>("N"),
              1);
}

TEST_F(MasterDataTest, LookUpsUseIndexes) {
    // A restaurant's worth of items and menu lines, and statistics as velmora-db upgrade leaves them.
    exec(tr, "insert into TBL_MENU (FLD_ID, FLD_NAME) values (1, 'Меню')");
    // Three hundred items, each with a menu line under PLU 1000 + id, are enough that a full scan
    // would cost more than an index.
    for (int id = 1; id <= 300; ++id) {
        addGoods(tr, id);
        exec(tr, "insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_STOCK_ID, FLD_PLU) values (1, 0, ?, ?)", id,
             std::to_string(1000 + id));
    }
    tr.commit();
    // Statistics are refreshed after the commit so the plans below are chosen with the loaded rows
    // counted.
    db::Schema::refreshStatistics(db);
    // The statements of the programs whose cost must not grow with the table.
    const char* lookUps[] = {
        "select m.*, s.fld_max_dsc from tbl_menu_items m, tbl_stoki s where m.fld_stock_id = s.fld_id and "
        "m.fld_plu = ? and m.fld_menu_id = ?",
        "select * from tbl_rorder where fld_client = ? and fld_table = ? and fld_closed = 0",
        "select * from tbl_rorderitems where fld_client = ? and fld_table = ? and fld_id = ?",
        "SELECT * FROM TBL_BONITEMS WHERE FLD_BON = ? AND FLD_DATA = ?",
        "select * from TBL_BON where FLD_CLEAR = ?",
        "select * from TBL_BON where FLD_DATETIME >= ? and FLD_DATETIME <= ?",
        "select * from TBL_INITEMS where FLD_COUNT = ? and FLD_TYPE = ?",
        "select * from TBL_SELLITEMS where FLD_COUNT = ? and FLD_TYPE = ?",
        "select * from tbl_stoki where FLD_PLU = ?",
        "select * from TBL_PAYITEMS where fld_type = 0 and fld_doc_count = ? and fld_doc_type = ? and fld_status = 0",
        "select * from TBL_CLCARD where fld_card_num = ?",
        "select * from tbl_users where fld_sname = ? and fld_type = 1",
        "select * from TBL_OTCHET O where O.FLD_NULL = 0",
    };
    for (const char* sql : lookUps) {
        Statement st(tr, sql);
        // Preparing the statement is enough to get its plan. NATURAL in a Firebird plan means a
        // full table scan, so each statement must read through an index and never scan.
        const std::string plan = st.plan();
        EXPECT_EQ(plan.find("NATURAL"), std::string::npos) << sql << "\n" << plan;
        EXPECT_NE(plan.find("INDEX"), std::string::npos) << sql << "\n" << plan;
    }
}

} // namespace
