// A few thousand random postings, annulments and re-postings of every kind of document, bills
// with recipe dishes, payments and day closings; afterwards the books the database kept must equal
// what this test computes on its own from the rows that count.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using db::exec;
using db::query1;
using db::Row;
using db::Statement;

namespace {

constexpr int Goods = 12;          // ids 1 .. 12
constexpr int Sauce = 50;          // a recipe used inside the dishes
constexpr int Dishes[] = {51, 52}; // recipe dishes
// Sales pick their client from these same ids.
constexpr int Vendors = 3;         // contractor ids 1 .. 3, also clients

// The defaulted <=> compares date first, then time, which gives the "latest moment" comparisons
// below.
struct Moment {
    Date date;
    Time time;
    auto operator<=>(const Moment&) const = default;
};

class BooksRandomTest : public ::testing::Test {
public: // the test picks the operations by member pointer
    TestDatabase file;
    db::Database db = file.connect();
    // Members are built in declaration order, so file, then db, then tr; tr needs the connection
    // to exist already.
    Transaction tr{db};
    // A fixed seed makes a run repeat the same operations on the same standard library.
    std::mt19937 rng{20261213};

    // The clock moves a minute per operation, so that no two documents share a moment.
    int minutes = 0;
    Moment now() {
        // Example: after 1500 calls the moment is the day after 2026-01-01 at 01:00, since 1500 /
        // 1440 = 1, 1500 / 60 % 24 = 1 and 1500 % 60 = 0.
        ++minutes;
        return {Date{2026, 1, 1}.addDays(minutes / (24 * 60)),
                Time{minutes / 60 % 24, minutes % 60, 0, 0}};
    }
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }
    // Never zero, because the unit count starts at 1.
    Decimal amount(int maxUnits, int scale) { return Decimal::fromUnits(pick(1, maxUnits), scale); }

    // Every row is collected before returning, so callers can run further queries on tr while
    // walking the result, as leaves does.
    std::vector<Row> rows(const std::string& sql) {
        Statement st(tr, sql);
        st.open();
        std::vector<Row> out;
        while (st.fetch())
            out.push_back(st.row());
        return out;
    }

    void SetUp() override {
        for (int v = 1; v <= Vendors; ++v)
            addVendor(tr, v, std::to_string(1000000000 + v));
        for (int g = 1; g <= Goods; ++g)
            addGoods(tr, g, g % 3 ? "10" : "0", g % 3 ? "25" : "0", g % 2 ? "2.5" : "0");
        // Component quantities that stay within three decimals for whole portions.
        addRecipe(tr, Sauce, "2", {{1, "0.5"}, {2, "0.1"}});
        addRecipe(tr, Dishes[0], "1", {{3, "0.25"}, {Sauce, "1"}});
        addRecipe(tr, Dishes[1], "1", {{4, "0.15"}, {5, "0.05"}, {Sauce, "2"}});
        // Commits the seed data while tr stays open for the operations.
        tr.commitRetaining();
    }

    // ---- operations, written as the programs write them ----

    int deliveries = 0, sales = 0, scraps = 0, counts = 0, bills = 0, payments = 0;

    void newDelivery() {
        const Moment m = now();
        std::vector<Line> lines;
        std::set<int> used;
        // The set drops repeated goods, so a delivery can end up with fewer lines than were drawn.
        // One line in ten gets Decimal() as its price, which the reference treats as unpriced.
        for (int i = pick(1, 3); i > 0; --i)
            if (const int g = pick(1, Goods); used.insert(g).second)
                lines.push_back({g, amount(20000, 3), pick(0, 9) == 0 ? Decimal() : amount(9000, 3),
                                 pick(0, 49999)});
        // The counter doubles as the document number, so numbers run from 1 to deliveries and each
        // toggle can pick any of them.
        postDelivery(tr, ++deliveries, pick(1, Vendors), lines, m.date, m.time);
    }

    void toggleDelivery() {
        if (!deliveries)
            return;
        const int count = pick(1, deliveries);
        const int status = query1(tr, "select FLD_STATUS from TBL_IN where FLD_COUNT = ?", count).get<int>("FLD_STATUS");
        // Status 0 is posted and 1 annulled; toggling moves between the two.
        setDeliveryStatus(tr, count, status == 0 ? 1 : 0);
    }

