/*
 * Keeps a stock count in TBL_REVISION (the header) and TBL_REVITEMS (the lines) and moves it
 * through its statuses. start writes the header and a snapshot of the selected goods. load reads
 * both back and indexes the lines by code. setCount commits one line at a time, close stores the
 * sums and sets status 0, annul sets status 1, and leave sets lines back to 2. The close, annul
 * and setCount updates each carry in their SQL the status they expect. A count changed by another
 * user meanwhile therefore touches no row and ends in SaveRefused or SaveConflict.
 */
#include "backoffice/documents/core/StockCount.h"

#include "backoffice/documents/core/Calculations.h"
#include "db/SqlFilter.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

constexpr const char* CountClosed = "Ревизията е приключена: анулирайте я, за да я промените.";
constexpr const char* CountChanged =
    "Ревизията е променена от друг потребител. Промяната не е записана; отворете ревизията отново.";

db::SqlFilter selectionFilter(const CountSelection& s) {
    db::SqlFilter filter;
    // Recipe dishes are never taken; LineColumns repeats the condition in its join.
    filter.add("s.FLD_RECIPE = 0");
    filter.addStartsWith("s.FLD_PLU", s.plu);
    if (s.nameContains)
        filter.addContains("s.FLD_NAME", s.stockName);
    else
        filter.addStartsWith("s.FLD_NAME", s.stockName);
    if (s.trademark > 0) filter.add("s.FLD_TRMARK = ?", {s.trademark});
    if (s.descript > 0) filter.add("s.FLD_DESCRIPT = ?", {s.descript});
    if (s.group > 0) filter.add("s.FLD_GROUP = ?", {s.group});
    if (s.subgroup > 0) filter.add("s.FLD_SUBGROUP = ?", {s.subgroup});
    if (s.measure > 0) filter.add("s.FLD_MEASURE = ?", {s.measure});
    return filter;
}

// The left join keeps lines whose item is gone or is now a recipe. Their code and name come back
// null, and lineOf turns them into empty text. The trailing space lets a where clause be appended
// directly.
constexpr const char* LineColumns =
    "select i.FLD_STOCK_ID, i.FLD_QUAN, i.FLD_CALC_QUAN, i.FLD_RES_QUAN, i.FLD_DOST_PR, i.FLD_SELL_PR, "
    "s.FLD_PLU, s.FLD_NAME from TBL_REVITEMS i left join TBL_STOKI s on s.FLD_ID = i.FLD_STOCK_ID and "
    "s.FLD_RECIPE = 0 ";

CountLine lineOf(const db::Row& r) {
    CountLine l;
    l.stockId = r.get<int>("FLD_STOCK_ID");
    l.plu = r.opt<std::string>("FLD_PLU").value_or("");
    l.name = r.opt<std::string>("FLD_NAME").value_or("");
    l.recorded = r.opt<Decimal>("FLD_QUAN").value_or(Decimal());
    l.counted = r.opt<Decimal>("FLD_CALC_QUAN").value_or(Decimal());
    // A null stored difference is computed as counted minus recorded: 5 counted against 7 on the
    // books gives -2.
    l.difference = r.opt<Decimal>("FLD_RES_QUAN").value_or(l.counted - l.recorded);
    l.dostPr = r.opt<Decimal>("FLD_DOST_PR").value_or(Decimal());
    l.sellPr = r.opt<Decimal>("FLD_SELL_PR").value_or(Decimal());
    return l;
}

} // namespace

