// Dishes booked at several desks at once on a server, while other sessions read and save recipes:
// every dish a bill sold takes every one of its components out of stock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/Schema.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using namespace velmora;
using namespace velmora::test;
using db::exec;
using db::query1;
using Clock = std::chrono::steady_clock;

namespace {

const Date Today{2026, 3, 2};
constexpr int Dishes = 6;
constexpr int FirstDish = 100;
constexpr int ComponentsPerDish = 6;

class ComponentRowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (auto why = TestServer::unavailable()) GTEST_SKIP() << *why;
        server = std::make_unique<TestServer>();
        settings = server->settings("components.fdb");
        db::Database created = db::Schema::create(settings);
        Transaction tr(created);
        exec(tr, "insert into TBL_USERS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE) values (1, 'Иван', '1', 1)");
        for (int g = 0; g < 12; ++g)
            addGoods(tr, 10 + g);
        // Dishes of six components each, neighbours sharing some of them.
        for (int d = 0; d < Dishes; ++d) {
            std::vector<Component> parts;
            for (int c = 0; c < ComponentsPerDish; ++c)
                parts.push_back({10 + (d + c * 2) % 12, "0.125"});
            addRecipe(tr, FirstDish + d, "1", parts);
        }
        tr.commit();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server) GTEST_SKIP();
    }

    // Bills of every dish from several desks for a while; `also` runs beside them on a connection
    // of its own until they stop.
    static void closeBillsWhile(const std::function<void(Transaction&, int round)>& also) {
        const auto seconds = std::getenv("VELMORA_HAMMER_SECONDS");
        const auto until = Clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 4);
        std::atomic<bool> stop = false;
        std::vector<std::string> errors(5);
        std::vector<std::thread> threads;
        for (int desk = 1; desk <= 4; ++desk)
            threads.emplace_back([&, desk] {
                try {
                    db::Database db = db::Database::attach(settings);
                    Transaction tr(db);
                    for (int bon = desk * 1000000 + ++rounds * 100000; Clock::now() < until; ++bon) {
                        std::vector<BillLine> lines;
                        for (int d = 0; d < Dishes; ++d)
                            lines.push_back({FirstDish + (d + bon) % Dishes, "1", "5"});
                        storeBill(tr, bon, 1, 1, lines, Today, {12, 0, 0, 0});
                        tr.commit();
                    }
                } catch (const std::exception& e) {
                    errors[static_cast<std::size_t>(desk)] = e.what();
                }
            });
        threads.emplace_back([&] {
            try {
                db::Database db = db::Database::attach(settings);
                Transaction tr(db);
                for (int round = 0; Clock::now() < until; ++round)
                    try {
                        also(tr, round);
                    } catch (const db::Error& e) {
                        // A recipe a closing holds is saved again, as Orvane offers.
                        tr.rollback();
                        if (!e.isRetryable()) throw;
                    }
            } catch (const std::exception& e) {
                errors[0] = e.what();
            }
        });
        for (auto& t : threads)
            t.join();
        for (const auto& e : errors)
            EXPECT_EQ(e, "");
    }

    // Dish rows of the books whose components are not all there, and the dish rows in all.
    static std::pair<int, int> dishesShortOfComponents() {
        db::Database db = db::Database::attach(settings);
        Transaction tr(db, db::TransactionKind::LookUp);
        const auto r = query1(tr,
                              "select count(*) as DISHES, "
                              "sum(iif((select count(*) from TBL_STOCK_BOOK c where c.FLD_SOURCE = 4 "
                              "and c.FLD_DOC_NUM = d.FLD_DOC_NUM and c.FLD_LINE_STOCK = d.FLD_STOCK_ID "
                              "and c.FLD_RECIPE = 0) = ?, 0, 1)) as SHORT "
                              "from TBL_STOCK_BOOK d where d.FLD_SOURCE = 4 and d.FLD_RECIPE = 1",
                              ComponentsPerDish);
        return {r.get<int>("SHORT"), r.get<int>("DISHES")};
    }

    static std::unique_ptr<TestServer> server;
    static inline db::ConnectionSettings settings;
    static inline std::atomic<int> rounds = 0;
};
std::unique_ptr<TestServer> ComponentRowsTest::server;

