#pragma once

// Bills as the register stores them, for the turnover reports' tests.
#include <string>

#include "common/DateTime.h"
#include "common/Decimal.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace velmora::test {

struct ReportBill {
    common::Date day;
    common::Time time;
    int user = 1;
    const char* total = "0";
    int status = 0; // 0 counts, anything else is annulled
};

// Stores the bill with the next number; its moment is its day at its time.
inline void storeBill(db::Transaction& tr, const ReportBill& b) {
    static int number = 0;
    ++number;
    db::exec(tr,
             "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_DATA, FLD_TIME, FLD_ECR_NUM, FLD_USER, FLD_TOTAL, "
             "FLD_DATETIME, FLD_STATUS) values (?, 1, ?, ?, 1, ?, ?, ?, ?)",
             number, b.day, b.time, b.user, common::Decimal::fromString(b.total),
             common::Timestamp{b.day, b.time}, b.status);
}

} // namespace velmora::test