    void newSale() {
        const Moment m = now();
        const int count = ++sales;
        const int client = pick(1, Vendors);
        std::vector<std::pair<int, Decimal>> lines;
        for (int i = pick(1, 3); i > 0; --i) {
            // One line in three is a dish, sold in whole portions from 1 to 4.
            const bool dish = pick(0, 2) == 0;
            lines.emplace_back(dish ? Dishes[pick(0, 1)] : pick(1, Goods),
                               dish ? Decimal::fromInt(pick(1, 4)) : amount(5000, 3));
        }
        Decimal total;
        std::vector<Decimal> prices;
        for (auto& l : lines) {
            prices.push_back(amount(3000, 2));
            // Each line's sum is rounded to 3 decimals before adding, the same value stored in the
            // lines below, so the header total matches its lines.
            total += (l.second * prices.back()).rounded(3);
        }
        exec(tr,
             "insert into TBL_SELL (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_PAYED, FLD_CLIENT, FLD_DATA, FLD_TIME, "
             "FLD_SUMA, FLD_TOTAL) values (?, 0, 3, 0, ?, ?, ?, ?, ?)",
             count, client, m.date, m.time, total, total);
        int rec = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            exec(tr,
                 "insert into TBL_SELLITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_DATA, FLD_TIME, "
                 "FLD_CLIENT, FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_SUMA) values (?, 0, 3, ?, ?, ?, ?, ?, ?, ?, ?)",
                 count, ++rec, m.date, m.time, client, lines[i].first, lines[i].second, prices[i],
                 (lines[i].second * prices[i]).rounded(3));
    }

    void toggleSale() {
        if (!sales)
            return;
        const int count = pick(1, sales);
        const Row h = query1(tr, "select FLD_STATUS, FLD_DATA from TBL_SELL where FLD_COUNT = ?", count);
        const bool posted = h.get<int>("FLD_STATUS") == 0;
        // The header's own date is passed through with the new status.
        setSaleStatus(tr, count, posted ? 1 : 0, h.get<Date>("FLD_DATA"));
        if (!posted) // posting again writes the lines with status 0
            exec(tr, "update TBL_SELLITEMS set FLD_STATUS = 0 where FLD_COUNT = ? and FLD_TYPE = 3", count);
    }

    void newScrap() {
        const Moment m = now();
        const int id = ++scraps;
        exec(tr, "insert into TBL_SCRAP (FLD_ID, FLD_STATUS, FLD_DATA, FLD_TIME, FLD_NAME) values (?, 0, ?, ?, 'Брак')",
             id, m.date, m.time);
        exec(tr,
             "insert into TBL_SCRITEM (FLD_ID, FLD_STATUS, FLD_STOCK_ID, FLD_REC_ID, FLD_DATA, FLD_TIME, FLD_QUAN) "
             "values (?, 0, ?, ?, ?, ?, ?)",
             id, pick(1, Goods), pick(0, 49999), m.date, m.time, amount(2000, 3));
    }

    void toggleScrap() {
        if (!scraps)
            return;
        const int id = pick(1, scraps);
        const int status = query1(tr, "select FLD_STATUS from TBL_SCRAP where FLD_ID = ?", id).get<int>("FLD_STATUS");
        // Header and item flip together, so a scrap counts only while both are 0.
        exec(tr, "update TBL_SCRAP set FLD_STATUS = ? where FLD_ID = ?", status == 0 ? 1 : 0, id);
        exec(tr, "update TBL_SCRITEM set FLD_STATUS = ? where FLD_ID = ?", status == 0 ? 1 : 0, id);
    }

