/*
 * Reads and changes bills in TBL_BON and their lines in TBL_BONITEMS, all on one transaction. A
 * bill is found by one of two keys. The viewer's key is period, number, register serial and date.
 * The chooser's key is period, number, cash desk and closing moment. Each key has a header
 * condition and a lines condition, and its value list follows the placeholders' order. Every
 * update repeats the checks made on the bill as read, so a bill changed in between leaves no row
 * affected and ends in a named refusal or SaveConflict. BillChoice holds an invoice's chosen bills
 * in memory.
 */
#include "backoffice/documents/core/BillStore.h"

#include <cctype>

#include "backoffice/base/core/UserRights.h"
#include "backoffice/documents/core/BillList.h"
#include "db/SqlFilter.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

// Only the first "%1" is replaced; a text without one comes back unchanged.
std::string withNumber(std::string text, const std::string& number) {
    const auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, number);
    return text;
}

// A number typed into a chooser field: counted when it is a whole number above 0 once the blanks are gone.
std::optional<int> typedNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // At most nine digits keeps the value below 1 000 000 000, so it fits an int: "  0042 " → 42,
    // while "0" or "12a" → none.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value > 0 ? std::optional<int>(value) : std::nullopt;
}

BillHeader headerOf(const db::Row& r) {
    BillHeader h;
    h.bon = r.get<int>("FLD_BON");
    h.clear = r.get<int>("FLD_CLEAR");
    h.ecrNum = r.get<int>("FLD_ECR_NUM");
    h.user = r.get<int>("FLD_USER");
    h.status = r.get<int>("FLD_STATUS");
    h.fiscal = r.get<int>("FLD_FISCAL");
    h.ecrSnum = r.get<std::string>("FLD_ECR_SNUM");
    h.date = r.get<common::Date>("FLD_DATA");
    h.time = r.opt<common::Time>("FLD_TIME");
    h.datetime = r.opt<common::Timestamp>("FLD_DATETIME");
    h.entered = r.get<Decimal>("FLD_ENTERED");
    h.total = r.get<Decimal>("FLD_TOTAL");
    // The invoice number is read only when FLD_INVOICE is nonzero, and trailing blanks are
    // dropped: "123   " → "123".
    if (r.get<int>("FLD_INVOICE") != 0) {
        std::string number = r.get<std::string>("FLD_INVNUM");
        while (!number.empty() && number.back() == ' ')
            number.pop_back();
        h.invoice = number;
    }
    return h;
}

// A register that wrote no serial is named by an empty one.
const char* const ByViewerKey =
    "FLD_CLEAR = ? and FLD_BON = ? and coalesce(FLD_ECR_SNUM, '') = ? and FLD_DATA = ?";
// "is not distinct from" lets a bill without a closing moment match a key whose datetime is empty,
// where "=" would match nothing.
const char* const ByChosenKey =
    "FLD_CLEAR = ? and FLD_BON = ? and FLD_ECR_NUM = ? and FLD_DATETIME is not distinct from ?";
// The lines variants prefix each column with b. because the lines query joins the stock table.
const char* const LinesByViewerKey =
    "b.FLD_CLEAR = ? and b.FLD_BON = ? and coalesce(b.FLD_ECR_SNUM, '') = ? and b.FLD_DATA = ?";
const char* const LinesByChosenKey =
    "b.FLD_CLEAR = ? and b.FLD_BON = ? and b.FLD_ECR_NUM = ? and b.FLD_DATETIME is not distinct from ?";

// The order matches the placeholders of ByViewerKey: period, bill number, serial, date.
std::vector<db::Value> viewerKey(const BillKey& k) {
    return {k.clear, k.bon, k.ecrSnum, k.date};
}

std::vector<db::Value> chosenKey(const ChosenBill& b) {
    return {b.clear, b.bon, b.ecrNum, b.datetime};
}

std::vector<BillLine> readLines(db::Transaction& tr, const std::string& condition,
                                const std::vector<db::Value>& key) {
    // The left join keeps a line whose stock item has no row in TBL_STOKI.
    db::Statement st(tr, "select b.FLD_STOCK_ID, b.FLD_QUAN, b.FLD_PRICE, b.FLD_TOTAL, s.FLD_PLU, s.FLD_NAME "
                         "from TBL_BONITEMS b left join TBL_STOKI s on s.FLD_ID = b.FLD_STOCK_ID where " +
                             condition);
    st.openWith(key);
    std::vector<BillLine> lines;
    while (st.fetch()) {
        BillLine l;
        l.stockId = st.get<int>("FLD_STOCK_ID");
        l.plu = st.get<std::string>("FLD_PLU");
        l.name = st.get<std::string>("FLD_NAME");
        l.quan = st.get<Decimal>("FLD_QUAN");
        l.price = st.get<Decimal>("FLD_PRICE");
        l.total = st.get<Decimal>("FLD_TOTAL");
        lines.push_back(std::move(l));
    }
    return lines;
}

} // namespace

