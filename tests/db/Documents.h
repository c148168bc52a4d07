/*
 * Test helpers that write stock goods, recipes, vendors, deliveries, sales invoices and register
 * bills straight into the database tables, then change document status afterwards. Every helper
 * runs plain SQL through the caller's Transaction, so nothing is committed here. Document helpers
 * compute each line sum as quantity times price rounded to 3 places and add those sums into the
 * header total. Stock rows must be inserted before recipes or documents that name them, because
 * addRecipe reads TBL_STOKI to mark nested recipes.
 */
#pragma once

// Writes documents and bills the way the programs do, for the tests of the server-side books.
#include <optional>
#include <string>
#include <vector>

#include "db/Statement.h"
#include "db/Transaction.h"

namespace velmora::test {

using common::Decimal;
using db::Date;
using db::Time;
using db::Transaction;

// Lets tests write amounts as strings, parsed by Decimal::fromString.
inline Decimal dec(const char* text) { return Decimal::fromString(text); }

// A number written as text in a test ("2.50") or computed.
struct Num {
    Decimal value;
    Num(const char* text) : value(dec(text)) {}
    Num(const Decimal& d) : value(d) {}
};

struct StockRow {
    Decimal quan, dquan, squan, rquan, scrquan, avrPrice, dostPr;
    std::optional<Date> dostDate, sellDate;
};

// Reads one TBL_STOKI row by id and recipe flag, where 0 selects goods rows from addGoods and 1
// recipe rows from addRecipe; the two dates are optional because those columns may be null.
inline StockRow stock(Transaction& tr, int id, int recipe = 0) {
    const auto r = db::query1(tr, "select * from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = ?", id, recipe);
    return {r.get<Decimal>("FLD_QUAN"),      r.get<Decimal>("FLD_DQUAN"),  r.get<Decimal>("FLD_SQUAN"),
            r.get<Decimal>("FLD_RQUAN"),     r.get<Decimal>("FLD_SCRQUAN"), r.get<Decimal>("FLD_AVR_PRICE"),
            r.get<Decimal>("FLD_DOST_PR"),   r.opt<Date>("FLD_DOST_DATE"), r.opt<Date>("FLD_SELL_DATE")};
}

// Inserts a goods row with FLD_RECIPE 0 and a PLU of 100000 plus id, so id 7 gets PLU "100007" and
// name "Стока 7"; the opening quantity, sum and delivery price default to zero.
inline void addGoods(Transaction& tr, int id, const char* bquan = "0", const char* bsuma = "0",
                     const char* dostPr = "0") {
    db::exec(tr,
             "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_BQUAN, FLD_BSUMA, FLD_DOST_PR) "
             "values (?, 0, ?, ?, ?, ?, ?)",
             id, std::to_string(100000 + id), "Стока " + std::to_string(id), dec(bquan), dec(bsuma), dec(dostPr));
}

struct Component {
    int stockId;
    const char* gross;
};

// A component's FLD_RECIPE is 1 only if a recipe row with its id already exists when this runs, so
// inner recipes must be added before the recipes that use them.
inline void addRecipe(Transaction& tr, int id, const char* base, const std::vector<Component>& parts) {
    db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_BASE) values (?, 1, ?, ?, ?)", id,
             std::to_string(100000 + id), "Рецепта " + std::to_string(id), dec(base));
    for (const auto& p : parts)
        db::exec(tr, "insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_QUAN, FLD_RECIPE) values (?, ?, ?, ?)",
                 id, p.stockId, dec(p.gross),
                 db::query01(tr, "select 1 from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 1", p.stockId) ? 1 : 0);
}

// Vendors are stored as contractors of type 0.
inline void addVendor(Transaction& tr, int id, const std::string& vatnum) {
    db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (?, ?, ?, 0)", id,
             "Доставчик " + std::to_string(id), vatnum);
}

struct Line {
    int stockId;
    Num quan;
    Num price; // unit price: the delivery price of a delivery line, the sale price otherwise
    // Zero means the document helper numbers the line from its own counter.
    int recId = 0;
};

// A posted delivery: header then lines, as the delivery dialog saves it.
inline void postDelivery(Transaction& tr, int count, int vendor, const std::vector<Line>& lines, Date date,
                         Time time, int kind = 2) {
    // Two units at 1.25 give a line sum of 2.500, and the header total is the sum of these rounded
    // line sums.
    Decimal total;
    for (const auto& l : lines)
        total += (l.quan.value * l.price.value).rounded(3);
    // The document number equals count, VAT is 0 so FLD_SUMA and FLD_TOTAL hold the same total,
    // and the delivery is stored posted (status 0) and unpaid.
    db::exec(tr,
             "insert into TBL_IN (FLD_COUNT, FLD_DOC_NUM, FLD_STATUS, FLD_DOST, FLD_TYPE, FLD_PAY_TYPE, FLD_PAYED, "
             "FLD_DATA, FLD_TIME, FLD_SUMA, FLD_VAT, FLD_TOTAL) values (?, ?, 0, ?, ?, 2, 0, ?, ?, ?, 0, ?)",
             count, count, vendor, kind, date, time, total, total);
    // The counter advances only for lines without their own recId, so recIds {0, 5, 0} become 1,
    // 5, 2.
    int rec = 1;
    // Each line is one packet whose packet quantity equals the quantity, and the unit price is
    // stored both as FLD_PRICE and FLD_DOST_PR.
    for (const auto& l : lines)
        db::exec(tr,
                 "insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, "
                 "FLD_DATA, FLD_TIME, FLD_DOST, FLD_PAC_QUAN, FLD_PACKET, FLD_QUAN, FLD_PRICE, FLD_SUMA, FLD_DOST_PR) "
                 "values (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)",
                 count, kind, l.recId ? l.recId : rec++, l.stockId, count, date, time, vendor, l.quan.value,
                 l.quan.value, l.price.value, (l.quan.value * l.price.value).rounded(3), l.price.value);
}

