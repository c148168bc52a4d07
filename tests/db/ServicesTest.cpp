/*
 * Checks the engine's backup and restore services. A 200-row table is written and backed up to a
 * file, then restored into a second database file, and both databases are read back in ID order
 * and compared as text. Each service run returns its verbose report line by line through a
 * callback. The test also checks that backing up a missing database and restoring over an existing
 * file both throw Error.
 */
#include <gtest/gtest.h>

#include "db/Services.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::db;

namespace {

// Reads every row in a look-up transaction and joins the three columns with '|', so two databases
// compare as plain vectors of strings. Ordering by ID keeps the comparison independent of storage
// order.
std::vector<std::string> dump(Database& db) {
    Transaction tr(db, TransactionKind::LookUp);
    Statement st(tr, "select ID, NAME, PRICE from T order by ID");
    st.open();
    std::vector<std::string> rows;
    while (st.fetch())
        rows.push_back(st.row()[0].asString() + "|" + st.row()[1].asString() + "|" + st.row()[2].asString());
    return rows;
}

TEST(Services, BackupThenRestoreGivesTheSameRows) {
    test::TestDatabase file(test::TestDatabase::Content::Empty);
    {
        Database db = file.connect();
        Transaction tr(db);
        exec(tr, "create table T (ID integer not null primary key, NAME varchar(40), PRICE numeric(18,3))");
        // Commits the table definition but keeps the transaction open, so the insert prepared next
        // in the same transaction can refer to T.
        tr.commitRetaining();
        Statement ins(tr, "insert into T values (?, ?, ?)");
        // Prices are built from units at scale 3, so row 1 gets 1.005 and row 200 gets 201.000.
        for (int i = 1; i <= 200; ++i)
            ins.execute(i, "Кафе №" + std::to_string(i), common::Decimal::fromUnits(i * 1005, 3));
        tr.commit();
    }
    Database original = file.connect();
    const auto before = dump(original);

    test::TempDir dir;
    std::vector<std::string> lines;
    Services(file.settings()).backup(dir.file("bar.fbk"), [&](const std::string& l) { lines.push_back(l); });
    EXPECT_GT(lines.size(), 5u); // the engine's verbose report, line by line

    ConnectionSettings target = file.settings();
    target.database = dir.file("restored.fdb");
    lines.clear();
    // The false argument means no replace, which works here because restored.fdb does not exist
    // yet; the second call below meets the file this call created.
    Services(target).restore(dir.file("bar.fbk"), false, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_GT(lines.size(), 5u);
    Database restored = Database::attach(target);
    EXPECT_EQ(dump(restored), before);
    EXPECT_EQ(before.size(), 200u);

    // Restoring over an existing file without asking to replace it is refused.
    EXPECT_THROW(Services(target).restore(dir.file("bar.fbk"), false), Error);
}

TEST(Services, BackupOfAMissingDatabaseFails) {
    test::TempDir dir;
    ConnectionSettings s;
    s.database = dir.file("missing.fdb");
    // Only the database path is set, and that path was never created, so the backup fails before
    // writing anything.
    EXPECT_THROW(Services(s).backup(dir.file("x.fbk")), Error);
}

} // namespace