bool BillChoice::add(const ChosenBill& bill) {
    // A linear search by sameBill, which compares period, number, cash desk and moment; totals and
    // dates are not compared.
    for (const ChosenBill& b : m_bills)
        if (b.sameBill(bill)) return false;
    m_bills.push_back(bill);
    return true;
}

void BillChoice::remove(std::size_t index) {
    // An index past the end is ignored.
    if (index < m_bills.size()) m_bills.erase(m_bills.begin() + static_cast<std::ptrdiff_t>(index));
}

Decimal BillChoice::total() const {
    // Starting from zero at the stored scale makes an empty choice total zero.
    Decimal sum = Decimal::fromUnits(0, StoredScale);
    for (const ChosenBill& b : m_bills)
        sum += b.total;
    return sum;
}

BillStore::BillStore(db::Transaction& tr, int user, bool voidOn)
    : m_tr(tr), m_unit(tr), m_user(user), m_voidOn(voidOn) {}

std::optional<BillHeader> BillStore::header(const char* condition, const std::vector<db::Value>& key) {
    // query01With gives none when no row matches the key.
    const auto row = db::query01With(m_tr, std::string("select * from TBL_BON where ") + condition, key);
    if (!row) return std::nullopt;
    return headerOf(*row);
}

std::optional<Bill> BillStore::read(const BillKey& key) {
    auto h = header(ByViewerKey, viewerKey(key));
    if (!h) return std::nullopt;
    // The lines are read with the same key only once the header has been found.
    return Bill{*h, readLines(m_tr, LinesByViewerKey, viewerKey(key))};
}

std::vector<BillLine> BillStore::linesOf(const ChosenBill& bill) {
    return readLines(m_tr, LinesByChosenKey, chosenKey(bill));
}

