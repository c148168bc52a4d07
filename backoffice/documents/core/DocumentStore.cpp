/*
 * Loads and saves any family's documents with SQL built from the Family's table and column names;
 * keyCondition and keyValues produce the key's text and values in the same order. openExisting
 * records the header row as a LoadedHeader. save and annul run inside m_unit.write, and their
 * updates name those loaded values, so a row another session changed matches nothing and raises
 * SaveConflict. After a save the header is read back and the line keys are rewritten, so the next
 * write names the new state. importFile writes pending lines under a savepoint, and cancel rolls
 * the transaction back.
 */
#include "backoffice/documents/core/DocumentStore.h"

#include <fstream>
#include <set>

#include "backoffice/base/core/TTypeDocs.h"
#include "backoffice/documents/core/Interchange.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

// findStock selects only these columns, so each column that stockPickOf reads must be listed here.
constexpr const char* StockColumns =
    "FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_MEASURE, FLD_DOST_PR, FLD_SELL_PR, "
    "FLD_NADC, FLD_AVR_PRICE, FLD_SELL_PR2, FLD_SELL_PR3, FLD_QUAN";

StockPick stockPickOf(const db::Row& row) {
    StockPick p;
    p.id = row.get<int>("FLD_ID");
    p.plu = row.get<std::string>("FLD_PLU");
    p.name = row.get<std::string>("FLD_NAME");
    p.measure = row.get<int>("FLD_MEASURE");
    p.dostPr = row.get<Decimal>("FLD_DOST_PR");
    p.sellPr = row.get<Decimal>("FLD_SELL_PR");
    p.markup = row.get<Decimal>("FLD_NADC");
    p.avrPrice = row.get<Decimal>("FLD_AVR_PRICE");
    p.sellPr2 = row.get<Decimal>("FLD_SELL_PR2");
    p.sellPr3 = row.get<Decimal>("FLD_SELL_PR3");
    p.quan = row.get<Decimal>("FLD_QUAN");
    p.recipe = row.get<int>("FLD_RECIPE") != 0;
    return p;
}

// "A = ?, B = ?" or "A, B" and the values, in the fields' order.
std::string columnList(const Fields& fields, const char* suffix) {
    std::string text;
    for (const Field& f : fields) {
        if (!text.empty()) text += ", ";
        // The suffix decides the form: " = ?" makes an update's set list, "" makes an insert's
        // column list.
        text += f.column;
        text += suffix;
    }
    return text;
}

// Same order as columnList, which is what binds each value to its column's placeholder.
void appendValues(std::vector<db::Value>& values, const Fields& fields) {
    for (const Field& f : fields)
        values.push_back(f.value);
}

// For example, 3 gives "?, ?, ?" and 0 gives an empty string.
std::string placeholders(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += i ? ", ?" : "?";
    return text;
}

} // namespace

// The unit of work runs on the same transaction; the family is held by reference and must outlive
// the store.
DocumentStore::DocumentStore(db::Transaction& tr, StoreSettings settings, const Family& family)
    : m_tr(tr), m_unit(tr), m_settings(std::move(settings)), m_family(family) {}

// The prefix qualifies columns for the joined items query ("i."). A family with a kind column and
// the date in its key gets three conditions (number, kind, date) in that order, matching
// keyValues.
std::string DocumentStore::keyCondition(const char* prefix) const {
    std::string text = std::string(prefix) + m_family.numberColumn + " = ?";
    if (m_family.kindColumn) text += std::string(" and ") + prefix + *m_family.kindColumn + " = ?";
    if (m_family.dateInKey) text += std::string(" and ") + prefix + "FLD_DATA = ?";
    return text;
}

// Values in keyCondition's order, only for the parts the family keys on.
std::vector<db::Value> DocumentStore::keyValues(std::int64_t count, int kind,
                                                const std::optional<Date>& date) const {
    std::vector<db::Value> values{count};
    if (m_family.kindColumn) values.emplace_back(kind);
    if (m_family.dateInKey) values.emplace_back(date);
    return values;
}

