/*
 * Builds and posts payments that settle vendor deliveries (TBL_IN) or client sales (TBL_SELL). A
 * PaymentDocument gathers rows in memory from the documents unpaid() offers. PaymentBook::save
 * then numbers or holds the TBL_PAY header, rewrites its TBL_PAYITEMS rows and re-reads every
 * settled document to refuse overpayment, all inside one UnitOfWork write. open() rebuilds a
 * document from the stored header and rows, annul() sets a posted payment and its rows to status
 * 1, and list() builds the filtered ListQuery for the cash desk lists. The side's enum value is
 * the FLD_TYPE stored in both tables.
 */
#include "backoffice/documents/core/PaymentBook.h"

#include <algorithm>

#include "db/SqlFilter.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

// The enum's underlying value is what FLD_TYPE holds: Vendor 0, Client 1.
int sideNumber(PaymentSide side) {
    return static_cast<int>(side);
}

// Fills the marks %1, %2 and so on with the values in order; only the first occurrence of each
// mark is replaced, and a mark that is not found is skipped. For example, "№ %1 до %2" with {"7",
// "12.00"} gives "№ 7 до 12.00".
std::string replaced(std::string text, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        const auto at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), values[i]);
    }
    return text;
}

} // namespace

// A payment built here is unsaved, with id 0, status 0 and m_exists false, so state() reports New
// until markSaved is called.
PaymentDocument::PaymentDocument(PaymentSide side, int contractor, const common::Timestamp& moment) {
    m_header.side = side;
    m_header.contractor = contractor;
    m_header.date = moment.date;
    m_header.time = moment.time;
}

// The status field counts only once the payment is saved; an unsaved payment is New whatever that
// field holds.
DocState PaymentDocument::state() const {
    return m_exists ? stateOfStatus(m_header.status) : DocState::New;
}

void PaymentDocument::requireEditable() const {
    if (!editable()) throw SaveRefused("Платеното плащане не се променя; анулирайте го първо.");
}

// A document is the same row when its count, kind and date all match; the number is not compared.
// The proposed amount is the rest to 2 decimals: a total of 120.50 with 20.25 paid before gives a
// forPay of 100.25.
bool PaymentDocument::addRow(const UnpaidDocument& d) {
    requireEditable();
    const bool known = std::any_of(m_rows.begin(), m_rows.end(), [&](const PaymentRow& r) {
        return r.docCount == d.count && r.docType == d.kind && r.docDate == d.date;
    });
    if (known) return false;
    PaymentRow row;
    row.docCount = d.count;
    row.docType = d.kind;
    row.docNum = d.number;
    row.kindName = d.kindName;
    row.docDate = d.date;
    row.docSuma = d.total;
    row.paySuma = d.paySuma;
    row.forPay = (d.total - d.paySuma).rounded(2);
    m_rows.push_back(std::move(row));
    return true;
}

// at() throws std::out_of_range for a bad index, while removeRow ignores one. The amount is only
// rounded here; save rejects 0 or less, and refuseOverpaid rejects an amount above the rest.
void PaymentDocument::setForPay(std::size_t index, const Decimal& amount) {
    requireEditable();
    m_rows.at(index).forPay = amount.rounded(StoredScale);
}

void PaymentDocument::removeRow(std::size_t index) {
    requireEditable();
    if (index < m_rows.size()) m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
}

// The sum starts at zero at StoredScale, so a payment with no rows sums to 0 at that scale.
Decimal PaymentDocument::paid() const {
    Decimal sum = Decimal::fromUnits(0, StoredScale);
    for (const PaymentRow& r : m_rows)
        sum += r.forPay;
    return sum;
}

// Sets status 0 (posted). open overwrites this status with the stored one right after the call.
void PaymentDocument::markSaved(int id) {
    m_header.id = id;
    m_header.status = 0;
    m_exists = true;
}

PaymentBook::PaymentBook(db::Transaction& tr, int user) : m_tr(tr), m_unit(tr), m_user(user) {}