    // A stock count: opened with a snapshot, counted, closed; later annulled or closed again.
    void newCount() {
        const Moment m = now();
        const int id = ++counts;
        exec(tr, "insert into TBL_REVISION (FLD_ID, FLD_NAME, FLD_STATUS, FLD_DATA, FLD_TIME) values (?, ?, 2, ?, ?)", id,
             "Ревизия " + std::to_string(id), m.date, m.time);
        // Goods are visited from a random start in steps of 2 to 5, so each count covers a sparse
        // subset and names each item at most once.
        for (int g = pick(1, 4); g <= Goods; g += pick(2, 5)) {
            // The on-record quantity is read at this moment. Its difference from the count is what
            // closing must post: 5.000 on record and 3.200 counted give -1.800.
            const Decimal onRecord = query1(tr, "select FLD_QUAN from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 0", g)
                                         .get<Decimal>("FLD_QUAN");
            exec(tr,
                 "insert into TBL_REVITEMS (FLD_ID, FLD_STATUS, FLD_DATA, FLD_STOCK_ID, FLD_QUAN, FLD_CALC_QUAN, "
                 "FLD_RES_QUAN) values (?, 2, ?, ?, ?, 0, ?)",
                 id, m.date, g, onRecord, -onRecord);
            const Decimal counted = amount(30000, 3);
            exec(tr, "update TBL_REVITEMS set FLD_CALC_QUAN = ?, FLD_RES_QUAN = ? where FLD_ID = ? and FLD_STOCK_ID = ?",
                 counted, counted - onRecord, id, g);
        }
        exec(tr, "update TBL_REVISION set FLD_STATUS = 0 where FLD_ID = ?", id);
    }

    void toggleCount() {
        if (!counts)
            return;
        const int id = pick(1, counts);
        const int status = query1(tr, "select FLD_STATUS from TBL_REVISION where FLD_ID = ?", id).get<int>("FLD_STATUS");
        exec(tr, "update TBL_REVISION set FLD_STATUS = ? where FLD_ID = ?", status == 0 ? 1 : 0, id);
        if (status == 0)
            exec(tr, "update TBL_REVITEMS set FLD_STATUS = 1 where FLD_ID = ?", id);
    }

    void newBill() {
        const Moment m = now();
        // The bill goes to the generator's current value, the same value the final check treats as
        // the open period.
        const int period = static_cast<int>(db::currentValue(tr, "OTCHET_ID_GEN"));
        std::vector<BillLine> lines;
        std::set<int> used;
        for (int i = pick(1, 4); i > 0; --i) {
            const int id = pick(0, 1) ? Dishes[pick(0, 1)] : pick(1, Goods);
            if (used.insert(id).second) // one line per item, as the register's summary has it
                lines.push_back({id, Decimal::fromInt(pick(1, 5)), amount(4000, 2)});
        }
        storeBill(tr, ++bills, period, pick(1, 3), lines, m.date, m.time,
                  pick(0, 1) ? amount(500, 2) : Decimal());
    }

    void toggleBill() {
        if (!bills)
            return;
        const int bon = pick(1, bills);
        const Row b = query1(tr, "select FLD_STATUS, FLD_DATA from TBL_BON where FLD_BON = ?", bon);
        setBillStatus(tr, bon, b.get<Date>("FLD_DATA"), b.get<int>("FLD_STATUS") == 0 ? 1 : 0);
    }