// A family with neither a kind column nor a fixed kind has no VAT box; otherwise the kind's
// TBL_DOCS row decides, and a missing row means no VAT.
bool DocumentStore::kindHasVat(int kind) {
    if (!m_family.kindColumn && !m_family.fixedKind) return false;
    const auto row = db::query01(m_tr, "select FLD_VAT from TBL_DOCS where FLD_ID = ?", kind);
    return row && row->get<int>("FLD_VAT") != 0;
}

std::vector<DocumentLine> DocumentStore::readLines(const std::string& condition,
                                                   std::span<const db::Value> params) {
    // Goods first where a recipe dish shares the id (the stock key is id and recipe flag).
    const std::string stockJoin =
        m_family.goodsOnly
            ? "s.FLD_RECIPE = 0"
            : "s.FLD_RECIPE = (select min(x.FLD_RECIPE) from TBL_STOKI x where x.FLD_ID = i.FLD_STOCK_ID)";
    // Lines with record ids come back in entry order (time, then record id); the others come back
    // by code.
    const std::string order =
        m_family.itemsHaveRecId ? "i.FLD_TIME, i.FLD_REC_ID" : "s.FLD_PLU, i.FLD_STOCK_ID";
    // A left join, so a line whose stock row is gone is still read.
    db::Statement st(
        m_tr, "select s.FLD_NAME as S_NAME, s.FLD_PLU as S_PLU, s.FLD_MEASURE as S_MEASURE, i.* from " +
                  m_family.itemsTable + " i left join TBL_STOKI s on s.FLD_ID = i.FLD_STOCK_ID and " +
                  stockJoin + " where " + condition + " order by " + order);
    st.openWith(params);
    std::vector<DocumentLine> lines;
    while (st.fetch()) {
        const db::Row& row = st.row();
        DocumentLine l;
        l.stockId = row.get<int>("FLD_STOCK_ID");
        l.name = row.get<std::string>("S_NAME");
        l.plu = row.get<std::string>("S_PLU");
        l.measure = row.get<int>("S_MEASURE");
        if (m_family.itemsHaveRecId) l.recId = row.get<int>("FLD_REC_ID");
        // The row's own key, so writeLines and the save can find this exact row again.
        l.stored = LineKey{row.get<std::int64_t>(m_family.numberColumn),
                           row.get<int>("FLD_STATUS"),
                           m_family.kindColumn ? row.get<int>(*m_family.kindColumn) : 0,
                           l.recId,
                           l.stockId,
                           row.get<Date>("FLD_DATA")};
        // The family fills the fields its items table has.
        m_family.columns->readLine(row, l);
        lines.push_back(std::move(l));
    }
    return lines;
}

LoadedHeader DocumentStore::loadedFrom(const db::Row& row) const {
    LoadedHeader loaded{row.get<std::int64_t>(m_family.numberColumn),
                        m_family.kindColumn ? row.get<int>(*m_family.kindColumn) : 0,
                        row.get<int>("FLD_STATUS"),
                        row.opt<Date>("FLD_DATA"),
                        row.opt<Time>("FLD_TIME"),
                        {}};
    // Values in watchedColumns order, which save and annul pair up by index with the same list.
    for (const std::string& column : m_family.watchedColumns)
        loaded.watched.push_back(row[column]);
    return loaded;
}

Document DocumentStore::openNew(int kind, const Date& today) {
    Document doc({m_settings.vatRate, m_settings.dataChange});
    doc.header().kind = kind;
    doc.header().date = today;
    doc.header().payDate = today;
    doc.header().user = m_settings.user;
    // The box is set before any line is appended, because appendStored recalculates each line with
    // it; a fixed kind overrides the requested one.
    doc.setWithVat(kindHasVat(m_family.fixedKind.value_or(kind)));
    if (m_family.hasPendingLines) {
        // Every pending row of the items table, whatever its number, is offered to the new
        // document.
        const db::Value pending[] = {PendingKind};
        for (DocumentLine& line : readLines("i.FLD_TYPE = ?", pending))
            doc.appendStored(std::move(line));
    }
    return doc;
}

