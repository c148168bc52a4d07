/*
 * Loads, edits and stores delivery documents for one family of header and item tables. All work
 * goes through one transaction and a write unit on it. openNew and openExisting build a
 * DeliveryDocument that records the loaded header fields and each line's stored key. save and
 * annul match on those recorded values, so a row changed or removed by another session updates
 * nothing and raises SaveConflict. importFile inserts interchange rows as pending lines keyed with
 * PendingKind. writeLines later takes such lines over by updating them into the saved document.
 * After a successful save the loaded header and the line keys are refreshed, so the next save
 * compares against what was just written.
 */
#include "backoffice/documents/core/DeliveryStore.h"

#include <fstream>
#include <set>

#include "backoffice/documents/core/Interchange.h"
#include "backoffice/base/core/TTypeDocs.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

// These are the header values save and annul later match the stored row against. The total is
// taken from the header's totals.
LoadedHeader loadedOf(const DeliveryHeader& h) {
    return {h.count, h.kind, h.status, h.vendor, h.date, h.time, h.totals.total};
}

// Every decimal that writeLines stores passes through here, so each stored line value has
// StoredScale places.
Decimal stored(const Decimal& value) {
    return value.rounded(StoredScale);
}

} // namespace

DeliveryStore::DeliveryStore(db::Transaction& tr, StoreSettings settings, const Family& family)
    : m_tr(tr), m_unit(tr), m_settings(std::move(settings)), m_family(family) {}

// A kind with no TBL_DOCS row reads as having no VAT.
bool DeliveryStore::kindHasVat(int kind) {
    const auto row = db::query01(m_tr, "select FLD_VAT from TBL_DOCS where FLD_ID = ?", kind);
    return row && row->get<int>("FLD_VAT") != 0;
}