    // A payment of part or all of what a document still owes; the proposal is rounded to cents.
    void newPayment() {
        const int type = pick(0, 1);
        // A delivery can be paid only while it is posted and unpaid; a sale can be paid whenever
        // it is unpaid.
        const char* docs = type == 0 ? "select FLD_COUNT, FLD_TYPE, FLD_DATA, FLD_TOTAL, FLD_PAY_SUMA from TBL_IN "
                                       "where FLD_PAYED = 0 and FLD_STATUS = 0"
                                     : "select FLD_COUNT, FLD_TYPE, FLD_DATA, FLD_TOTAL, FLD_PAY_SUMA from TBL_SELL "
                                       "where FLD_PAYED = 0";
        const auto open = rows(docs);
        if (open.empty())
            return;
        const Row& doc = open[static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1))];
        const Decimal owed = (doc.get<Decimal>("FLD_TOTAL") - doc.get<Decimal>("FLD_PAY_SUMA")).rounded(2);
        // Documents already fully paid or overpaid are skipped.
        if (owed.isNegative() || owed.isZero())
            return;
        // A half payment leaves the document open, so a later payment can settle it.
        const Decimal pay = pick(0, 1) ? owed : Decimal::divide(owed, Decimal::fromInt(2), 2);
        const Moment m = now();
        const int id = ++payments;
        exec(tr, "insert into TBL_PAY (FLD_ID, FLD_TYPE, FLD_STATUS, FLD_DATA, FLD_TIME, FLD_PAYSUMA) "
                 "values (?, ?, 0, ?, ?, ?)",
             id, type, m.date, m.time, pay);
        // FLD_FORPAY gets this payment and FLD_PAYSUMA gets what was paid before. The paid-state
        // check sums FLD_FORPAY.
        exec(tr,
             "insert into TBL_PAYITEMS (FLD_STATUS, FLD_TYPE, FLD_DATA, FLD_TIME, FLD_DOC_TYPE, FLD_DOC_SUMA, "
             "FLD_FORPAY, FLD_PAYSUMA, FLD_DOC_COUNT, FLD_ID, FLD_DOC_DATA) values (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             type, m.date, m.time, doc.get<int>("FLD_TYPE"), doc.get<Decimal>("FLD_TOTAL"), pay,
             doc.get<Decimal>("FLD_PAY_SUMA"), doc.get<Decimal>("FLD_COUNT"), id, doc.get<Date>("FLD_DATA"));
    }

    void togglePayment() {
        if (!payments)
            return;
        const int id = pick(1, payments);
        const Row p = query1(tr, "select FLD_STATUS, FLD_TYPE from TBL_PAY where FLD_ID = ?", id);
        const int status = p.get<int>("FLD_STATUS") == 0 ? 1 : 0;
        exec(tr, "update TBL_PAY set FLD_STATUS = ? where FLD_ID = ?", status, id);
        // Header and lines flip together; a payment counts only while both are 0.
        exec(tr, "update TBL_PAYITEMS set FLD_STATUS = ? where FLD_ID = ?", status, id);
    }

    // ---- the reference, from the rows that count ----

    struct Books {
        // Per stock key: delivered quantity and value, sold quantity, count difference and
        // scrapped quantity.
        Decimal dquan, dvalue, squan, rquan, scrquan;
        std::optional<Moment> lastDelivery, lastSale;
        Decimal lastPrice;
    };
    using Key = std::pair<int, int>; // stock id, recipe flag

    // Components of `quan` portions of a recipe, followed down through recipes inside it.
    void leaves(int recipe, const Decimal& quan, std::map<int, Decimal>& out) {
        const Decimal base = query1(tr, "select FLD_BASE from TBL_STOKI where FLD_ID = ? and FLD_RECIPE = 1", recipe)
                                 .get<Decimal>("FLD_BASE");
        for (const auto& c : rows("select FLD_STOCK_ID, FLD_QUAN from TBL_STOCKITEMS where FLD_ID = " +
                                  std::to_string(recipe))) {
            const int id = c.get<int>("FLD_STOCK_ID");
            // Each component is scaled by quan / base at 4 decimals. For 3 portions of dish 51
            // (base 1): item 3 gets 0.75 and Sauce gets 3 portions; then Sauce (base 2) gives item
            // 1 3*0.5/2 = 0.75 and item 2 0.15.
            const Decimal q = Decimal::divide(quan * c.get<Decimal>("FLD_QUAN"), base, 4);
            if (id == Sauce)
                leaves(id, q, out);
            else
                out[id] += q;
        }
    }

    void sold(std::map<Key, Books>& books, int stock, const Decimal& quan, const Moment& m) {
        // A dish is booked under recipe flag 1, and its leaf goods under flag 0 with the dish's
        // moment. Sauce is never marked itself, so its sold quantity stays zero.
        const bool dish = stock == Dishes[0] || stock == Dishes[1];
        auto mark = [&](Key k, const Decimal& q) {
            // Each contribution is rounded to 3 decimals on its own before adding.
            books[k].squan += q.rounded(3);
            if (!books[k].lastSale || *books[k].lastSale < m)
                books[k].lastSale = m;
        };
        mark({stock, dish ? 1 : 0}, quan);
        if (!dish)
            return;
        std::map<int, Decimal> parts;
        leaves(stock, quan, parts);
        for (const auto& [id, q] : parts)
            mark({id, 0}, q);
    }

    std::map<Key, Books> referenceBooks() {
        std::map<Key, Books> books;
        for (const auto& l : rows("select i.* from TBL_INITEMS i join TBL_IN h on h.FLD_COUNT = i.FLD_COUNT and "
                                  "h.FLD_TYPE = i.FLD_TYPE where h.FLD_STATUS = 0 and i.FLD_STATUS = 0")) {
            Books& b = books[{l.get<int>("FLD_STOCK_ID"), 0}];
            const Decimal q = l.get<Decimal>("FLD_QUAN"), p = l.get<Decimal>("FLD_DOST_PR");
            const Moment m{l.get<Date>("FLD_DATA"), l.get<Time>("FLD_TIME")};
            b.dquan += q;
            b.dvalue += (q * p).rounded(3);
            // A zero-priced line adds quantity and value but does not move the last delivery date
            // or price.
            if (!p.isZero() && (!b.lastDelivery || *b.lastDelivery < m)) {
                b.lastDelivery = m;
                b.lastPrice = p;
            }
        }
        // Sale lines match their header on number, type and date, and count only while both are 0.
        for (const auto& l : rows("select i.* from TBL_SELLITEMS i join TBL_SELL h on h.FLD_COUNT = i.FLD_COUNT and "
                                  "h.FLD_TYPE = i.FLD_TYPE and h.FLD_DATA = i.FLD_DATA "
                                  "where h.FLD_STATUS = 0 and i.FLD_STATUS = 0"))
            sold(books, l.get<int>("FLD_STOCK_ID"), l.get<Decimal>("FLD_QUAN"),
                 {l.get<Date>("FLD_DATA"), l.get<Time>("FLD_TIME")});
        // Bill lines count by the header's status alone.
        for (const auto& l : rows("select i.* from TBL_BONITEMS i join TBL_BON h on h.FLD_BON = i.FLD_BON and "
                                  "h.FLD_DATA = i.FLD_DATA where h.FLD_STATUS = 0"))
            sold(books, l.get<int>("FLD_STOCK_ID"), l.get<Decimal>("FLD_QUAN"),
                 {l.get<Date>("FLD_DATA"), l.get<Time>("FLD_TIME")});
        // Count lines count by the header alone, so lines left at 1 by an earlier annulment count
        // again once the count is closed again.
        for (const auto& l : rows("select i.* from TBL_REVITEMS i join TBL_REVISION h on h.FLD_ID = i.FLD_ID "
                                  "where h.FLD_STATUS = 0"))
            books[{l.get<int>("FLD_STOCK_ID"), 0}].rquan += l.get<Decimal>("FLD_RES_QUAN");
        for (const auto& l : rows("select i.* from TBL_SCRITEM i join TBL_SCRAP h on h.FLD_ID = i.FLD_ID "
                                  "where h.FLD_STATUS = 0 and i.FLD_STATUS = 0"))
            books[{l.get<int>("FLD_STOCK_ID"), 0}].scrquan += l.get<Decimal>("FLD_QUAN");
        return books;
    }
};

