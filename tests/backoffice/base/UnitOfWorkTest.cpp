/*
 * Runs UnitOfWork::write on a transaction the fixture keeps open. A change is committed and seen
 * by another connection, and an exception undoes every statement of the change while the
 * transaction stays usable. An update conflict with another connection becomes a SaveConflict
 * carrying the given message, and UnitOfWork::retrying runs its statement again on the newer row.
 * unitsSeenElsewhere reads the units through a second connection, so each check sees only what was
 * committed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <stdexcept>
#include <string>

#include "backoffice/base/core/UnitOfWork.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using velmora::backoffice::SaveConflict;
using velmora::backoffice::SaveRefused;
using velmora::backoffice::UnitOfWork;
using velmora::test::TestDatabase;

namespace {

class UnitOfWorkTest : public ::testing::Test {
protected:
    // Unit 901 is committed, so other connections can see it, and its key is taken for the
    // database-error case.
    void SetUp() override {
        db::exec(tr, "insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME) values (901, 'килограм', 'кг')");
        tr.commitRetaining();
    }

    // What another program sees of the units, committed.
    std::string unitsSeenElsewhere() {
        // Opens a fresh connection and transaction on each call. It lists the units above 900 in
        // id order, each followed by ';', e.g. "кг;бр;".
        db::Database other = file.connect();
        db::Transaction otherTr(other);
        std::string names;
        db::Statement list(otherTr, "select FLD_SNAME from TBL_MERKI where FLD_ID > 900 order by FLD_ID");
        list.open();
        while (list.fetch())
            names += list.get<std::string>("FLD_SNAME") + ";";
        return names;
    }

    void addUnit(int id, const char* name) {
        db::exec(tr, "insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME) values (?, ?, ?)", id, name, name);
    }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    UnitOfWork work{tr};
};

} // namespace

TEST_F(UnitOfWorkTest, AChangeIsCommittedAndTheTransactionStaysOpenForTheNext) {
    // write returns what the lambda returns.
    const int id = work.write([&] {
        addUnit(902, "бр");
        return 902;
    });
    EXPECT_EQ(id, 902);
    EXPECT_EQ(unitsSeenElsewhere(), "кг;бр;");
    // Without an open transaction the second write would have nothing to run on.
    ASSERT_TRUE(tr.isActive());
    work.write([&] { addUnit(903, "л"); });
    EXPECT_EQ(unitsSeenElsewhere(), "кг;бр;л;");
}

TEST_F(UnitOfWorkTest, AnExceptionUndoesEveryStatementOfTheChangeAndGoesOn) {
    const struct {
        const char* what;
        std::function<void()> fail;
    } cases[] = {
        {"a refusal", [] { throw SaveRefused("не"); }},
        {"a database error", [&] { addUnit(901, "пак"); }}, // the key is taken
        {"anything else", [] { throw std::logic_error("грешка"); }},
    };
    // Each case inserts 905 and renames 901 before failing. "кг;" shows that both the insert and
    // the update were undone.
    for (const auto& c : cases) {
        EXPECT_ANY_THROW(work.write([&] {
            addUnit(905, "м");
            db::exec(tr, "update TBL_MERKI set FLD_SNAME = 'KG' where FLD_ID = 901");
            c.fail();
        })) << c.what;
        EXPECT_EQ(unitsSeenElsewhere(), "кг;") << c.what;
        // nothing of it is left pending in the program's own transaction either
        EXPECT_FALSE(db::query01(tr, "select FLD_ID from TBL_MERKI where FLD_ID = 905")) << c.what;
        EXPECT_TRUE(tr.isActive()) << c.what;
    }
    // A refusal comes out of write as SaveRefused itself.
    EXPECT_THROW(work.write([] { throw SaveRefused("не"); }), SaveRefused);
}

// Another program (a desk's sale) holds the unit's row, uncommitted, while this one writes it; the other
// commits while this statement waits, which then meets a newer version of the row.
TEST_F(UnitOfWorkTest, AnUpdateConflictWithAnotherConnectionIsASaveConflictAndNothingOfTheChangeStays) {
    db::Database other = file.connect();
    db::Transaction otherTr(other);
    // The other connection's uncommitted update holds row 901, so this program's update of it has
    // to wait.
    db::exec(otherTr, "update TBL_MERKI set FLD_SNAME = 'KG' where FLD_ID = 901");
    auto saving = std::async(std::launch::async, [&]() -> std::string {
        try {
            work.write(
                [&] {
                    addUnit(906, "т");
                    db::exec(tr, "update TBL_MERKI set FLD_NAME = 'кило' where FLD_ID = 901");
                },
                "Мярката е променена.");
        } catch (const SaveConflict& e) {
            return e.what();
        }
        return "no conflict";
    });
    // Commits only once the update is waiting. Committed earlier, the other change would already
    // be there, and no conflict would arise.
    ASSERT_TRUE(test::waitForRunningStatement(file.settings(), "update TBL_MERKI set FLD_NAME = 'кило'"));
    otherTr.commit();
    // The message given as write's second argument becomes the conflict's what().
    EXPECT_EQ(saving.get(), "Мярката е променена.");
    // The other program's 'KG' stays, and unit 906 is gone.
    EXPECT_EQ(unitsSeenElsewhere(), "KG;");
    EXPECT_TRUE(tr.isActive());
}

TEST_F(UnitOfWorkTest, RetryingRunsAStatementAgainOnTheNewerRowAndKeepsTheOthersChange) {
    db::Database other = file.connect();
    db::Transaction otherTr(other);
    db::exec(otherTr, "update TBL_MERKI set FLD_SNAME = FLD_SNAME || '1' where FLD_ID = 901");
    int attempts = 0;
    auto saving = std::async(std::launch::async, [&] {
        work.write([&] {
            UnitOfWork::retrying([&] {
                ++attempts;
                db::exec(tr, "update TBL_MERKI set FLD_SNAME = FLD_SNAME || '2' where FLD_ID = 901");
            });
        });
    });
    ASSERT_TRUE(
        test::waitForRunningStatement(file.settings(), "update TBL_MERKI set FLD_SNAME = FLD_SNAME || '2'"));
    otherTr.commit();
    ASSERT_NO_THROW(saving.get());
    // The first attempt meets the conflict and the second runs on the committed row, so "кг" plus
    // "1" plus "2" gives "кг12;".
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(unitsSeenElsewhere(), "кг12;");
}
