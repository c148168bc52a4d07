/*
 * Edits one recipe, a TBL_STOKI row with FLD_RECIPE = 1 plus its components in TBL_STOCKITEMS,
 * inside the caller's transaction. open reads the header and remembers, as loaded, both the
 * written columns' values and the components. The setters change only the in-memory copy and keep
 * the mark-up in step with cost and price. save checks the card, then writes inside a UnitOfWork,
 * putting the remembered values into every update's and delete's where. A row another session
 * changed meanwhile then matches nothing and raises SaveConflict. A new recipe is inserted header
 * only, because components can be added only once it has an id; after every save the card reopens
 * from the database.
 */
#include "backoffice/recipes/core/RecipeCard.h"

#include <algorithm>
#include <map>
#include <set>

#include "backoffice/base/core/PluCompletion.h"
#include "backoffice/recipes/core/RecipeShares.h"
#include "db/Error.h"
#include "db/Statement.h"

namespace velmora::recipes {

namespace {

// The header columns the card writes; the save names their loaded values in its `where` (the note, a
// BLOB, is written but not compared).
const std::vector<std::string>& writtenColumns() {
    // The order matters: open stores loaded values in this order, writeHeader binds its values and
    // builds its set and where clauses in it, and completePlu reads FLD_PLU as the first one.
    static const std::vector<std::string> columns{
        "FLD_PLU",     "FLD_NAME",    "FLD_RECIPE_END", "FLD_MAX_DSC", "FLD_BASE",
        "FLD_DOST_PR", "FLD_SELL_PR", "FLD_NADC",       "FLD_GROUP",   "FLD_SUBGROUP",
        "FLD_STAND",   "FLD_MEASURE", "FLD_EDIT_DATA",  "FLD_USER"};
    return columns;
}

// A NULL id becomes -1; writeHeader turns a negative id back into NULL for group, subgroup and
// stand.
int idOrNone(const db::Value& value) {
    return value.isNull() ? -1 : value.asInt32();
}

const std::string ConflictText = "Рецептата е променена от друг потребител след като е отворена. "
                                 "Нищо не е записано; отворете я отново.";

// Goods and recipes share one PLU numbering.
const backoffice::PluScope& everyStockItem() {
    static const backoffice::PluScope scope{"TBL_STOKI", "", {}};
    return scope;
}

// Each row must give FLD_ID and FLD_NAME; measures() renames FLD_SNAME to FLD_NAME for this.
std::vector<RecipeChoice> choices(db::Transaction& tr, const std::string& sql,
                                  std::vector<db::Value> params = {}) {
    std::vector<RecipeChoice> list;
    db::Statement st(tr, sql);
    st.openWith(params);
    while (st.fetch())
        list.push_back({st.get<std::int32_t>("FLD_ID"), st.get<std::string>("FLD_NAME")});
    return list;
}

} // namespace

RecipeCard::RecipeCard(db::Transaction& tr, RecipeCardSettings settings) : m_tr(tr), m_settings(settings) {}

// The first measure and the first stand of their lists become the defaults; with an empty list the
// field keeps RecipeHeader's default.
void RecipeCard::openNew() {
    m_id.reset();
    m_header = RecipeHeader{};
    if (const auto list = measures(); !list.empty()) m_header.measure = list.front().id;
    if (const auto list = stands(); !list.empty()) m_header.stand = list.front().id;
    m_loadedHeader.clear();
    m_components.clear();
    m_loadedComponents.clear();
    m_history.clear();
}

// The FLD_RECIPE = 1 condition means an id of plain goods is treated like a deleted recipe.
void RecipeCard::open(int recipeId) {
    std::string sql = "select FLD_NOTE";
    for (const std::string& column : writtenColumns())
        sql += ", " + column;
    const auto row = db::query01(m_tr, sql + " from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 1", recipeId);
    if (!row) throw SaveConflict("Рецептата е изтрита от друг потребител.");
    m_id = recipeId;
    m_loadedHeader.clear();
    // The raw stored values are kept, not the rounded ones shown, so the save's where compares
    // exactly what the row holds.
    for (const std::string& column : writtenColumns())
        m_loadedHeader.push_back((*row)[column]);
    const db::Row& r = *row;
    m_header.plu = r.get<std::string>("FLD_PLU");
    m_header.name = r.get<std::string>("FLD_NAME");
    m_header.finished = r.get<std::int32_t>("FLD_RECIPE_END") != 0;
    m_header.base = r.get<Decimal>("FLD_BASE").rounded(2);
    m_header.sellPrice = r.get<Decimal>("FLD_SELL_PR").rounded(2);
    m_header.maxDiscount = r.get<Decimal>("FLD_MAX_DSC").rounded(2);
    m_header.group = idOrNone(r["FLD_GROUP"]);
    m_header.subgroup = idOrNone(r["FLD_SUBGROUP"]);
    m_header.stand = idOrNone(r["FLD_STAND"]);
    m_header.measure = idOrNone(r["FLD_MEASURE"]);
    m_header.note = r.get<std::string>("FLD_NOTE");
    // loadComponents and loadHistory read *m_id, so it has to be set above first.
    loadComponents();
    loadHistory();
    // The stored mark-up gives way to what the cost and the price give now.
    m_header.markUp = markUpFor(cost(), m_header.sellPrice);
}

// Components are ordered by when each was added. m_loadedComponents then holds the same list, as
// the snapshot writeComponents compares against.
void RecipeCard::loadComponents() {
    m_components.clear();
    db::Statement st(m_tr,
                     "select s.FLD_PLU, s.FLD_NAME, s.FLD_BASE, m.FLD_SNAME, i.FLD_STOCK_ID, i.FLD_DATA, "
                     "i.FLD_TIME, i.FLD_QUAN, i.FLD_TREAT1, i.FLD_QUAN1, i.FLD_TREAT2, i.FLD_QUAN2, "
                     "i.FLD_DOST_PRICE, i.FLD_RECIPE from TBL_STOCKITEMS i "
                     "left join TBL_STOKI s on i.FLD_STOCK_ID = s.FLD_ID "
                     "left join TBL_MERKI m on m.FLD_ID = s.FLD_MEASURE "
                     "where i.FLD_ID = ? order by i.FLD_DATA, i.FLD_TIME, i.FLD_STOCK_ID");
    st.open(*m_id);
    while (st.fetch()) {
        RecipeComponent c;
        c.stockId = st.get<std::int32_t>("FLD_STOCK_ID");
        c.plu = st.get<std::string>("FLD_PLU");
        c.name = st.get<std::string>("FLD_NAME");
        c.measure = st.get<std::string>("FLD_SNAME");
        c.base = st.get<Decimal>("FLD_BASE");
        c.recipe = st.get<std::int32_t>("FLD_RECIPE") != 0;
        c.added = st.get<common::Date>("FLD_DATA");
        c.addedAt = st.get<common::Time>("FLD_TIME");
        c.gross = st.get<Decimal>("FLD_QUAN");
        c.treat1 = st.get<Decimal>("FLD_TREAT1");
        c.out1 = st.get<Decimal>("FLD_QUAN1");
        c.treat2 = st.get<Decimal>("FLD_TREAT2");
        c.net = st.get<Decimal>("FLD_QUAN2");
        c.dostPrice = st.get<Decimal>("FLD_DOST_PRICE");
        m_components.push_back(c);
    }
    m_loadedComponents = m_components;
}

// The history is only read here; save writes no row of TBL_CHSTITEMS.
void RecipeCard::loadHistory() {
    m_history.clear();
    db::Statement st(m_tr, "select chi.FLD_DATA, chi.FLD_TIME, chi.FLD_OLD_QUAN, chi.FLD_QUAN, s.FLD_PLU, "
                           "s.FLD_NAME, m.FLD_SNAME from TBL_CHSTITEMS chi "
                           "left join TBL_STOKI s on chi.FLD_STOCK_ID = s.FLD_ID "
                           "left join TBL_MERKI m on m.FLD_ID = s.FLD_MEASURE "
                           "where chi.FLD_ID = ? order by chi.FLD_DATA, chi.FLD_TIME");
    st.open(*m_id);
    while (st.fetch())
        m_history.push_back({st.get<std::string>("FLD_PLU"), st.get<std::string>("FLD_NAME"),
                             st.get<std::string>("FLD_SNAME"), st.get<common::Date>("FLD_DATA"),
                             st.get<common::Time>("FLD_TIME"), st.get<Decimal>("FLD_OLD_QUAN"),
                             st.get<Decimal>("FLD_QUAN")});
}

// cost starts as a zero with money decimals, so a recipe with no components still totals 0 in that
// format.
RecipeTotals RecipeCard::totals() const {
    RecipeTotals t;
    t.cost = Decimal::fromUnits(0, common::MoneyScale);
    for (const RecipeComponent& c : m_components) {
        t.gross += c.gross;
        t.out1 += c.out1;
        t.net += c.net;
        t.cost += componentCost(c);
    }
    return t;
}

// The text is parsed before anything changes, so a bad number leaves the component as it was, and
// at() throws for a row that does not exist. Only gross and the two treatments are a component's
// numbers.
void RecipeCard::setComponentNumber(std::size_t row, RecipeNumber what, const std::string& text) {
    RecipeComponent& c = m_components.at(row);
    const Decimal value = parseRecipeNumber(what, text);
    switch (what) {
    case RecipeNumber::Gross:
        c.gross = value;
        break;
    case RecipeNumber::Treatment1:
        c.treat1 = value;
        break;
    case RecipeNumber::Treatment2:
        c.treat2 = value;
        break;
    default:
        throw std::logic_error("not a component's number");
    }
    recalculate(c);
    // The sale price stays and the mark-up follows: a cost of 4.00 and a price of 5.00 give 5.00 ×
    // 100 / 4.00 − 100 = 25.00.
    m_header.markUp = markUpFor(cost(), m_header.sellPrice);
}

void RecipeCard::setSellPrice(const Decimal& price) {
    m_header.sellPrice = price;
    m_header.markUp = markUpFor(cost(), price);
}

// Here the price follows instead: a cost of 4.00 and a mark-up of 25 give 4.00 × 125 / 100 = 5.00,
// while a price of 0 stays 0.
void RecipeCard::setMarkUp(const Decimal& markUp) {
    m_header.markUp = markUp;
    m_header.sellPrice = sellPriceFor(cost(), markUp, m_header.sellPrice);
}

// The id itself stands in for a name when the row is gone.
std::string RecipeCard::nameOf(int stockId) const {
    const auto row = db::query01(m_tr, "select FLD_NAME from TBL_STOKI where FLD_ID = ?", stockId);
    return row ? row->get<std::string>("FLD_NAME") : std::to_string(stockId);
}

// Walks down from `from` through saved components that are recipes, looking for this recipe.
// Components added since the last save are not in the database, which is why save runs the check
// again. cameFrom maps each reached id to the one it was reached from, and maps the start to 0,
// which ends the walk back. Example: adding B, where B holds C and C holds this recipe A, gives
// the path B, C, A.
std::optional<std::vector<int>> RecipeCard::pathBackHere(int from) const {
    // Breadth first over the saved components, each recipe visited once, so a loop elsewhere in the data
    // cannot keep the search going.
    std::map<int, int> cameFrom{{from, 0}};
    std::vector<int> frontier{from};
    db::Statement parts(m_tr, "select FLD_STOCK_ID from TBL_STOCKITEMS where FLD_ID = ? and FLD_RECIPE = 1");
    while (!frontier.empty()) {
        std::vector<int> next;
        for (int recipe : frontier) {
            // Needs m_id. A recipe is tested when taken from the frontier, so from == *m_id would
            // give just [from], a case addComponent answers before calling this.
            if (recipe == *m_id) {
                std::vector<int> path;
                for (int at = recipe; at != 0; at = cameFrom.at(at))
                    path.insert(path.begin(), at);
                return path;
            }
            // One prepared statement is reopened for each recipe.
            parts.open(recipe);
            while (parts.fetch()) {
                const int part = parts.get<std::int32_t>("FLD_STOCK_ID");
                // emplace fails for an id already reached, so each recipe is queried only once.
                if (cameFrom.emplace(part, recipe).second) next.push_back(part);
            }
        }
        frontier = std::move(next);
    }
    return std::nullopt;
}

void RecipeCard::refuseLoopThrough(int componentId) const {
    const auto path = pathBackHere(componentId);
    if (!path) return;
    // The shown path starts with this recipe's name as typed, not as saved, giving "„A“ → „B“ →
    // „C“ → „A“".
    std::string shown = "„" + m_header.name + "“";
    for (int step : *path)
        shown += " → „" + (step == *m_id ? m_header.name : nameOf(step)) + "“";
    throw SaveRefused("Рецептата не може да съдържа сама себе си: " + shown + ".");
}

// Needs a saved recipe, since the loop check and the later insert use its id. Adding the recipe to
// itself is answered with Itself, not an error, while a stock item already present is refused. The
// new component gets the current date and time and is written only by the next save.
RecipeCard::Added RecipeCard::addComponent(int stockId) {
    if (!m_id) throw SaveRefused("Запишете рецептата, преди да добавяте съставки.");
    if (stockId == *m_id) return Added::Itself;
    if (std::any_of(m_components.begin(), m_components.end(),
                    [&](const auto& c) { return c.stockId == stockId; }))
        throw SaveRefused("Стоката вече е в рецептата.");
    const auto row =
        db::query01(m_tr,
                    "select s.FLD_PLU, s.FLD_NAME, s.FLD_DOST_PR, s.FLD_RECIPE, s.FLD_BASE, "
                    "m.FLD_SNAME from TBL_STOKI s left join TBL_MERKI m on m.FLD_ID = s.FLD_MEASURE "
                    "where s.FLD_ID = ?",
                    stockId);
    if (!row) throw SaveRefused("Стоката е изтрита от друг потребител.");
    RecipeComponent c;
    c.stockId = stockId;
    c.recipe = row->get<std::int32_t>("FLD_RECIPE") != 0;
    if (c.recipe) refuseLoopThrough(stockId);
    c.plu = row->get<std::string>("FLD_PLU");
    c.name = row->get<std::string>("FLD_NAME");
    c.measure = row->get<std::string>("FLD_SNAME");
    c.base = row->get<Decimal>("FLD_BASE");
    // A sub-recipe's delivery price is its saved cost, for its own base: it costs per base as goods do.
    c.dostPrice = row->get<Decimal>("FLD_DOST_PR");
    const common::Timestamp now = common::Timestamp::now();
    c.added = now.date;
    c.addedAt = now.time;
    m_components.push_back(c);
    return Added::Component;
}

void RecipeCard::removeComponent(std::size_t row) {
    // The removal reaches the database at save: the component is still in m_loadedComponents, so
    // writeComponents deletes it.
    m_components.erase(m_components.begin() + static_cast<std::ptrdiff_t>(row));
    m_header.markUp = markUpFor(cost(), m_header.sellPrice);
}

// A PLU shorter than pluLength is completed to a free code of that length; the completion signals
// with length_error that none is left.
void RecipeCard::completePlu() {
    const auto length = static_cast<std::size_t>(m_settings.pluLength);
    if (m_header.plu.size() < length) {
        try {
            m_header.plu =
                backoffice::completePlu(m_tr, everyStockItem(), m_header.plu, m_settings.pluLength);
        } catch (const std::length_error&) {
            throw SaveRefused("Няма свободен код, който започва с „" + m_header.plu + "“.");
        }
        return;
    }
    // For a new card the loaded list is empty, so isNew() is tested before front(); a PLU that is
    // unchanged since loading is not checked again.
    const bool changed = isNew() || m_loadedHeader.front().asString() != m_header.plu;
    if (changed && backoffice::pluTaken(m_tr, everyStockItem(), m_header.plu, true, m_id.value_or(0)))
        throw SaveRefused("Съществуващ код");
}

// Parameters follow the columns. For an update they are the 14 written values, the note, the id
// and the 14 loaded values, 30 in all. For an insert the id and today's date go in front, matching
// "?, 1, ?", giving 17.
void RecipeCard::writeHeader() {
    auto idValue = [](int id) { return id < 0 ? db::Value() : db::Value(id); };
    const std::vector<db::Value> values{m_header.plu,
                                        m_header.name,
                                        m_header.finished ? 1 : 0,
                                        m_header.maxDiscount,
                                        m_header.base,
                                        cost(),
                                        m_header.sellPrice,
                                        m_header.markUp,
                                        idValue(m_header.group),
                                        idValue(m_header.subgroup),
                                        idValue(m_header.stand),
                                        m_header.measure, // -1 for an empty list, as stored before
                                        common::Date::today(),
                                        m_settings.userId};
    const auto& columns = writtenColumns();
    std::vector<db::Value> params = values;
    params.push_back(m_header.note);
    if (isNew()) {
        // Goods and recipes take their ids from one generator.
        const int id = static_cast<int>(db::nextValue(m_tr, "STOKI_ID_GEN"));
        std::string names = "FLD_ID, FLD_RECIPE, FLD_DATA", marks = "?, 1, ?";
        params.insert(params.begin(), {id, common::Date::today()});
        for (const std::string& column : columns) {
            names += ", " + column;
            marks += ", ?";
        }
        db::Statement insert(m_tr,
                             "insert into TBL_STOKI (" + names + ", FLD_NOTE) values (" + marks + ", ?)");
        insert.executeWith(params);
        // m_id is set only once the insert has run; if the save fails later, save resets it.
        m_id = id;
        return;
    }
    std::string sets, where = " where FLD_ID = ? and FLD_RECIPE = 1";
    for (const std::string& column : columns)
        sets += column + " = ?, ";
    params.push_back(*m_id);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        where += " and " + columns[i] + " is not distinct from ?";
        params.push_back(m_loadedHeader[i]);
    }
    db::Statement update(m_tr, "update TBL_STOKI set " + sets + "FLD_NOTE = ?" + where);
    update.executeWith(params);
    if (update.rowsAffected() == 0) throw SaveConflict(ConflictText);
}