std::vector<BillLine> BillStore::mergedLines(const std::vector<ChosenBill>& bills) {
    std::vector<BillLine> all;
    for (const ChosenBill& bill : bills) {
        std::vector<BillLine> lines = linesOf(bill);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    // The lines of all bills are gathered first so that mergeBillLines can combine equal stock
    // items across bills.
    return mergeBillLines(all);
}

ListQuery BillStore::chooserBills(const common::Timestamp& from, const common::Timestamp& to,
                                  std::string_view ecrNum, std::string_view bon,
                                  const std::vector<int>& cashUsers) {
    db::SqlFilter where;
    where.add("b.FLD_DATETIME >= ?", {from});
    where.add("b.FLD_DATETIME <= ?", {to});
    // A field that is not a whole number above 0 adds no condition.
    if (const auto n = typedNumber(ecrNum)) where.add("b.FLD_ECR_NUM = ?", {*n});
    if (const auto n = typedNumber(bon)) where.add("b.FLD_BON = ?", {*n});
    addCashUsers(where, cashUsers);
    const std::string joins = " from TBL_BON b";
    ListQuery q;
    q.select =
        std::string("select b.*, ") + OperatorName + joins + where.where() + " order by b.FLD_DATETIME";
    q.sums = "select sum(b.FLD_TOTAL) as S1, cast(0 as numeric(18,3)) as S2, cast(0 as numeric(18,3)) as S3" +
             joins + where.where();
    q.params = where.params();
    return q;
}

// The order of the checks decides the message: missing first, then annulled (any status other than
// 0), then already in an invoice.
void BillStore::refuseIfNotFree(const std::optional<BillHeader>& bill) {
    if (!bill) throw SaveRefused(BillMissing);
    if (bill->status != 0) throw SaveRefused(BillAnnulledNoInvoice);
    if (bill->invoice) throw SaveRefused(withNumber(BillAlreadyInvoiced, *bill->invoice));
}

ChosenBill BillStore::choose(const ChosenBill& bill) {
    refuseIfNotFree(header(ByChosenKey, chosenKey(bill)));
    return bill;
}

void BillStore::requireFree(const BillKey& bill) {
    refuseIfNotFree(header(ByViewerKey, viewerKey(bill)));
}

bool BillStore::mayAnnul() {
    // Without Bon/Void the user's rights are not read at all.
    if (!m_voidOn) return false;
    const auto row =
        db::query01(m_tr, "select FLD_RIGHTS from TBL_USERS where FLD_ID = ? and FLD_TYPE = 0", m_user);
    if (!row) return false;
    // Bit 3 of the bills' right is the "Р" column of the rights grid.
    return UserRights::decode(row->get<std::string>("FLD_RIGHTS")).has(UserRights::Bills, 3);
}

void BillStore::annul(BillHeader& bill) {
    // The copy as read is checked first, so the common refusals happen without a write.
    if (!mayAnnul()) throw SaveRefused(BillVoidNotAllowed);
    if (bill.status != 0) throw SaveRefused(BillAlreadyAnnulled);
    if (bill.invoice) throw SaveRefused(withNumber(BillInvoiced, *bill.invoice));
    // The values follow the update's placeholders: bill number, date, period, user, moment.
    const std::vector<db::Value> key = {bill.bon, bill.date, bill.clear, bill.user, bill.datetime};
    const bool done = m_unit.write(
        [&] {
            return UnitOfWork::retrying([&] {
                // The where clause repeats the checks, so only a bill still unannulled and in no
                // invoice is changed; exactly one changed row counts as done.
                db::Statement st(m_tr,
                                 "update TBL_BON set FLD_STATUS = 1 where FLD_BON = ? and FLD_DATA = ? "
                                 "and FLD_CLEAR = ? and FLD_USER = ? and FLD_DATETIME is not distinct from ? "
                                 "and FLD_STATUS = 0 and coalesce(FLD_INVOICE, 0) = 0");
                st.executeWith(key);
                return st.rowsAffected() == 1;
            });
        },
        BillChanged);
    if (done) {
        // The caller's copy takes the new status only after the write succeeded.
        bill.status = 1;
        return;
    }
    // Say why: another place annulled it or put it into an invoice since it was read.
    const auto now = header("FLD_BON = ? and FLD_DATA = ? and FLD_CLEAR = ? and FLD_USER = ? and "
                            "FLD_DATETIME is not distinct from ?",
                            key);
    if (!now) throw SaveRefused(BillMissing);
    if (now->status != 0) {
        // The caller's copy takes the status or invoice found, so that it shows why the annulment
        // was refused.
        bill.status = now->status;
        throw SaveRefused(BillAlreadyAnnulled);
    }
    if (now->invoice) {
        bill.invoice = now->invoice;
        throw SaveRefused(withNumber(BillInvoiced, *now->invoice));
    }
    // The bill is present and still free, yet it was not updated: a conflict with no named cause.
    throw SaveConflict(BillChanged);
}

void BillStore::markInvoiced(const std::vector<ChosenBill>& bills, const std::string& invoice) {
    for (const ChosenBill& bill : bills) {
        // Each bill is checked just before its own update, so the refusal names the first bill
        // that is not free; bills updated before it stay changed until the caller's unit rolls
        // back.
        refuseIfNotFree(header(ByChosenKey, chosenKey(bill)));
        // The invoice number comes first because FLD_INVNUM = ? stands before the key's
        // placeholders.
        std::vector<db::Value> params = {invoice};
        for (db::Value& v : chosenKey(bill))
            params.push_back(std::move(v));
        db::Statement st(m_tr, std::string("update TBL_BON set FLD_INVOICE = 1, FLD_INVNUM = ? where ") +
                                   ByChosenKey + " and FLD_STATUS = 0 and coalesce(FLD_INVOICE, 0) = 0");
        st.executeWith(params);
        // No row changed means the bill was altered between the check and the update.
        if (st.rowsAffected() == 0) throw SaveConflict(BillChanged);
    }
}

void BillStore::markInvoiced(const BillKey& bill, const std::string& invoice) {
    // Works like the chooser's variant, but names the bill by the viewer's key.
    requireFree(bill);
    std::vector<db::Value> params = {invoice};
    for (db::Value& v : viewerKey(bill))
        params.push_back(std::move(v));
    db::Statement st(m_tr, std::string("update TBL_BON set FLD_INVOICE = 1, FLD_INVNUM = ? where ") +
                               ByViewerKey + " and FLD_STATUS = 0 and coalesce(FLD_INVOICE, 0) = 0");
    st.executeWith(params);
    if (st.rowsAffected() == 0) throw SaveConflict(BillChanged);
}

} // namespace velmora::backoffice::documents