TEST_F(BooksRandomTest, BooksEqualTheReferenceAfterThousandsOfOperations) {
    using Op = void (BooksRandomTest::*)();
    const std::pair<Op, int> ops[] = {
        {&BooksRandomTest::newDelivery, 14}, {&BooksRandomTest::toggleDelivery, 8}, {&BooksRandomTest::newSale, 8},
        {&BooksRandomTest::toggleSale, 5},   {&BooksRandomTest::newScrap, 4},       {&BooksRandomTest::toggleScrap, 3},
        {&BooksRandomTest::newCount, 1},     {&BooksRandomTest::toggleCount, 2},    {&BooksRandomTest::newBill, 30},
        {&BooksRandomTest::toggleBill, 8},   {&BooksRandomTest::newPayment, 8},     {&BooksRandomTest::togglePayment, 5},
    };
    int weights = 0;
    for (const auto& o : ops)
        weights += o.second;
    int dayClosings = 0;
    for (int step = 0; step < 2500; ++step) {
        // The weights add up to 96, so the range is 1 to 97 and one step in 97 closes the day,
        // about 26 closings in 2500 steps.
        int w = pick(1, weights + 1);
        if (w == weights + 1) {
            query1(tr, "SELECT * FROM END_OTCHET");
            ++dayClosings;
        } else {
            for (const auto& [op, weight] : ops) {
                // Weights are subtracted in order: w = 20 leaves 6 after newDelivery, then reaches
                // -2 at toggleDelivery, which runs.
                if ((w -= weight) <= 0) {
                    (this->*op)();
                    break;
                }
            }
        }
        // Commits every hundred steps, starting at step 0.
        if (step % 100 == 0)
            tr.commitRetaining();
    }
    tr.commit();
    EXPECT_GT(dayClosings, 10);

    // Stock items.
    const auto books = referenceBooks();
    for (const auto& s : rows("select * from TBL_STOKI")) {
        const Key key{s.get<int>("FLD_ID"), s.get<int>("FLD_RECIPE")};
        SCOPED_TRACE("stock item " + std::to_string(key.first) + "/" + std::to_string(key.second));
        // A stock item with no counted activity must show zeros throughout.
        const Books b = books.count(key) ? books.at(key) : Books{};
        const Decimal bquan = s.get<Decimal>("FLD_BQUAN"), bsuma = s.get<Decimal>("FLD_BSUMA");
        EXPECT_EQ(s.get<Decimal>("FLD_DQUAN"), b.dquan);
        EXPECT_EQ(s.get<Decimal>("FLD_SQUAN"), b.squan);
        EXPECT_EQ(s.get<Decimal>("FLD_RQUAN"), b.rquan);
        EXPECT_EQ(s.get<Decimal>("FLD_SCRQUAN"), b.scrquan);
        if (key.second == 0) {
            // On-hand quantity is checked only for plain goods: opening + delivered - sold + count
            // difference - scrapped.
            EXPECT_EQ(s.get<Decimal>("FLD_QUAN"), bquan + b.dquan - b.squan + b.rquan - b.scrquan);
        }
        const Decimal units = bquan + b.dquan;
        // Example: nothing at the start, then 2.000 delivered at 5.00 and 1.000 at 8.00, gives
        // 18.000 / 3 = 6.000. Zero or negative units expect Decimal().
        EXPECT_EQ(s.get<Decimal>("FLD_AVR_PRICE"),
                  units.isNegative() || units.isZero() ? Decimal() : Decimal::divide(bsuma + b.dvalue, units, 3));
        EXPECT_EQ(s.get<Decimal>("FLD_DOST_PR"),
                  b.lastDelivery ? b.lastPrice : (key.first % 2 && key.second == 0 ? dec("2.5") : Decimal()));
        EXPECT_EQ(s.opt<Date>("FLD_DOST_DATE"), b.lastDelivery ? std::optional(b.lastDelivery->date) : std::nullopt);
        EXPECT_EQ(s.opt<Date>("FLD_SELL_DATE"), b.lastSale ? std::optional(b.lastSale->date) : std::nullopt);
        EXPECT_EQ(s.opt<Time>("FLD_SELL_TIME"), b.lastSale ? std::optional(b.lastSale->time) : std::nullopt);
    }

    // Vendor prices: the latest priced delivery of each item from each vendor that still counts.
    std::map<Key, std::pair<Moment, Decimal>> vprice;
    // Key is reused here as stock id and vendor; the FLD_DOST_PR > 0 filter leaves out unpriced
    // lines.
    for (const auto& l : rows("select i.* from TBL_INITEMS i join TBL_IN h on h.FLD_COUNT = i.FLD_COUNT and "
                              "h.FLD_TYPE = i.FLD_TYPE where h.FLD_STATUS = 0 and i.FLD_STATUS = 0 and i.FLD_DOST_PR > 0")) {
        const Key k{l.get<int>("FLD_STOCK_ID"), l.get<int>("FLD_DOST")};
        const Moment m{l.get<Date>("FLD_DATA"), l.get<Time>("FLD_TIME")};
        if (!vprice.count(k) || vprice[k].first < m)
            vprice[k] = {m, l.get<Decimal>("FLD_DOST_PR")};
    }
    std::map<Key, std::pair<Moment, Decimal>> stored;
    for (const auto& v : rows("select * from TBL_VPRICE"))
        stored[{v.get<int>("FLD_STOCK_ID"), v.get<int>("FLD_DOST")}] = {
            {v.get<Date>("FLD_DATA"), v.get<Time>("FLD_TIME")}, v.get<Decimal>("FLD_PRICE")};
    // Equality of the two maps also rules out extra stored rows, such as one left for a vendor
    // whose deliveries were all annulled.
    EXPECT_EQ(stored, vprice);

    // Paid state: the posted payment lines of a posted payment, against each document.
    std::map<std::tuple<int, int, int>, Decimal> paid;
    for (const auto& p : rows("select i.* from TBL_PAYITEMS i join TBL_PAY h on h.FLD_ID = i.FLD_ID and "
                              "h.FLD_TYPE = i.FLD_TYPE where h.FLD_STATUS = 0 and i.FLD_STATUS = 0"))
        paid[{p.get<int>("FLD_TYPE"), p.get<int>("FLD_DOC_COUNT"), p.get<int>("FLD_DOC_TYPE")}] +=
            p.get<Decimal>("FLD_FORPAY");
    int settled = 0;
    for (const auto& [type, table] : {std::pair(0, "TBL_IN"), std::pair(1, "TBL_SELL")}) {
        for (const auto& d : rows(std::string("select * from ") + table)) {
            const auto key = std::tuple(type, d.get<int>("FLD_COUNT"), d.get<int>("FLD_TYPE"));
            const Decimal sum = paid.count(key) ? paid[key] : Decimal();
            SCOPED_TRACE(std::string(table) + " " + std::to_string(std::get<1>(key)));
            EXPECT_EQ(d.get<Decimal>("FLD_PAY_SUMA"), sum);
            // A document is settled when something was paid and the sum reaches its total rounded
            // to cents.
            const int expected = !sum.isZero() && sum >= d.get<Decimal>("FLD_TOTAL").rounded(2) ? 1 : 0;
            EXPECT_EQ(d.get<int>("FLD_PAYED"), expected);
            settled += expected;
        }
    }
    EXPECT_GT(settled, 10);

    // Turnover per operator and period; only the current period's rows are open.
    const int current = static_cast<int>(db::currentValue(tr, "OTCHET_ID_GEN"));
    std::map<Key, std::pair<Decimal, Decimal>> turnover;
    for (const auto& b : rows("select * from TBL_BON where FLD_STATUS = 0"))
        turnover[{b.get<int>("FLD_CLEAR"), b.get<int>("FLD_USER")}].first += b.get<Decimal>("FLD_TOTAL"),
            turnover[{b.get<int>("FLD_CLEAR"), b.get<int>("FLD_USER")}].second +=
            b.get<Decimal>("FLD_TOTAL") + b.get<Decimal>("FLD_SERVICE");
    std::map<Key, std::pair<Decimal, Decimal>> kept;
    for (const auto& o : rows("select * from TBL_OTCHET")) {
        const int period = o.get<int>("FLD_CLEAR");
        // Only the open period's rows carry 0 in FLD_NULL and FLD_ID; closed periods carry their
        // own number.
        EXPECT_EQ(o.get<int>("FLD_NULL"), period == current ? 0 : 1);
        EXPECT_EQ(o.get<int>("FLD_ID"), period == current ? 0 : period);
        if (!o.get<Decimal>("FLD_SUMA").isZero() || !o.get<Decimal>("FLD_TOTAL").isZero())
            kept[{period, o.get<int>("FLD_USER")}] = {o.get<Decimal>("FLD_SUMA"), o.get<Decimal>("FLD_TOTAL")};
    }
    // Zero rows are dropped on both sides, so a period or operator with no posted turnover is not
    // compared.
    std::erase_if(turnover, [](const auto& t) { return t.second.first.isZero() && t.second.second.isZero(); });
    EXPECT_EQ(kept, turnover);
}

} // namespace