std::optional<int> StockCount::start(UnitOfWork& work, const CountSelection& selection, int user,
                                     const Date& date, const Time& time) {
    // An empty name means the dialog was cancelled, and nothing is written.
    if (selection.name.empty()) return std::nullopt;
    return work.write([&]() -> std::optional<int> {
        db::Transaction& tr = work.transaction();
        const db::SqlFilter filter = selectionFilter(selection);
        const auto found =
            db::query1With(tr, "select count(*) as N from TBL_STOKI s" + filter.where(), filter.params());
        // With no matching goods the write returns before drawing an id, so no empty count is
        // created.
        if (found.get<std::int64_t>("N") < 1) return std::nullopt;
        // The id is drawn in the same unit of work as both inserts.
        const int id = static_cast<int>(db::nextValue(tr, "REV_ID_GEN"));
        db::exec(tr,
                 "insert into TBL_REVISION (FLD_ID, FLD_NAME, FLD_STATUS, FLD_DATA, FLD_DATA_END, FLD_TIME, "
                 "FLD_USER, "
                 "FLD_SUMA_DOST, FLD_SUMA_SELL, FLD_NOTE) values (?, ?, 2, ?, ?, ?, ?, 0, 0, '')",
                 id, selection.name, date, date, time, user);
        // The snapshot in one statement: a count of the whole stock list is thousands of lines.
        std::vector<db::Value> params{id, date, time, user};
        // The parameters follow the placeholders: id, date, time and user of the select list
        // first, then the filter's own values for its where clause.
        params.insert(params.end(), filter.params().begin(), filter.params().end());
        // The casts type the bound parameters inside the select list. Each line starts with
        // counted 0 and a difference of minus the book quantity, so an uncounted item with 7 on
        // the books shows -7.
        db::Statement insert(
            tr, "insert into TBL_REVITEMS (FLD_ID, FLD_STATUS, FLD_DATA, FLD_TIME, FLD_STOCK_ID, "
                "FLD_QUAN, FLD_CALC_QUAN, FLD_RES_QUAN, FLD_DOST_PR, FLD_SELL_PR, FLD_USER, "
                "FLD_SUMA_DOST, FLD_SUMA_SELL) select cast(? as integer), 2, cast(? as date), "
                "cast(? as time), s.FLD_ID, coalesce(s.FLD_QUAN, 0), 0, -coalesce(s.FLD_QUAN, 0), "
                "coalesce(s.FLD_DOST_PR, 0), coalesce(s.FLD_SELL_PR, 0), cast(? as smallint), 0, 0 "
                "from TBL_STOKI s" +
                    filter.where() + " order by s.FLD_PLU");
        insert.executeWith(params);
        return id;
    });
}

std::optional<StockCount> StockCount::load(db::Transaction& tr, int id) {
    // If several header rows share the id, the earliest by date is taken.
    const auto h =
        db::query01(tr, "select first 1 * from TBL_REVISION where FLD_ID = ? order by FLD_DATA", id);
    if (!h) return std::nullopt;
    StockCount count;
    CountHeader& header = count.m_header;
    header.id = id;
    header.name = h->opt<std::string>("FLD_NAME").value_or("");
    header.note = h->opt<std::string>("FLD_NOTE").value_or("");
    // A null status reads as open. 0 is closed, 1 is annulled, and any other value is open.
    const int status = h->opt<int>("FLD_STATUS").value_or(2);
    header.status = status == 0   ? CountStatus::Closed
                    : status == 1 ? CountStatus::Annulled
                                  : CountStatus::Open;
    header.date = h->get<Date>("FLD_DATA");
    header.time = h->opt<Time>("FLD_TIME").value_or(Time());
    header.user = h->opt<int>("FLD_USER").value_or(0);
    header.sumaDost = h->opt<Decimal>("FLD_SUMA_DOST").value_or(Decimal());
    header.sumaSell = h->opt<Decimal>("FLD_SUMA_SELL").value_or(Decimal());

    db::Statement st(tr, std::string(LineColumns) + "where i.FLD_ID = ? order by s.FLD_PLU, i.FLD_STOCK_ID");
    st.open(id);
    while (st.fetch()) {
        // The code maps to the index the line is about to take. A repeated code keeps its first
        // line, because emplace does not overwrite an existing key.
        count.m_byPlu.emplace(st.row().opt<std::string>("FLD_PLU").value_or(""), count.m_lines.size());
        count.m_lines.push_back(lineOf(st.row()));
    }
    return count;
}

std::string StockCount::operatorName(db::Transaction& tr) const {
    const auto row =
        db::query01(tr, "select FLD_NAME from TBL_USERS where FLD_ID = ? and FLD_TYPE = 0", m_header.user);
    return row ? row->opt<std::string>("FLD_NAME").value_or("") : std::string();
}

void StockCount::reloadLine(db::Transaction& tr, std::size_t line) {
    const auto r = db::query01(tr, std::string(LineColumns) + "where i.FLD_ID = ? and i.FLD_STOCK_ID = ?",
                               m_header.id, m_lines[line].stockId);
    // If the row is no longer found, the line keeps its previous values.
    if (r) m_lines[line] = lineOf(*r);
}