// Annulling a delivery sets the header and every line to 1; posting again sets them back to 0.
inline void setDeliveryStatus(Transaction& tr, int count, int status, int kind = 2) {
    // Both tables are matched by count and kind, so a delivery posted with a non-default kind must
    // be updated with the same kind.
    db::exec(tr, "update TBL_IN set FLD_STATUS = ? where FLD_COUNT = ? and FLD_TYPE = ?", status, count, kind);
    db::exec(tr, "update TBL_INITEMS set FLD_STATUS = ? where FLD_COUNT = ? and FLD_TYPE = ?", status, count, kind);
}

inline void postSale(Transaction& tr, int count, int client, const std::vector<Line>& lines, Date date, Time time,
                     int kind = 3) {
    // Totals are built the same way as in postDelivery, with no VAT column in the header.
    Decimal total;
    for (const auto& l : lines)
        total += (l.quan.value * l.price.value).rounded(3);
    db::exec(tr,
             "insert into TBL_SELL (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_PAY_TYPE, FLD_PAYED, FLD_CLIENT, FLD_DATA, "
             "FLD_TIME, FLD_SUMA, FLD_TOTAL) values (?, 0, ?, 2, 0, ?, ?, ?, ?, ?)",
             count, kind, client, date, time, total, total);
    int rec = 1;
    for (const auto& l : lines)
        db::exec(tr,
                 "insert into TBL_SELLITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_DATA, FLD_TIME, "
                 "FLD_CLIENT, FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_SUMA) values (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 count, kind, l.recId ? l.recId : rec++, date, time, client, l.stockId, l.quan.value, l.price.value,
                 (l.quan.value * l.price.value).rounded(3));
}

// A sales invoice is annulled by its header alone; its lines keep status 0.
inline void setSaleStatus(Transaction& tr, int count, int status, Date date, int kind = 3) {
    // The date is part of the match, so it must equal the date the sale was posted with.
    db::exec(tr, "update TBL_SELL set FLD_STATUS = ? where FLD_COUNT = ? and FLD_TYPE = ? and FLD_DATA = ?", status,
             count, kind, date);
}

using BillLine = Line;

// A closed bill as the register writes it: lines, then the header.
inline void storeBill(Transaction& tr, int bon, int period, int user, const std::vector<BillLine>& lines, Date date,
                      Time time, Num service = "0") {
    Decimal total;
    // One timestamp goes into FLD_DATETIME on every line and on the header.
    const db::Timestamp moment{date, time};
    for (const auto& l : lines) {
        const Decimal lineTotal = (l.quan.value * l.price.value).rounded(3);
        total += lineTotal;
        db::exec(tr,
                 "insert into TBL_BONITEMS (FLD_BON, FLD_CLEAR, FLD_ECR_NUM, FLD_USER, FLD_DATA, FLD_TIME, "
                 "FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_TOTAL, FLD_DATETIME) values (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
                 bon, period, user, date, time, l.stockId, l.quan.value, l.price.value, lineTotal, moment);
    }
    // FLD_SUMA2, FLD_ENTERED and FLD_TOTAL all take the line total; the bill is fiscal, not an
    // invoice, and FLD_USE_SERVICE is 1 only when the service amount is nonzero, which is not
    // added to the total.
    db::exec(tr,
             "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_DATA, FLD_TIME, FLD_ECR_NUM, FLD_USER, FLD_SUMA2, "
             "FLD_ENTERED, FLD_INVOICE, FLD_FISCAL, FLD_TOTAL, FLD_DATETIME, FLD_USE_SERVICE, FLD_SERVICE) "
             "values (?, ?, ?, ?, 1, ?, ?, ?, 0, 1, ?, ?, ?, ?)",
             bon, period, date, time, user, total, total, total, moment, service.value.isZero() ? 0 : 1, service.value);
}

// Finds the bill by number and date, since both are used to match it.
inline void setBillStatus(Transaction& tr, int bon, Date date, int status) {
    db::exec(tr, "update TBL_BON set FLD_STATUS = ? where FLD_BON = ? and FLD_DATA = ?", status, bon, date);
}

} // namespace velmora::test