// Vendor documents are TBL_IN deliveries with status 0, selected by FLD_DOST and carrying their
// own FLD_DOC_NUM. Client documents are TBL_SELL rows selected by FLD_CLIENT with no status
// condition, and their number is their FLD_COUNT. Both kinds must have FLD_PAYED 0 and come
// ordered by date, then by count. The inner join drops any document whose contractor row is
// missing.
std::vector<UnpaidDocument> PaymentBook::unpaid(PaymentSide side, int contractor) {
    const bool vendor = side == PaymentSide::Vendor;
    const std::string sql =
        vendor
            ? "select i.FLD_COUNT, i.FLD_TYPE, i.FLD_DOC_NUM as DOC_NUM, i.FLD_DATA, i.FLD_TOTAL, "
              "i.FLD_PAY_SUMA, "
              "c.FLD_NAME, d.FLD_SNAME as KIND_NAME from TBL_IN i join TBL_CONTR c on c.FLD_ID = i.FLD_DOST "
              "left join TBL_DOCS d on d.FLD_ID = i.FLD_TYPE where i.FLD_PAYED = 0 and i.FLD_STATUS = 0 and "
              "i.FLD_DOST = ? order by i.FLD_DATA, i.FLD_COUNT"
            : "select i.FLD_COUNT, i.FLD_TYPE, i.FLD_COUNT as DOC_NUM, i.FLD_DATA, i.FLD_TOTAL, "
              "i.FLD_PAY_SUMA, "
              "c.FLD_NAME, d.FLD_SNAME as KIND_NAME from TBL_SELL i join TBL_CONTR c on c.FLD_ID = "
              "i.FLD_CLIENT "
              "left join TBL_DOCS d on d.FLD_ID = i.FLD_TYPE where i.FLD_PAYED = 0 and i.FLD_CLIENT = ? "
              "order by i.FLD_DATA, i.FLD_COUNT";
    db::Statement st(m_tr, sql);
    st.open(contractor);
    std::vector<UnpaidDocument> found;
    while (st.fetch()) {
        UnpaidDocument d;
        d.count = st.get<std::int64_t>("FLD_COUNT");
        d.kind = st.get<int>("FLD_TYPE");
        // A null number leaves the number empty; refuseOverpaid then names the document by its
        // count instead.
        if (!st.isNull("DOC_NUM")) d.number = std::to_string(st.get<std::int64_t>("DOC_NUM"));
        d.kindName = st.get<std::string>("KIND_NAME");
        d.contractorName = st.get<std::string>("FLD_NAME");
        d.date = st.get<common::Date>("FLD_DATA");
        d.total = st.get<Decimal>("FLD_TOTAL");
        d.paySuma = st.get<Decimal>("FLD_PAY_SUMA");
        found.push_back(std::move(d));
    }
    return found;
}

// The header must match both the id and the side. The stored status is applied after markSaved, so
// an annulled payment opens as annulled and stays editable.
std::optional<PaymentDocument> PaymentBook::open(int id, PaymentSide side) {
    const auto h =
        db::query01(m_tr, "select * from TBL_PAY where FLD_ID = ? and FLD_TYPE = ?", id, sideNumber(side));
    if (!h) return std::nullopt;
    PaymentDocument p(side, h->get<int>("FLD_CONTR"),
                      {h->get<common::Date>("FLD_DATA"), h->get<common::Time>("FLD_TIME")});
    p.header().name = h->get<std::string>("FLD_NAME");
    p.header().note = h->get<std::string>("FLD_NOTE");
    p.header().user = h->get<int>("FLD_USER");
    p.markSaved(id);
    p.header().status = h->get<int>("FLD_STATUS");
    // The rows come back ordered by document date, not in the order they were added.
    db::Statement st(
        m_tr, "select i.*, d.FLD_SNAME as KIND_NAME from TBL_PAYITEMS i left join TBL_DOCS d on "
              "d.FLD_ID = i.FLD_DOC_TYPE where i.FLD_ID = ? and i.FLD_TYPE = ? order by i.FLD_DOC_DATA");
    st.open(id, sideNumber(side));
    std::vector<PaymentRow> rows;
    while (st.fetch()) {
        PaymentRow r;
        r.docCount = st.get<std::int64_t>("FLD_DOC_COUNT");
        r.docType = st.get<int>("FLD_DOC_TYPE");
        r.docNum = st.get<std::string>("FLD_DOC_NUM");
        r.kindName = st.get<std::string>("KIND_NAME");
        r.docDate = st.get<common::Date>("FLD_DOC_DATA");
        r.docSuma = st.get<Decimal>("FLD_DOC_SUMA");
        r.paySuma = st.get<Decimal>("FLD_PAYSUMA");
        r.forPay = st.get<Decimal>("FLD_FORPAY");
        rows.push_back(std::move(r));
    }
    p.setRows(std::move(rows));
    return p;
}