std::optional<Document> DocumentStore::openExisting(std::int64_t count, int kind,
                                                    const std::optional<Date>& date) {
    const std::vector<db::Value> key = keyValues(count, kind, date);
    // When several header rows share the key, the one with the lowest status is taken.
    const auto row = db::query01With(m_tr,
                                     "select first 1 * from " + m_family.headerTable + " where " +
                                         keyCondition("") + " order by FLD_STATUS",
                                     key);
    if (!row) return std::nullopt;
    Document doc({m_settings.vatRate, m_settings.dataChange});
    DocumentHeader& h = doc.header();
    const LoadedHeader loaded = loadedFrom(*row);
    // Marked loaded before the VAT box is set, so a document that cannot be edited takes the
    // stored flag instead of being refused. The lines come after, so their stored prices are not
    // converted.
    doc.markLoaded(loaded);
    h.date = row->get<Date>("FLD_DATA");
    h.time = row->get<Time>("FLD_TIME");
    doc.setWithVat(kindHasVat(m_family.fixedKind.value_or(loaded.kind)));
    // The lines are read by the row's own key as loaded, not by the arguments.
    doc.setStoredLines(readLines(keyCondition("i."), keyValues(loaded.count, loaded.kind, loaded.date)));
    m_family.columns->readHeader(*row, h);
    return doc;
}

std::optional<StockPick> DocumentStore::findStock(const std::string& condition, const db::Value& value) {
    const db::Value params[] = {value};
    // Goods-only families never match a recipe dish; otherwise ordering by FLD_RECIPE puts goods
    // before a dish with the same code.
    const auto row =
        db::query01With(m_tr,
                        std::string("select first 1 ") + StockColumns + " from TBL_STOKI where " + condition +
                            (m_family.goodsOnly ? " and FLD_RECIPE = 0" : "") + " order by FLD_RECIPE",
                        params);
    if (!row) return std::nullopt;
    return stockPickOf(*row);
}

std::optional<StockPick> DocumentStore::findByCode(std::string_view typed) {
    // When paddedCode gives no code, none is returned without a query; a code that no stock has
    // throws.
    const auto code = paddedCode(typed, m_settings.pluLength);
    if (!code) return std::nullopt;
    const auto pick = findStock("FLD_PLU = cast(? as varchar(32))", *code);
    if (!pick) throw SaveRefused(NoSuchCode);
    return pick;
}

StockPick DocumentStore::findById(int stockId) {
    const auto pick = findStock("FLD_ID = ?", stockId);
    if (!pick) throw SaveRefused(NoSuchCode);
    return *pick;
}

std::optional<Contractor> DocumentStore::contractor(int id) {
    const auto row =
        db::query01(m_tr,
                    "select FLD_ID, FLD_NAME, FLD_TOWN, FLD_ADDR, FLD_VATNUM, FLD_BULSTAT, FLD_MOL "
                    "from TBL_CONTR where FLD_ID = ?",
                    id);
    if (!row) return std::nullopt;
    return Contractor{row->get<int>("FLD_ID"),
                      row->get<std::string>("FLD_NAME"),
                      row->get<std::string>("FLD_TOWN"),
                      row->get<std::string>("FLD_ADDR"),
                      row->get<std::string>("FLD_VATNUM"),
                      row->get<std::string>("FLD_BULSTAT"),
                      row->get<std::string>("FLD_MOL")};
}

std::vector<DocumentPayment> DocumentStore::payments(std::int64_t count, int kind) {
    std::vector<DocumentPayment> rows;
    // Families without a payment type have no payments; only rows of status 0 are returned, oldest
    // first.
    if (!m_family.paymentType) return rows;
    db::Statement st(m_tr,
                     "select FLD_DATA, FLD_TIME, FLD_DOC_SUMA, FLD_PAYSUMA, FLD_FORPAY from TBL_PAYITEMS "
                     "where FLD_TYPE = ? and FLD_DOC_COUNT = ? and FLD_DOC_TYPE = ? and FLD_STATUS = 0 "
                     "order by FLD_DATA, FLD_TIME");
    st.open(*m_family.paymentType, count, kind);
    while (st.fetch())
        rows.push_back({st.opt<Date>("FLD_DATA"), st.opt<Time>("FLD_TIME"), st.get<Decimal>("FLD_DOC_SUMA"),
                        st.get<Decimal>("FLD_PAYSUMA"), st.get<Decimal>("FLD_FORPAY")});
    return rows;
}