TEST_F(ComponentRowsTest, WhileRecipesAndMenusAreRead) {
    closeBillsWhile([](Transaction& tr, int) {
        db::Statement st(tr, "select s.FLD_ID, s.FLD_BASE, i.FLD_STOCK_ID, i.FLD_QUAN from TBL_STOKI s "
                             "join TBL_STOCKITEMS i on i.FLD_ID = s.FLD_ID where s.FLD_RECIPE = 1");
        st.open();
        while (st.fetch()) {
        }
        tr.commit();
    });
    const auto [shortOf, dishes] = dishesShortOfComponents();
    EXPECT_GT(dishes, 0);
    EXPECT_EQ(shortOf, 0) << "of " << dishes;
}

// Reproduces the open fault of a dish booked without one of its components (about 1 in 4,000 dish lines
// here): the recipe card deletes a component and inserts it again, and a booking that reads the recipe while
// that commits sees the delete but not the insert, because a read-committed statement does not read from one
// moment. Enabled again with the mend.
TEST_F(ComponentRowsTest, DISABLED_WhileARecipeIsSaved) {
    closeBillsWhile([](Transaction& tr, int round) {
        // As the recipe card saves: the header, then each component on the values it loaded.
        const int dish = FirstDish + round % Dishes;
        exec(tr, "update TBL_STOKI set FLD_NAME = ? where FLD_ID = ? and FLD_RECIPE = 1",
             "Рецепта " + std::to_string(round), dish);
        const int component = 10 + (dish - FirstDish) % 12;
        exec(tr, "delete from TBL_STOCKITEMS where FLD_ID = ? and FLD_STOCK_ID = ?", dish, component);
        exec(
            tr,
            "insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_QUAN, FLD_RECIPE) values (?, ?, 0.125, 0)",
            dish, component);
        tr.commit();
    });
    const auto [shortOf, dishes] = dishesShortOfComponents();
    EXPECT_GT(dishes, 0);
    EXPECT_EQ(shortOf, 0) << "of " << dishes;
}

} // namespace

namespace {

// The rows a bill line of each kind of dish books, beside the line's own row.
TEST(BillComponentRows, EachKindOfDishBooksItsLeavesAndNothingElse) {
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr(db);
    addGoods(tr, 10);
    addGoods(tr, 11);
    addRecipe(tr, 20, "1", {{10, "0.2"}, {11, "0.1"}}); // goods only
    addRecipe(tr, 21, "2", {{20, "1"}, {10, "0.5"}});   // a recipe inside, and goods
    addRecipe(tr, 22, "1", {});                         // no components at all
    addRecipe(tr, 23, "1", {{22, "1"}});                // only a recipe of no components
    tr.commit();
    struct Case {
        int dish;
        int components;
        const char* takenOf10;
    };
    const Case cases[] = {{20, 2, "0.6"}, {21, 3, "1.05"}, {22, 0, "0"}, {23, 0, "0"}};
    int bon = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dish);
        const Decimal before = stock(tr, 10).squan;
        storeBill(tr, bon, 1, 1, {{c.dish, "3", "5"}}, Today, {12, 0, 0, 0});
        tr.commit();
        EXPECT_EQ(query1(tr,
                         "select count(*) as N from TBL_STOCK_BOOK where FLD_SOURCE = 4 and FLD_DOC_NUM = ? "
                         "and FLD_RECIPE = 0",
                         bon)
                      .get<int>("N"),
                  c.components);
        EXPECT_EQ(stock(tr, 10).squan - before, dec(c.takenOf10));
        EXPECT_EQ(stock(tr, c.dish, 1).squan, dec("3"));
        ++bon;
    }
}

} // namespace