void StockCount::setCount(UnitOfWork& work, std::size_t line, const Decimal& counted) {
    // A line index past the end is refused with the same message as a closed count.
    if (!editable() || line >= m_lines.size()) throw SaveRefused(CountClosed);
    CountLine& l = m_lines[line];
    // Counts are stored to 3 decimals, so 2.3456 becomes 2.346.
    const Decimal quan = counted.rounded(3);
    work.write([&] {
        // The exists clause turns the update into a no-op once the header has been closed
        // meanwhile, and that no-op then throws SaveRefused.
        db::Statement st(work.transaction(),
                         "update TBL_REVITEMS set FLD_CALC_QUAN = ?, FLD_RES_QUAN = ? where FLD_ID = ? and "
                         "FLD_STOCK_ID = ? and exists (select 1 from TBL_REVISION h where h.FLD_ID = ? and "
                         "h.FLD_STATUS <> 0)");
        // The difference sent is the new count less the line's recorded quantity as last loaded.
        UnitOfWork::retrying(
            [&] { st.execute(quan, quan - l.recorded, m_header.id, l.stockId, m_header.id); });
        if (st.rowsAffected() == 0) throw SaveRefused(CountClosed);
    });
    // Re-reads the line after the commit so that recorded and difference show what the database
    // stored.
    reloadLine(work.transaction(), line);
}

Decimal StockCount::sumDost() const {
    Decimal sum;
    for (const auto& l : m_lines)
        sum += l.valueDost();
    return sum;
}

Decimal StockCount::sumSell() const {
    Decimal sum;
    for (const auto& l : m_lines)
        sum += l.valueSell();
    return sum;
}

std::optional<std::size_t> StockCount::findCode(std::string_view code, int pluLength) const {
    // An empty code never matches as typed, though its padded form may still match.
    if (const auto it = m_byPlu.find(std::string(code)); it != m_byPlu.end() && !code.empty())
        return it->second;
    // When the code as typed is not held, its padded form is tried, so "42" with length 5 can find
    // "00042".
    if (const auto padded = paddedCode(code, pluLength)) {
        if (const auto it = m_byPlu.find(*padded); it != m_byPlu.end()) return it->second;
    }
    return std::nullopt;
}

void StockCount::close(UnitOfWork& work) {
    if (!canClose()) throw SaveRefused(CountClosed);
    // The update requires the status seen here. A count annulled, closed or reopened by someone
    // else since loading therefore touches no row.
    const CountStatus seen = m_header.status;
    // Another user may have counted lines meanwhile: the sums are those of the lines as stored.
    if (auto fresh = load(work.transaction(), m_header.id)) m_lines = std::move(fresh->m_lines);
    // The sums come from the freshly loaded lines, each difference valued and rounded to 3
    // decimals.
    const Decimal dost = sumDost(), sell = sumSell();
    work.write(
        [&] {
            db::Statement st(work.transaction(),
                             "update TBL_REVISION set FLD_SUMA_DOST = ?, FLD_SUMA_SELL = ?, FLD_NAME = ?, "
                             "FLD_STATUS = 0 where FLD_ID = ? and FLD_STATUS = ?");
            // Closing books every line; a desk's sale of one of the items may commit meanwhile.
            UnitOfWork::retrying(
                [&] { st.execute(dost, sell, m_header.name, m_header.id, static_cast<int>(seen)); });
            if (st.rowsAffected() == 0) throw SaveConflict(CountChanged);
        },
        CountChanged);
    // The in-memory header changes only after the write has succeeded.
    m_header.status = CountStatus::Closed;
    m_header.sumaDost = dost;
    m_header.sumaSell = sell;
}

void StockCount::annul(UnitOfWork& work) {
    // Any count that is not closed is refused.
    if (!canAnnul()) throw SaveRefused(CountChanged);
    work.write(
        [&] {
            db::Statement st(work.transaction(),
                             "update TBL_REVISION set FLD_STATUS = 1 where FLD_ID = ? and FLD_STATUS = 0");
            UnitOfWork::retrying([&] { st.execute(m_header.id); });
            if (st.rowsAffected() == 0) throw SaveConflict(CountChanged);
            db::exec(work.transaction(), "update TBL_REVITEMS set FLD_STATUS = 1 where FLD_ID = ?",
                     m_header.id);
        },
        CountChanged);
    m_header.status = CountStatus::Annulled;
}

void StockCount::leave(UnitOfWork& work) {
    // Closed and annulled counts are left untouched.
    if (m_header.status != CountStatus::Open) return;
    // The counts are committed as typed; only a line another path left in another status is set back.
    work.write([&] {
        // Lines in any status other than open are set back to 2; lines already open are not
        // rewritten.
        db::exec(work.transaction(),
                 "update TBL_REVITEMS set FLD_STATUS = 2 where FLD_ID = ? and FLD_STATUS <> 2", m_header.id);
    });
}

// Maps the stored status numbers to the list letters, using the same numbers as CountStatus.
std::string countStatusText(int status) {
    switch (status) {
    case 0:
        return "Н";
    case 1:
        return "А";
    case 2:
        return "Д";
    default:
        return "err";
    }
}

} // namespace velmora::backoffice::documents