// Each row is written with status 0 and the header's id, side, date and time. The header id must
// already be the real number, which is why save passes a numbered copy.
void PaymentBook::writeRows(const PaymentDocument& payment) {
    const PaymentHeader& h = payment.header();
    db::Statement ins(m_tr,
                      "insert into TBL_PAYITEMS (FLD_ID, FLD_TYPE, FLD_STATUS, FLD_DATA, FLD_TIME, FLD_USER, "
                      "FLD_DOC_COUNT, FLD_DOC_TYPE, FLD_DOC_NUM, FLD_DOC_DATA, FLD_DOC_SUMA, FLD_PAYSUMA, "
                      "FLD_FORPAY) values (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const PaymentRow& r : payment.rows())
        ins.execute(h.id, sideNumber(h.side), h.date, h.time, m_user, r.docCount, r.docType, r.docNum,
                    r.docDate, r.docSuma, r.paySuma, r.forPay);
}

// The rows' triggers have added what they pay to their documents and hold those rows until the commit:
// what the documents show now includes every payment committed before, however recently.
void PaymentBook::refuseOverpaid(const PaymentDocument& payment) {
    // Sales are matched by count, kind and date, deliveries by count and kind alone. A document
    // that no longer exists counts as a conflict.
    const bool vendor = payment.header().side == PaymentSide::Vendor;
    for (const PaymentRow& r : payment.rows()) {
        const auto doc =
            vendor
                ? db::query01(
                      m_tr, "select FLD_PAY_SUMA, FLD_TOTAL from TBL_IN where FLD_COUNT = ? and FLD_TYPE = ?",
                      r.docCount, r.docType)
                : db::query01(
                      m_tr,
                      "select FLD_PAY_SUMA, FLD_TOTAL from TBL_SELL where FLD_COUNT = ? and FLD_TYPE = ? "
                      "and FLD_DATA = ?",
                      r.docCount, r.docType, r.docDate);
        if (!doc) throw SaveConflict(PaymentChanged);
        const Decimal paid = doc->get<Decimal>("FLD_PAY_SUMA");
        const Decimal total = doc->get<Decimal>("FLD_TOTAL");
        // FLD_PAY_SUMA already includes this payment's rows, so the message's "paid already" is
        // that figure less this row's forPay. For example, with a total of 100.00 and FLD_PAY_SUMA
        // at 130.00 after a row of 50.00, the message reads "до 80.00 от 100.00".
        if (paid > total.rounded(2))
            throw SaveRefused(
                replaced(PaymentOverpaid, {r.docNum.empty() ? std::to_string(r.docCount) : r.docNum,
                                           (paid - r.forPay).toString(2), total.toString(2)}));
    }
}

// All checks on the document run before anything is written: it must be editable, have at least
// one row, and every forPay must be above 0.
void PaymentBook::save(PaymentDocument& payment) {
    if (!payment.editable()) throw SaveRefused("Платеното плащане не се променя; анулирайте го първо.");
    if (payment.rows().empty()) throw SaveRefused(PaymentNothingToPay);
    for (const PaymentRow& r : payment.rows())
        if (r.forPay <= Decimal()) throw SaveRefused(PaymentBadAmount);
    PaymentHeader& h = payment.header();
    const int side = sideNumber(h.side);
    const int id = m_unit.write(
        [&] {
            int number = h.id;
            if (!payment.exists()) {
                // A new payment draws its number from PAY_ID_GEN, and its header is inserted at
                // status 1. The update below is what sets status 0 and fills the other fields.
                number =
                    static_cast<int>(db::query1(m_tr, "select gen_id(PAY_ID_GEN, 1) as ID from RDB$DATABASE")
                                         .get<std::int64_t>("ID"));
                db::exec(m_tr, "insert into TBL_PAY (FLD_ID, FLD_TYPE, FLD_STATUS) values (?, ?, 1)", number,
                         side);
            } else {
                // Held first, so that nobody posts it again between here and the commit.
                db::Statement hold(m_tr,
                                   "update TBL_PAY set FLD_STATUS = 1 where FLD_ID = ? and FLD_TYPE = ? and "
                                   "FLD_STATUS <> 0");
                hold.execute(number, side);
                // No matching row means the payment is gone or was posted (status 0) by another
                // session meanwhile.
                if (hold.rowsAffected() != 1) throw SaveConflict(PaymentChanged);
                // The annulled payment's rows count for nothing: they are written anew below.
                db::exec(m_tr, "update TBL_PAYITEMS set FLD_STATUS = 1 where FLD_ID = ? and FLD_TYPE = ?",
                         number, side);
                db::exec(m_tr, "delete from TBL_PAYITEMS where FLD_ID = ? and FLD_TYPE = ?", number, side);
            }
            // FLD_DOCSUMA and FLD_PAYSUMA both receive the sum of forPay.
            db::exec(
                m_tr,
                "update TBL_PAY set FLD_STATUS = 0, FLD_CONTR = ?, FLD_NAME = ?, FLD_DOCSUMA = ?, "
                "FLD_PAYSUMA = ?, "
                "FLD_USER = ?, FLD_NOTE = ?, FLD_DATA = ?, FLD_TIME = ? where FLD_ID = ? and FLD_TYPE = ?",
                h.contractor, h.name, payment.paid(), payment.paid(), m_user, h.note, h.date, h.time, number,
                side);
            // The number goes into a copy, so the caller's payment keeps id 0 and stays unsaved if
            // the write throws.
            PaymentDocument numbered = payment;
            numbered.header().id = number;
            writeRows(numbered);
            // The check runs after the rows are inserted, because the document sums it reads
            // include what those rows pay.
            refuseOverpaid(numbered);
            return number;
        },
        PaymentChanged);
    // The caller's document changes only once the write has returned: the user is set, and
    // markSaved gives it its number and status 0.
    h.user = m_user;
    payment.markSaved(id);
}

// Only a posted payment may be annulled. The conditional update also refuses when another session
// annulled it meanwhile, which leaves no row with status 0 to change.
void PaymentBook::annul(PaymentDocument& payment) {
    const PaymentHeader& h = payment.header();
    if (payment.state() != DocState::Posted) throw SaveRefused(PaymentNotAnnulled);
    m_unit.write(
        [&] {
            db::Statement st(m_tr, "update TBL_PAY set FLD_STATUS = 1 where FLD_ID = ? and FLD_TYPE = ? and "
                                   "FLD_STATUS = 0");
            st.execute(h.id, sideNumber(h.side));
            if (st.rowsAffected() != 1) throw SaveRefused(PaymentNotAnnulled);
            db::exec(m_tr, "update TBL_PAYITEMS set FLD_STATUS = 1 where FLD_ID = ? and FLD_TYPE = ?", h.id,
                     sideNumber(h.side));
        },
        PaymentChanged);
    payment.markAnnulled();
}

// Uses no instance state. The select and the sums share the joins and the WHERE clause, so one
// parameter list serves both. STATUS_TEXT is Н for status 0 and А for status 1. The sum counts
// only posted payments, and S2 and S3 are always 0.
ListQuery PaymentBook::list(PaymentSide side, const common::Date& from, const common::Date& to,
                            const std::string& vatNum, const std::string& name) {
    db::SqlFilter where;
    where.add("p.FLD_TYPE = ?", {sideNumber(side)});
    where.add("p.FLD_DATA >= ?", {from});
    where.add("p.FLD_DATA <= ?", {to});
    where.addStartsWith("c.FLD_VATNUM", vatNum);
    where.addStartsWith("c.FLD_NAME", name);
    const std::string joins = " from TBL_PAY p join TBL_CONTR c on c.FLD_ID = p.FLD_CONTR";
    ListQuery q;
    q.select = "select p.FLD_CONTR, p.FLD_DATA, p.FLD_ID, p.FLD_NAME, p.FLD_PAYSUMA, p.FLD_TIME, p.FLD_TYPE, "
               "p.FLD_USER, p.FLD_STATUS, c.FLD_NAME as CONTR_NAME, c.FLD_VATNUM as CONTR_VATNUM, "
               "iif(p.FLD_STATUS = 0, 'Н', iif(p.FLD_STATUS = 1, 'А', 'err')) as STATUS_TEXT" +
               joins + where.where() + " order by p.FLD_DATA, p.FLD_ID";
    q.sums = "select sum(iif(p.FLD_STATUS = 0, p.FLD_PAYSUMA, 0)) as S1, cast(0 as numeric(18,3)) as S2, "
             "cast(0 as numeric(18,3)) as S3" +
             joins + where.where();
    q.params = where.params();
    return q;
}

} // namespace velmora::backoffice::documents