bool DocumentStore::addByCode(Document& document, std::string_view typed) {
    const auto pick = findByCode(typed);
    // findByCode's SaveRefused for an unknown code passes through to the caller.
    if (!pick) return false;
    document.addLine(*pick);
    return true;
}

std::int64_t DocumentStore::drawNumber(int kind) {
    // A fixed kind's counter comes first, then the counter of the document's own kind, then the
    // family's generator; a family must have one of the three.
    if (m_family.fixedKind) return nextDocumentNumber(m_tr, *m_family.fixedKind);
    if (m_family.kindColumn) return nextDocumentNumber(m_tr, kind);
    return db::nextValue(m_tr, *m_family.fixedGenerator);
}

void DocumentStore::writeLines(Document& document, int status) {
    const DocumentHeader& h = document.header();
    // The pending line's key as the import wrote it.
    const std::string pendingKey = "FLD_COUNT = ? and FLD_STATUS = ? and FLD_TYPE = ? and FLD_REC_ID = ? and "
                                   "FLD_STOCK_ID = ? and FLD_DATA = ?";
    auto pendingValues = [](std::vector<db::Value>& values, const LineKey& k) {
        values.insert(values.end(), {k.count, k.status, k.kind, k.recId, k.stockId, k.date});
    };
    // Pending rows the user removed are deleted by their original key. Removed lines of the
    // document itself need nothing here, because the save has already deleted all its lines.
    for (const LineKey& key : document.removed())
        if (key.kind == PendingKind) {
            std::vector<db::Value> values;
            pendingValues(values, key);
            db::Statement(m_tr, "delete from " + m_family.itemsTable + " where " + pendingKey)
                .executeWith(values);
        }
    // Each statement is prepared on first use and reused for the following lines.
    std::optional<db::Statement> insert, takePending;
    for (const DocumentLine& l : document.lines()) {
        Fields fields{{m_family.numberColumn, h.count}};
        if (m_family.kindColumn) fields.push_back({*m_family.kindColumn, h.kind});
        // In families whose lines keep their status, a line read with the document keeps it;
        // pending and new lines take the save's status.
        const bool keepStatus = m_family.linesKeepStatus && l.stored && l.stored->kind != PendingKind;
        fields.push_back({"FLD_STATUS", keepStatus ? l.stored->status : status});
        if (m_family.itemsHaveRecId) fields.push_back({"FLD_REC_ID", l.recId});
        fields.push_back({"FLD_STOCK_ID", l.stockId});
        fields.push_back({"FLD_DATA", h.date});
        fields.push_back({"FLD_TIME", h.time});
        const Fields own = m_family.columns->line(document, l);
        fields.insert(fields.end(), own.begin(), own.end());
        std::vector<db::Value> values;
        appendValues(values, fields);
        // A pending line is taken over in place: its row, found by the key the import wrote, gets
        // this document's number, status and values.
        if (l.stored && l.stored->kind == PendingKind) {
            if (!takePending)
                takePending.emplace(m_tr, "update " + m_family.itemsTable + " set " +
                                              columnList(fields, " = ?") + " where " + pendingKey);
            pendingValues(values, *l.stored);
            takePending->executeWith(values);
            if (takePending->rowsAffected() != 1)
                throw SaveConflict(DocumentChanged); // another session took or removed the pending line
        } else {
            // Everything else is inserted, including the document's own lines, which the save
            // deleted.
            if (!insert)
                insert.emplace(m_tr, "insert into " + m_family.itemsTable + " (" + columnList(fields, "") +
                                         ") values (" + placeholders(fields.size()) + ")");
            insert->executeWith(values);
        }
    }
}

