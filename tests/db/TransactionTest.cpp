#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::db;
using namespace std::chrono_literals;

namespace {

class TransactionTest : public ::testing::Test {
protected:
    test::TestDatabase file{test::TestDatabase::Content::Empty};
    Database desk1 = file.connect();
    Database desk2 = file.connect();

    void SetUp() override {
        Transaction tr(desk1);
        exec(tr, "create table T (ID integer not null primary key, Q integer)");
        tr.commitRetaining();
        exec(tr, "insert into T values (1, 10)");
        tr.commit();
    }
    static int q(Transaction& tr) { return query1(tr, "select Q from T where ID = 1").get<int>("Q"); }
};

TEST_F(TransactionTest, MainTransactionSeesAnotherConnectionsCommit) {
    Transaction reader(desk1);
    EXPECT_EQ(q(reader), 10);
    Transaction writer(desk2);
    exec(writer, "update T set Q = 11 where ID = 1");
    EXPECT_EQ(q(reader), 10); // not before the commit
    writer.commit();
    EXPECT_EQ(q(reader), 11); // read committed: at once, in the same transaction
}

TEST_F(TransactionTest, LookUpNeverWaitsWhileMainWaitsForTheLock) {
    Transaction holder(desk1);
    exec(holder, "update T set Q = 20 where ID = 1");

    // The look-up reads the last committed version at once and cannot write or lock.
    Transaction lookUp(desk2, TransactionKind::LookUp);
    EXPECT_EQ(q(lookUp), 10);
    try {
        exec(lookUp, "update T set Q = 30 where ID = 1");
        FAIL() << "a look-up transaction wrote";
    } catch (const Error& e) {
        EXPECT_FALSE(e.isRetryable()) << e.what();
    }

    // The main transaction of the other desk waits for the lock holder ...
    std::atomic<bool> done{false};
    auto waiter = std::async(std::launch::async, [&] {
        Database desk3 = file.connect();
        Transaction main(desk3);
        exec(main, "update T set Q = Q + 1 where ID = 1");
        done = true;
        main.commit();
    });
    ASSERT_TRUE(test::waitForRunningStatement(file.settings(), "update T set Q = Q + 1"));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done) << "the main transaction did not wait for the lock";
    // ... and goes on once the holder rolls back.
    holder.rollback();
    waiter.get();
    EXPECT_TRUE(done);
    Transaction check(desk1, TransactionKind::LookUp);
    EXPECT_EQ(q(check), 11);
}

TEST_F(TransactionTest, UpdateConflictIsRecognisedByItsCode) {
    Transaction first(desk1);
    exec(first, "update T set Q = 20 where ID = 1");
    auto second = std::async(std::launch::async, [&]() -> std::optional<Error> {
        Transaction tr(desk2);
        try {
            exec(tr, "update T set Q = 30 where ID = 1");
        } catch (const Error& e) {
            return e;
        }
        return std::nullopt;
    });
    ASSERT_TRUE(test::waitForRunningStatement(file.settings(), "update T set Q = 30"));
    first.commit(); // the waiting writer now meets a row changed under it
    const auto error = second.get();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->gdsCode(), Error::UpdateConflictCode);
    EXPECT_EQ(error->kind(), Error::Kind::UpdateConflict);
    EXPECT_TRUE(error->isRetryable());
}

TEST_F(TransactionTest, RetainingKeepsTheTransactionUsable) {
    Transaction tr(desk1);
    Statement upd(tr, "update T set Q = Q + 1 where ID = 1");
    upd.execute();
    tr.commitRetaining();
    EXPECT_TRUE(tr.isActive());
    Transaction other(desk2, TransactionKind::LookUp);
    EXPECT_EQ(q(other), 11); // committed for everyone

    upd.execute(); // the same prepared statement, the same transaction
    tr.rollbackRetaining();
    EXPECT_TRUE(tr.isActive());
    EXPECT_EQ(q(tr), 11);

    upd.execute();
    tr.commit();
    EXPECT_FALSE(tr.isActive());
    EXPECT_EQ(q(tr), 12); // first use after commit starts it again
}

TEST_F(TransactionTest, DestroyedWhileActiveRollsBack) {
    {
        Transaction tr(desk1);
        exec(tr, "update T set Q = 99 where ID = 1");
    }
    Transaction check(desk2);
    EXPECT_EQ(q(check), 10);
}

TEST_F(TransactionTest, TwoProcessesShareOneEmbeddedFile) {
    // While this process holds the file, another program opens it too.
    Transaction tr(desk1);
    exec(tr, "update T set Q = 42 where ID = 1");
    tr.commit();
    const std::string cmd = std::string(VELMORA_DB_TOOL) + " status '" + file.path() + "' > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // 4: it read the database and found no schema scripts applied to this bare file.
    EXPECT_EQ(WEXITSTATUS(rc), 4);
}

} // namespace