void RecipeCard::writeComponents() {
    // Holds pointers into m_loadedComponents, which does not change during the write.
    std::map<int, const RecipeComponent*> loaded;
    for (const RecipeComponent& c : m_loadedComponents)
        loaded[c.stockId] = &c;
    // Each update and delete must find the gross and both treatments as loaded.
    const std::string asLoaded =
        " where FLD_ID = ? and FLD_STOCK_ID = ? and FLD_QUAN is not distinct from ? "
        "and FLD_TREAT1 is not distinct from ? and FLD_TREAT2 is not distinct from ?";
    // Components are matched by stock item. One that was not loaded is inserted. One that was
    // loaded is updated even when unchanged, which also proves nobody else changed it. Whatever
    // stays in `loaded` was removed and is deleted.
    for (const RecipeComponent& c : m_components) {
        const auto before = loaded.find(c.stockId);
        if (before == loaded.end()) {
            db::exec(m_tr,
                     "insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_DATA, FLD_TIME, FLD_QUAN, "
                     "FLD_TREAT1, FLD_QUAN1, FLD_TREAT2, FLD_QUAN2, FLD_DOST_PRICE, FLD_PRICE, FLD_RECIPE) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     *m_id, c.stockId, c.added, c.addedAt, c.gross, c.treat1, c.out1, c.treat2, c.net,
                     c.dostPrice, componentCost(c), c.recipe ? 1 : 0);
            continue;
        }
        const RecipeComponent& was = *before->second;
        db::Statement update(m_tr, "update TBL_STOCKITEMS set FLD_QUAN = ?, FLD_TREAT1 = ?, FLD_QUAN1 = ?, "
                                   "FLD_TREAT2 = ?, FLD_QUAN2 = ?, FLD_PRICE = ?" +
                                       asLoaded);
        // FLD_PRICE is rewritten with componentCost, since the quantities it depends on may have
        // changed.
        update.execute(c.gross, c.treat1, c.out1, c.treat2, c.net, componentCost(c), *m_id, c.stockId,
                       was.gross, was.treat1, was.treat2);
        if (update.rowsAffected() == 0) throw SaveConflict(ConflictText);
        loaded.erase(before);
    }
    for (const auto& [stockId, was] : loaded) {
        db::Statement remove(m_tr, "delete from TBL_STOCKITEMS" + asLoaded);
        remove.execute(*m_id, stockId, was->gross, was->treat1, was->treat2);
        if (remove.rowsAffected() == 0) throw SaveConflict(ConflictText);
    }
}