// The condition is pasted into the SQL text. When it contains any '?', both count and kind are
// bound, so it must then have exactly two placeholders in that order. Lines come back in the order
// of their time and then record id.
std::vector<DeliveryLine> DeliveryStore::readLines(const std::string& condition, std::int64_t count,
                                                   int kind) {
    db::Statement st(
        m_tr, "select s.FLD_NAME as S_NAME, s.FLD_PLU as S_PLU, s.FLD_MEASURE as S_MEASURE, i.* from " +
                  m_family.itemsTable +
                  " i left join TBL_STOKI s on s.FLD_ID = i.FLD_STOCK_ID and s.FLD_RECIPE = 0 where " +
                  condition + " order by i.FLD_TIME, i.FLD_REC_ID");
    if (condition.find('?') != std::string::npos)
        st.open(count, kind);
    else
        st.open();
    std::vector<DeliveryLine> lines;
    while (st.fetch()) {
        DeliveryLine l;
        l.stockId = st.get<int>("FLD_STOCK_ID");
        l.name = st.get<std::string>("S_NAME");
        l.plu = st.get<std::string>("S_PLU");
        l.measure = st.get<int>("S_MEASURE");
        l.recId = st.get<int>("FLD_REC_ID");
        l.packet = st.get<Decimal>("FLD_PACKET");
        l.pacQuan = st.get<Decimal>("FLD_PAC_QUAN");
        l.quan = st.get<Decimal>("FLD_QUAN");
        // The price is rounded to PriceScale on reading, whatever scale the column holds.
        l.price = st.get<Decimal>("FLD_PRICE").rounded(PriceScale);
        l.vat = st.get<Decimal>("FLD_VAT");
        l.suma = st.get<Decimal>("FLD_SUMA");
        l.dostPr = st.get<Decimal>("FLD_DOST_PR");
        l.sellPrice = st.get<Decimal>("FLD_SELL_PRICE");
        l.oldSpr = st.get<Decimal>("FLD_OLD_SPR");
        l.lastPrice = st.get<Decimal>("FLD_LAST_PRICE");
        // The key keeps the row's identity exactly as read: number, status, kind, record id, stock
        // id and date. writeLines uses it to delete or update that same row.
        l.stored = LineKey{st.get<std::int64_t>("FLD_COUNT"),
                           st.get<int>("FLD_STATUS"),
                           st.get<int>("FLD_TYPE"),
                           l.recId,
                           l.stockId,
                           st.get<Date>("FLD_DATA")};
        // For example, an imported quantity of 12 gives packet 1 and pacQuan 12.
        if (l.stored->kind == PendingKind && l.pacQuan.isZero()) {
            // An imported line carries its quantity only: one package of one unit per unit.
            l.packet = Decimal::fromInt(1);
            l.pacQuan = l.quan;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// The VAT flag comes from the family's fixed kind if it has one, otherwise from the requested
// kind. Pending lines are appended as stored, so they keep their keys. The condition has no
// placeholder, so the 0, 0 arguments are not bound.
DeliveryDocument DeliveryStore::openNew(int kind, const Date& today) {
    DeliveryDocument doc({m_settings.vatRate, m_settings.dataChange});
    doc.header().kind = kind;
    doc.header().date = today;
    doc.header().payDate = today;
    doc.header().user = m_settings.user;
    doc.setWithVat(kindHasVat(m_family.fixedKind.value_or(kind)));
    if (m_family.hasPendingLines)
        for (DeliveryLine& line : readLines("i.FLD_TYPE = 123", 0, 0))
            doc.appendStored(std::move(line));
    return doc;
}

// Several rows may share a number and kind; the one with the lowest status is taken. Date and time
// are recorded for matching as optional values, so a stored null stays null for the "is not
// distinct from" checks in save and annul.
std::optional<DeliveryDocument> DeliveryStore::openExisting(std::int64_t count, int kind) {
    const auto row = db::query01(m_tr,
                                 "select first 1 * from " + m_family.headerTable +
                                     " where FLD_COUNT = ? and FLD_TYPE = ? order by FLD_STATUS",
                                 count, kind);
    if (!row) return std::nullopt;
    DeliveryDocument doc({m_settings.vatRate, m_settings.dataChange});
    DeliveryHeader& h = doc.header();
    h.count = row->get<std::int64_t>("FLD_COUNT");
    h.kind = row->get<int>("FLD_TYPE");
    h.status = row->get<int>("FLD_STATUS");
    h.docNum = row->opt<std::int64_t>("FLD_DOC_NUM");
    h.vendor = row->get<int>("FLD_DOST");
    h.vendorVatNum = row->get<std::string>("FLD_VENDOR");
    h.date = row->get<Date>("FLD_DATA");
    h.time = row->get<Time>("FLD_TIME");
    h.payDate = row->opt<Date>("FLD_PAY_DATA");
    h.payType = static_cast<PayType>(row->get<int>("FLD_PAY_TYPE"));
    h.paid = row->get<int>("FLD_PAYED") != 0;
    h.paySuma = row->get<Decimal>("FLD_PAY_SUMA");
    h.to = row->get<Decimal>("FLD_TO");
    h.user = row->get<int>("FLD_USER");
    LoadedHeader loaded{h.count,
                        h.kind,
                        h.status,
                        h.vendor,
                        row->opt<Date>("FLD_DATA"),
                        row->opt<Time>("FLD_TIME"),
                        row->get<Decimal>("FLD_TOTAL")};
    doc.markLoaded(loaded);
    doc.setWithVat(kindHasVat(m_family.fixedKind.value_or(kind)));
    doc.setStoredLines(readLines("i.FLD_COUNT = ? and i.FLD_TYPE = ?", count, kind));
    // The document shows what was stored, whatever the lines add up to now.
    h.totals = {row->get<Decimal>("FLD_SUMA"), row->get<Decimal>("FLD_VAT"), row->get<Decimal>("FLD_TOTAL")};
    h.payType = static_cast<PayType>(row->get<int>("FLD_PAY_TYPE"));
    h.paid = row->get<int>("FLD_PAYED") != 0;
    return doc;
}

// Returns nullopt only when paddedCode yields no code. A code with no non-recipe stock item throws
// SaveRefused(NoSuchCode) instead. The bound code is cast to a 32-character width.
std::optional<StockPick> DeliveryStore::findByCode(std::string_view typed) {
    const auto code = paddedCode(typed, m_settings.pluLength);
    if (!code) return std::nullopt;
    const auto row =
        db::query01(m_tr,
                    "select first 1 FLD_ID, FLD_PLU, FLD_NAME, FLD_MEASURE, FLD_DOST_PR, FLD_SELL_PR, "
                    "FLD_NADC from TBL_STOKI where FLD_PLU = cast(? as varchar(32)) and FLD_RECIPE = 0",
                    *code);
    if (!row) throw SaveRefused(NoSuchCode);
    return StockPick{row->get<int>("FLD_ID"),           row->get<std::string>("FLD_PLU"),
                     row->get<std::string>("FLD_NAME"), row->get<int>("FLD_MEASURE"),
                     row->get<Decimal>("FLD_DOST_PR"),  row->get<Decimal>("FLD_SELL_PR"),
                     row->get<Decimal>("FLD_NADC")};
}

// Returns false only when the typed text gives no code. The exception for an unknown code passes
// through unchanged.
bool DeliveryStore::addByCode(DeliveryDocument& document, std::string_view typed) {
    const auto pick = findByCode(typed);
    if (!pick) return false;
    document.addLine(*pick);
    return true;
}

// A family with a fixed kind numbers by that kind, and one with a kind column numbers by the
// document's own kind. Any other family uses its fixed generator, which must then be set.
std::int64_t DeliveryStore::drawNumber(int kind) {
    if (m_family.fixedKind) return nextDocumentNumber(m_tr, *m_family.fixedKind);
    if (m_family.kindColumn) return nextDocumentNumber(m_tr, kind);
    return db::nextValue(m_tr, *m_family.fixedGenerator);
}

// Runs inside save's write after the header row is written, so new lines carry h.count. Removed
// lines keyed as pending are deleted by their full stored key. Other removed lines are not deleted
// here, because save has already deleted a loaded document's lines by number and kind.
void DeliveryStore::writeLines(DeliveryDocument& document, const Time& now) {
    const DeliveryHeader& h = document.header();
    db::Statement insert(
        m_tr, "insert into " + m_family.itemsTable +
                  " (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_PAYED, "
                  "FLD_DATA, FLD_TIME, FLD_DOST, FLD_PAC_QUAN, FLD_PACKET, FLD_QUAN, FLD_PRICE, "
                  "FLD_VAT, FLD_HAS_VAT, FLD_SUMA, FLD_SELL_PRICE, FLD_OLD_SPR, FLD_DOST_PR, "
                  "FLD_LAST_PRICE) values (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::optional<db::Statement> takePending;
    for (const LineKey& key : document.removed())
        if (key.kind == PendingKind)
            db::exec(m_tr,
                     "delete from " + m_family.itemsTable +
                         " where FLD_COUNT = ? and FLD_STATUS = ? and FLD_TYPE = ? and FLD_REC_ID = ? and "
                         "FLD_STOCK_ID = ? and FLD_DATA = ?",
                     key.count, key.status, key.kind, key.recId, key.stockId, key.date);
    const int paid = h.paid ? 1 : 0;
    const int hasVat = document.withVat() ? 1 : 0;
    for (const DeliveryLine& l : document.lines()) {
        // The array follows the insert's column list after FLD_STATUS. The update's set list has
        // the same order, so the same values fill its first twenty placeholders.
        const db::Value values[] = {h.count,
                                    h.kind,
                                    l.recId,
                                    l.stockId,
                                    h.count,
                                    paid,
                                    h.date,
                                    now,
                                    h.vendor,
                                    stored(l.pacQuan),
                                    stored(l.packet),
                                    stored(l.quan),
                                    stored(l.price),
                                    stored(l.vat),
                                    hasVat,
                                    stored(l.suma),
                                    stored(l.sellPrice),
                                    stored(l.oldSpr),
                                    stored(l.dostPr),
                                    stored(l.lastPrice)};
        // A line still keyed as pending is moved to this document by updating its own row, matched
        // on the six key values appended after the array. The update statement is prepared only
        // once, on first need. Every other line is inserted.
        if (l.stored && l.stored->kind == PendingKind) {
            if (!takePending)
                takePending.emplace(
                    m_tr, "update " + m_family.itemsTable +
                              " set FLD_COUNT = ?, FLD_STATUS = 0, FLD_TYPE = ?, FLD_REC_ID = ?, "
                              "FLD_STOCK_ID = ?, FLD_DOC_NUM = ?, FLD_PAYED = ?, FLD_DATA = ?, "
                              "FLD_TIME = ?, FLD_DOST = ?, FLD_PAC_QUAN = ?, FLD_PACKET = ?, "
                              "FLD_QUAN = ?, FLD_PRICE = ?, FLD_VAT = ?, FLD_HAS_VAT = ?, "
                              "FLD_SUMA = ?, FLD_SELL_PRICE = ?, FLD_OLD_SPR = ?, FLD_DOST_PR = ?, "
                              "FLD_LAST_PRICE = ? where FLD_COUNT = ? and FLD_STATUS = ? and "
                              "FLD_TYPE = ? and FLD_REC_ID = ? and FLD_STOCK_ID = ? and FLD_DATA = ?");
            std::vector<db::Value> params(std::begin(values), std::end(values));
            const LineKey& k = *l.stored;
            params.emplace_back(k.count);
            params.emplace_back(k.status);
            params.emplace_back(k.kind);
            params.emplace_back(k.recId);
            params.emplace_back(k.stockId);
            params.emplace_back(k.date);
            takePending->executeWith(params);
            if (takePending->rowsAffected() != 1)
                throw SaveConflict(DocumentChanged); // another session took or removed the pending line
        } else {
            insert.executeWith(values);
        }
    }
}

// Refuses when the document's actions disallow saving or when no vendor (an id below 1) is set.
// The header is copied beforehand and restored on any exception, so a failed save leaves number,
// time, status and user as they were.
void DeliveryStore::save(DeliveryDocument& document) {
    if (!document.actions().save)
        throw SaveRefused("Документът е осчетоводен; анулирайте го, за да го промените.");
    DeliveryHeader& h = document.header();
    if (h.vendor < 1) throw SaveRefused(NoVendor);
    const DeliveryHeader before = h;
    const Time now = Time::now();
    try {
        m_unit.write(
            [&] {
                h.time = now;
                h.status = 0;
                h.user = m_settings.user;
                // An empty tax number is written as null. The order matches the insert's columns
                // after FLD_COUNT and the update's set list.
                const db::Value fields[] = {
                    h.docNum,       h.vendor,
                    h.kind,         static_cast<int>(h.payType),
                    h.paid ? 1 : 0, h.date,
                    h.time,         h.payDate,
                    h.totals.suma,  h.totals.dds,
                    h.totals.total, h.user,
                    h.to,           h.vendorVatNum.empty() ? db::Value() : db::Value(h.vendorVatNum)};
                if (!document.exists()) {
                    // A new document gets its number inside the write. The header is then inserted
                    // with FLD_STATUS and FLD_CONTO both 0.
                    h.count = drawNumber(h.kind);
                    std::vector<db::Value> params{h.count};
                    params.insert(params.end(), std::begin(fields), std::end(fields));
                    db::Statement(m_tr,
                                  "insert into " + m_family.headerTable +
                                      " (FLD_COUNT, FLD_STATUS, FLD_CONTO, FLD_DOC_NUM, FLD_DOST, FLD_TYPE, "
                                      "FLD_PAY_TYPE, FLD_PAYED, FLD_DATA, FLD_TIME, FLD_PAY_DATA, FLD_SUMA, "
                                      "FLD_VAT, FLD_TOTAL, FLD_USER, FLD_TO, FLD_VENDOR) "
                                      "values (?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .executeWith(params);
                } else {
                    // The existing row must still match everything recorded at load: number, kind,
                    // status, vendor, date, time and total. If another session changed any of
                    // these or removed the row, no row is updated and SaveConflict is thrown.
                    const LoadedHeader& was = *document.loaded();
                    // The lines of an annulled delivery are in no book; they are written anew below.
                    db::exec(m_tr,
                             "delete from " + m_family.itemsTable + " where FLD_COUNT = ? and FLD_TYPE = ?",
                             was.count, was.kind);
                    std::vector<db::Value> params(std::begin(fields), std::end(fields));
                    params.emplace_back(was.count);
                    params.emplace_back(was.kind);
                    params.emplace_back(was.status);
                    params.emplace_back(was.vendor);
                    params.emplace_back(was.date);
                    params.emplace_back(was.time);
                    params.emplace_back(was.total);
                    db::Statement update(
                        m_tr, "update " + m_family.headerTable +
                                  " set FLD_STATUS = 0, FLD_DOC_NUM = ?, FLD_DOST = ?, FLD_TYPE = ?, "
                                  "FLD_PAY_TYPE = ?, FLD_PAYED = ?, FLD_DATA = ?, FLD_TIME = ?, "
                                  "FLD_PAY_DATA = ?, FLD_SUMA = ?, FLD_VAT = ?, FLD_TOTAL = ?, "
                                  "FLD_USER = ?, FLD_TO = ?, FLD_VENDOR = ? "
                                  "where FLD_COUNT = ? and FLD_TYPE = ? and FLD_STATUS = ? and "
                                  "FLD_DOST = ? and FLD_DATA is not distinct from ? and "
                                  "FLD_TIME is not distinct from ? and FLD_TOTAL is not distinct from ?");
                    update.executeWith(params);
                    if (update.rowsAffected() != 1) throw SaveConflict(DocumentChanged);
                }
                // Lines are written after the header, so they carry the number that was just drawn
                // or kept.
                writeLines(document, now);
            },
            DocumentChanged);
    } catch (...) {
        h = before;
        throw;
    }
    // Reached only after the write succeeds. The loaded header takes the saved values, and every
    // line is keyed with this number, status 0, this kind and this date. The next save therefore
    // matches these rows, and no line counts as pending any more.
    document.markLoaded(loadedOf(h));
    std::vector<DeliveryLine> lines = document.lines();
    for (DeliveryLine& l : lines)
        l.stored = LineKey{h.count, 0, h.kind, l.recId, l.stockId, h.date};
    document.setStoredLines(std::move(lines));
}

// The header is set to status 1 only if it still matches what was loaded. If the family has
// annulsItems, its status-0 lines are set to 1 as well. A db::Error becomes
// SaveRefused(AnnulFailed), while a SaveRefused is rethrown as it is.
void DeliveryStore::annul(DeliveryDocument& document) {
    if (!document.actions().annul) throw SaveRefused(AnnulFailed);
    const LoadedHeader was = *document.loaded();
    try {
        m_unit.write(
            [&] {
                db::Statement update(
                    m_tr, "update " + m_family.headerTable +
                              " set FLD_STATUS = 1 where FLD_COUNT = ? and FLD_TYPE = ? and "
                              "FLD_STATUS = ? and FLD_DOST = ? and FLD_DATA is not distinct from ? "
                              "and FLD_TIME is not distinct from ? and FLD_TOTAL is not distinct from ?");
                update.execute(was.count, was.kind, was.status, was.vendor, was.date, was.time, was.total);
                if (update.rowsAffected() != 1) throw SaveConflict(DocumentChanged);
                if (m_family.annulsItems)
                    db::exec(
                        m_tr,
                        "update " + m_family.itemsTable +
                            " set FLD_STATUS = 1 where FLD_COUNT = ? and FLD_TYPE = ? and FLD_STATUS = 0",
                        was.count, was.kind);
            },
            DocumentChanged);
    } catch (const SaveRefused&) {
        throw;
    } catch (const db::Error&) {
        throw SaveRefused(AnnulFailed);
    }
    // The document is marked annulled only after the write returns without an exception.
    document.markAnnulled();
}

// Every row's stock id is checked before anything is written, each distinct id only once. For ids
// 5, 5, 9, id 5 is queried once and row 3 is checked for 9. The first unknown id throws
// InterchangeError with its 1-based row number. The return value is the number of rows read, which
// is also the number of lines added.
int DeliveryStore::importFile(DeliveryDocument& document, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SaveRefused("Файлът " + path + " не може да бъде отворен.");
    const std::vector<InterchangeRow> rows = readInterchange(in);
    std::set<int> known;
    int rowNumber = 0;
    for (const InterchangeRow& r : rows) {
        ++rowNumber;
        if (known.count(r.stockId)) continue;
        if (!db::query01(m_tr, "select first 1 1 from TBL_STOKI where FLD_ID = ?", r.stockId))
            throw InterchangeError(rowNumber, "няма стока с номер " + std::to_string(r.stockId) + ".");
        known.insert(r.stockId);
    }
    // The rows go in whole or not at all, without touching what the open unit holds besides.
    db::exec(m_tr, "savepoint VELMORA_IMPORT");
    std::vector<DeliveryLine> added;
    try {
        // The database supplies the number, status, record id and date of each inserted row, read
        // back through returning. Those values form the line's stored key, with PendingKind as its
        // kind.
        db::Statement insert(
            m_tr, "insert into " + m_family.itemsTable +
                      " (FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_HAS_VAT, FLD_SUMA, FLD_TYPE) "
                      "values (?, ?, ?, ?, ?, ?, 123) "
                      "returning FLD_COUNT, FLD_STATUS, FLD_REC_ID, FLD_DATA");
        for (const InterchangeRow& r : rows) {
            insert.execute(r.stockId, r.quan, r.price, r.vat, r.hasVat ? 1 : 0, r.suma);
            const db::Row& back = insert.row();
            DeliveryLine l;
            l.stockId = r.stockId;
            l.recId = back.get<int>("FLD_REC_ID");
            l.packet = Decimal::fromInt(1);
            l.pacQuan = r.quan;
            l.quan = r.quan;
            l.price = r.price.rounded(PriceScale);
            l.stored = LineKey{back.get<std::int64_t>("FLD_COUNT"),
                               back.get<int>("FLD_STATUS"),
                               PendingKind,
                               l.recId,
                               l.stockId,
                               back.get<Date>("FLD_DATA")};
            added.push_back(std::move(l));
        }
        db::exec(m_tr, "release savepoint VELMORA_IMPORT only");
    } catch (...) {
        // On any failure, the inserts made since the savepoint are undone and the original
        // exception is rethrown.
        try {
            db::exec(m_tr, "rollback to savepoint VELMORA_IMPORT");
        } catch (...) {
            // the connection is gone; the first error says more
        }
        throw;
    }
    // Stock labels are looked up after the savepoint is released, taking the row with the lowest
    // FLD_RECIPE for the id. A line whose lookup finds no row keeps empty labels.
    for (DeliveryLine& l : added) {
        if (const auto s = db::query01(m_tr,
                                       "select first 1 FLD_PLU, FLD_NAME, FLD_MEASURE from TBL_STOKI "
                                       "where FLD_ID = ? order by FLD_RECIPE",
                                       l.stockId)) {
            l.plu = s->get<std::string>("FLD_PLU");
            l.name = s->get<std::string>("FLD_NAME");
            l.measure = s->get<int>("FLD_MEASURE");
        }
        document.appendStored(std::move(l));
    }
    return static_cast<int>(rows.size());
}

// Rolls back the transaction's uncommitted work while keeping the transaction open for further
// use.
void DeliveryStore::cancel() {
    m_tr.rollbackRetaining();
}

} // namespace velmora::backoffice::documents