void DocumentStore::save(Document& document, int status) {
    // Refused before any write: a state whose actions forbid saving, or a missing contractor in
    // families that have one.
    if (!document.actions().save) throw SaveRefused(PostedIsReadOnly);
    DocumentHeader& h = document.header();
    if (m_family.contractorColumn && h.contractor < 1) throw SaveRefused(m_family.noContractor);
    // Copy of the header, restored on any failure so that the time, status, user and drawn number
    // set below do not outlive a rolled-back unit.
    const DocumentHeader before = h;
    try {
        m_unit.write(
            [&] {
                if (m_family.stampsTime) h.time = Time::now();
                h.status = status;
                h.user = m_settings.user;
                Fields fields;
                if (m_family.kindColumn) fields.push_back({*m_family.kindColumn, h.kind});
                fields.push_back({"FLD_STATUS", status});
                fields.push_back({"FLD_DATA", h.date});
                fields.push_back({"FLD_TIME", h.time});
                if (!document.exists()) {
                    // A new document draws its number inside the unit, just before its header is
                    // inserted.
                    h.count = drawNumber(h.kind);
                    fields.insert(fields.begin(), {m_family.numberColumn, h.count});
                    const Fields own = m_family.columns->header(document);
                    fields.insert(fields.end(), own.begin(), own.end());
                    std::vector<db::Value> values;
                    appendValues(values, fields);
                    db::Statement(m_tr, "insert into " + m_family.headerTable + " (" +
                                            columnList(fields, "") + ") values (" +
                                            placeholders(fields.size()) + ")")
                        .executeWith(values);
                } else {
                    const LoadedHeader& was = *document.loaded();
                    const std::vector<db::Value> key = keyValues(was.count, was.kind, was.date);
                    // The lines of an annulled or open document are written anew below; those of a posted
                    // one are in the books and cannot be saved (checked above).
                    db::Statement(m_tr, "delete from " + m_family.itemsTable + " where " + keyCondition(""))
                        .executeWith(key);
                    const Fields own = m_family.columns->header(document);
                    fields.insert(fields.end(), own.begin(), own.end());
                    std::vector<db::Value> values;
                    appendValues(values, fields);
                    // The key values follow the set values, as the where clause follows the set
                    // list.
                    values.insert(values.end(), key.begin(), key.end());
                    // The update names the header as loaded: status, date, time and every watched
                    // column. "is not distinct from" lets a stored null match a null that was
                    // read, where "=" would fail.
                    std::string sql = "update " + m_family.headerTable + " set " +
                                      columnList(fields, " = ?") + " where " + keyCondition("") +
                                      " and FLD_STATUS = ? and FLD_DATA is not distinct from ? and "
                                      "FLD_TIME is not distinct from ?";
                    values.insert(values.end(), {was.status, was.date, was.time});
                    for (std::size_t i = 0; i < m_family.watchedColumns.size(); ++i) {
                        sql += " and " + m_family.watchedColumns[i] + " is not distinct from ?";
                        values.push_back(was.watched.at(i));
                    }
                    db::Statement update(m_tr, sql);
                    update.executeWith(values);
                    // Anything other than exactly one row means the header changed or vanished
                    // after it was loaded.
                    if (update.rowsAffected() != 1) throw SaveConflict(DocumentChanged);
                }
                writeLines(document, status);
            },
            DocumentChanged);
    } catch (...) {
        h = before;
        throw;
    }
    // What the next write names: the header as it now stands in the database.
    std::vector<db::Value> key = keyValues(h.count, h.kind, h.date);
    key.emplace_back(status);
    // Read back by the new status, so the loaded header, watched values included, is what the
    // database now holds.
    document.markLoaded(loadedFrom(db::query1With(
        m_tr, "select * from " + m_family.headerTable + " where " + keyCondition("") + " and FLD_STATUS = ?",
        key)));
    // Line keys take the document's number, kind, status and date. Pending lines thereby belong to
    // the document, so the next save inserts them instead of updating pending rows.
    std::vector<DocumentLine> lines = document.lines();
    for (DocumentLine& l : lines) {
        const bool keepStatus = m_family.linesKeepStatus && l.stored && l.stored->kind != PendingKind;
        l.stored =
            LineKey{h.count, keepStatus ? l.stored->status : status, h.kind, l.recId, l.stockId, h.date};
    }
    document.setStoredLines(std::move(lines));
}

