/*
 * Gives each bill test its own database with users, two goods and four stored bills, committed
 * once in SetUp while tr stays open, so every test reads and changes that data through tr. The
 * helpers read it back: turnover takes a user's FLD_SUMA from the TBL_OTCHET row where FLD_CLEAR
 * is 1, numbers runs a ListQuery and collects one integer column in fetch order, and chosen builds
 * a ChosenBill for a bill number on BillDay at a given time.
 */
#pragma once

// A database with a cash user's bills of one day (10:00:00, 11:59:59, 12:00:30) and a waiter's, a manager
// who may change bills and a clerk who may only open them.
#include <gtest/gtest.h>

#include "backoffice/base/core/UserRights.h"
#include "backoffice/documents/core/BillList.h"
#include "backoffice/documents/core/BillStore.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

namespace velmora::test {

using backoffice::UserRights;
using backoffice::documents::ChosenBill;
using backoffice::documents::ListQuery;

inline const Date BillDay{2026, 3, 2};
inline Time At(int h, int m, int s) {
    return Time{h, m, s, 0};
}

inline constexpr int Cashier = 1, Waiter = 2, Manager = 5, Clerk = 6;

class BillFixture : public ::testing::Test {
protected:
    // Declared before db and tr, which are built from it in member order; moving these three apart
    // would connect or begin on an object not yet constructed.
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr{db};

    void SetUp() override {
        UserRights mayChange;
        // Index 3 on top of index 0 is all that separates the manager from the clerk; the annul
        // tests refuse the clerk with BillVoidNotAllowed.
        mayChange.set(UserRights::Bills, 0, true);
        mayChange.set(UserRights::Bills, 3, true);
        UserRights mayOpen;
        mayOpen.set(UserRights::Bills, 0, true);
        db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_SNAME, FLD_TYPE) values (?, 'КАСА', 1)", Cashier);
        db::exec(tr, "insert into TBL_USERS (FLD_ID, FLD_SNAME, FLD_TYPE) values (?, 'СЕРВ', 2)", Waiter);
        db::exec(tr,
                 "insert into TBL_USERS (FLD_ID, FLD_SNAME, FLD_TYPE, FLD_RIGHTS) values (?, 'УПР', 0, ?)",
                 Manager, mayChange.encode());
        db::exec(tr,
                 "insert into TBL_USERS (FLD_ID, FLD_SNAME, FLD_TYPE, FLD_RIGHTS) values (?, 'ДОК', 0, ?)",
                 Clerk, mayOpen.encode());
        addGoods(tr, 10, "20", "40");
        addGoods(tr, 11, "20", "40");
        // Only item 11 is in group 4, which the group filter in the list tests picks up.
        db::exec(tr, "update TBL_STOKI set FLD_GROUP = 4 where FLD_ID = 11");
        // The stock tests start from 17 for item 10 (20 less 2 and 1 on bills 1 and 2) and from 14
        // for item 11 (20 less 4, 1 and 1); bill 2 totals 1×1.30 + 4×2 = 9.30.
        storeBill(tr, 1, 1, Cashier, {{10, "2", "1.00"}}, BillDay, At(10, 0, 0));
        storeBill(tr, 2, 1, Cashier, {{10, "1", "1.30"}, {11, "4", "2"}}, BillDay, At(11, 59, 59));
        storeBill(tr, 3, 1, Cashier, {{11, "1", "2"}}, BillDay, At(12, 0, 30));
        storeBill(tr, 4, 1, Waiter, {{11, "1", "3"}}, BillDay, At(11, 0, 0));
        // Bill 2 alone gets a serial, header and items alike, so reading it needs 'AB12' in the
        // key while the others are read with an empty one.
        db::exec(tr, "update TBL_BON set FLD_ECR_SNUM = 'AB12' where FLD_BON = 2");
        db::exec(tr, "update TBL_BONITEMS set FLD_ECR_SNUM = 'AB12' where FLD_BON = 2");
        tr.commitRetaining();
    }

    Decimal turnover(int user) {
        return db::query1(tr, "select FLD_SUMA from TBL_OTCHET where FLD_CLEAR = 1 and FLD_USER = ?", user)
            .get<Decimal>("FLD_SUMA");
    }
    std::vector<int> numbers(const ListQuery& q, const char* column = "FLD_BON") {
        db::Statement st(tr, q.select);
        st.openWith(q.params);
        std::vector<int> found;
        while (st.fetch())
            found.push_back(st.get<int>(column));
        return found;
    }
    ChosenBill chosen(int bon, const Time& time) {
        return {1, bon, 1, common::Timestamp{BillDay, time}, BillDay, time, {}, {}};
    }
};

} // namespace velmora::test