void RecipeCard::save() {
    // Taken before writeHeader sets m_id, which would make the card look saved.
    const bool wasNew = isNew();
    // A price far above an almost empty cost gives a mark-up its column cannot hold.
    if (m_header.markUp.abs() > Decimal::fromString("999999.99"))
        throw SaveRefused("„Надценка“ " + m_header.markUp.toString(2) +
                          " % е твърде голяма: проверете цената и съставките.");
    refuseUnbookable(m_tr, m_id, m_header.name, m_header.base, m_components);
    try {
        backoffice::UnitOfWork(m_tr).write(
            [&] {
                try {
                    // completePlu runs inside the write, so the check for a free code and the
                    // write share one transaction.
                    completePlu();
                    // The history the database keeps names who changed a gross quantity.
                    db::query1(
                        m_tr,
                        "select rdb$set_context('USER_SESSION', 'VELMORA_USER', ?) as X from rdb$database",
                        m_settings.userId);
                    if (!wasNew)
                        for (const RecipeComponent& c : m_components)
                            if (c.recipe)
                                refuseLoopThrough(c.stockId); // another session may have made one meanwhile
                    writeHeader();
                    // A new recipe has no components yet, since addComponent needs an id.
                    if (!wasNew) writeComponents();
                } catch (const db::Error& e) {
                    // a PLU or component another session stored meanwhile
                    if (e.kind() == db::Error::Kind::ConstraintViolation) throw SaveConflict(ConflictText);
                    throw;
                }
            },
            ConflictText);
    } catch (...) {
        // A failed first save leaves the card new, so the next try inserts again rather than
        // updating an id.
        if (wasNew) m_id.reset();
        throw;
    }
    // Reopening refreshes the loaded values and components, so the next save compares against what
    // was just written, and it recomputes the mark-up.
    open(*m_id);
}

std::vector<RecipeChoice> RecipeCard::groups() const {
    // Top-level groups are those with FLD_PARENT = 0; subgroups() lists the children of one group.
    return choices(m_tr, "select FLD_ID, FLD_NAME from TBL_GROUP where FLD_PARENT = 0 order by FLD_NAME");
}

std::vector<RecipeChoice> RecipeCard::subgroups(int group) const {
    return choices(m_tr, "select FLD_ID, FLD_NAME from TBL_GROUP where FLD_PARENT = ? order by FLD_NAME",
                   {group});
}

std::vector<RecipeChoice> RecipeCard::stands() const {
    return choices(m_tr, "select FLD_ID, FLD_NAME from TBL_STANDS order by FLD_ID");
}

// Only measures of FLD_TYPE 0 are listed, by id, so openNew defaults to the lowest id; stands() is
// ordered the same way.
std::vector<RecipeChoice> RecipeCard::measures() const {
    return choices(m_tr,
                   "select FLD_ID, FLD_SNAME as FLD_NAME from TBL_MERKI where FLD_TYPE = 0 order by FLD_ID");
}

} // namespace velmora::recipes