void DocumentStore::annul(Document& document) {
    // A state whose actions forbid annulling is refused before any write, with the family's
    // message.
    if (!document.actions().annul) throw SaveRefused(m_family.annulFailed);
    const LoadedHeader was = *document.loaded();
    const std::vector<db::Value> key = keyValues(was.count, was.kind, was.date);
    try {
        m_unit.write(
            [&] {
                std::string sql = "update " + m_family.headerTable + " set FLD_STATUS = 1 where " +
                                  keyCondition("") +
                                  " and FLD_STATUS = ? and FLD_DATA is not distinct from ? and "
                                  "FLD_TIME is not distinct from ?";
                // The update names the loaded header as save does, so a document changed meanwhile
                // annuls nothing.
                std::vector<db::Value> values = key;
                values.insert(values.end(), {was.status, was.date, was.time});
                for (std::size_t i = 0; i < m_family.watchedColumns.size(); ++i) {
                    sql += " and " + m_family.watchedColumns[i] + " is not distinct from ?";
                    values.push_back(was.watched.at(i));
                }
                db::Statement update(m_tr, sql);
                update.executeWith(values);
                if (update.rowsAffected() != 1) throw SaveConflict(DocumentChanged);
                // Only lines not already annulled change; the key has no status, so every line of
                // the document is reached.
                if (m_family.annulsItems) {
                    db::Statement(m_tr, "update " + m_family.itemsTable + " set FLD_STATUS = 1 where " +
                                            keyCondition("") + " and FLD_STATUS <> 1")
                        .executeWith(key);
                }
            },
            DocumentChanged);
    } catch (const SaveRefused&) {
        // SaveRefused passes through, a database error becomes the family's annul message, and
        // anything else propagates unchanged.
        throw;
    } catch (const db::Error&) {
        throw SaveRefused(m_family.annulFailed);
    }
    // The in-memory document changes only after the unit has succeeded.
    document.markAnnulled();
}

int DocumentStore::importFile(Document& document, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SaveRefused("Файлът " + path + " не може да бъде отворен.");
    const std::vector<InterchangeRow> rows = readInterchange(in);
    std::set<int> known;
    int rowNumber = 0;
    // Every distinct stock id is checked before anything is written; rowNumber counts from 1 over
    // all rows, repeats included, so the error names the file's row.
    for (const InterchangeRow& r : rows) {
        ++rowNumber;
        if (known.count(r.stockId)) continue;
        if (!db::query01(m_tr, "select first 1 1 from TBL_STOKI where FLD_ID = ?", r.stockId))
            throw InterchangeError(rowNumber, "няма стока с номер " + std::to_string(r.stockId) + ".");
        known.insert(r.stockId);
    }
    // The rows go in whole or not at all, without touching what the open unit holds besides.
    db::exec(m_tr, "savepoint VELMORA_IMPORT");
    std::vector<DocumentLine> added;
    try {
        // The insert leaves number, status, record id and date to the database; returning them
        // gives the pending line's key for a later save or removal.
        db::Statement insert(
            m_tr, "insert into " + m_family.itemsTable +
                      " (FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_HAS_VAT, FLD_SUMA, FLD_TYPE) "
                      "values (?, ?, ?, ?, ?, ?, ?) "
                      "returning FLD_COUNT, FLD_STATUS, FLD_REC_ID, FLD_DATA");
        for (const InterchangeRow& r : rows) {
            insert.execute(r.stockId, r.quan, r.price, r.vat, r.hasVat ? 1 : 0, r.suma, PendingKind);
            const db::Row& back = insert.row();
            DocumentLine l;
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
        // Releases only this savepoint, leaving the unit's earlier writes as they were.
        db::exec(m_tr, "release savepoint VELMORA_IMPORT only");
    } catch (...) {
        try {
            // An error while rolling back is swallowed, so the original exception is the one
            // rethrown.
            db::exec(m_tr, "rollback to savepoint VELMORA_IMPORT");
        } catch (...) {
            // the connection is gone; the first error says more
        }
        throw;
    }
    // Code, name and measure are read after the savepoint, for display only; the goods row comes
    // before a dish with the same id.
    for (DocumentLine& l : added) {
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
    // The count is of the file's rows, repeats included.
    return static_cast<int>(rows.size());
}

void DocumentStore::cancel() {
    // Rolls back everything the transaction wrote since its last commit, imported lines included,
    // and keeps the transaction open.
    m_tr.rollbackRetaining();
}

} // namespace velmora::backoffice::documents
