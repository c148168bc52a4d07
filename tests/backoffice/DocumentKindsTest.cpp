/*
 * Tests how document kinds in TBL_DOCS draw their numbers from named database counters, how
 * counters are created and renamed under naming and usage rules, how the kinds are loaded into
 * TTypeDocs at connect, how each choice list reads its table, and how Cyrillic letter definitions
 * reach a printer queue. The fixture opens the default test database with one transaction that
 * every helper and call in a test shares. addKind commits with commitRetaining, so the inserted
 * row is visible to later calls while the same transaction stays open.
 */
#include <gtest/gtest.h>

#include "backoffice/base/core/ChoiceLists.h"
#include "backoffice/base/core/Counters.h"
#include "backoffice/base/core/CyrillicDownload.h"
#include "backoffice/base/core/TTypeDocs.h"
#include "backoffice/base/core/uDataMod.h"
#include "db/Statement.h"
#include "devices/CyrillicCharset.h"
#include "tests/support/CupsServer.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::CupsServer;
using velmora::test::TestDatabase;

namespace {

class DocumentKindsTest : public ::testing::Test {
protected:
    // The row gets the name "Вид <id>" and the short name "В<id>", so kind 101 is stored as "Вид
    // 101" and "В101".
    void addKind(int id, const std::string& counter, int type = 0) {
        db::exec(tr,
                 "insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_COUNTER) values (?, ?, ?, "
                 "?, ?)",
                 id, "Вид " + std::to_string(id), "В" + std::to_string(id), type, counter);
        tr.commitRetaining();
    }
    // Reads the counter's last drawn value without drawing: after draws of 42, 43 and 44 it gives
    // 44.
    std::int64_t current(const std::string& counter) { return db::currentValue(tr, counter); }
    // Names come back as the engine stores them, so a test must look a plain name up in capitals.
    std::vector<std::string> counterNames() {
        std::vector<std::string> names;
        for (const Counter& c : listCounters(tr))
            names.push_back(c.name);
        return names;
    }
    // Compares exact strings, so "doc_new_gen" is not found even when "DOC_NEW_GEN" exists.
    bool listed(const std::string& name) {
        const auto names = counterNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Members are built in declaration order, so the database must come before the connection and
    // the connection before the transaction that uses it.
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
};

} // namespace

TEST_F(DocumentKindsTest, TheNextNumberIsTheKindsCounterDrawnByOneAndKindsOnOneCounterShareIt) {
    createCounter(tr, "DOC_TEST_GEN", 41);
    addKind(101, "DOC_TEST_GEN");
    addKind(102, "DOC_TEST_GEN   "); // trailing blanks of a CHAR-like value do not matter
    addKind(103, "DOST_COUNTER_GEN");

    // The counter starts at 41 and each draw adds one: 101 gets 42, then 102 on the same counter
    // gets 43, then 101 again gets 44.
    EXPECT_EQ(nextDocumentNumber(tr, 101), 42);
    EXPECT_EQ(nextDocumentNumber(tr, 102), 43);
    EXPECT_EQ(nextDocumentNumber(tr, 101), 44);
    // DOST_COUNTER_GEN exists in the default database and gives 1 on its first draw here,
    // untouched by the draws from DOC_TEST_GEN.
    EXPECT_EQ(nextDocumentNumber(tr, 103), 1); // another counter runs on its own
    EXPECT_EQ(current("DOC_TEST_GEN"), 44);
}

TEST_F(DocumentKindsTest, AKindWithoutAUsableCounterGivesNoNumberAndDrawsNoCounter) {
    const std::int64_t before = current("DOST_COUNTER_GEN");
    const struct {
        int id;
        const char* counter; // nullptr: no such kind
    } cases[] = {
        {201, "NO_SUCH_GEN"},
        {202, ""},
        // A counter name that tries to run more than a generator; it names nothing in the catalogue.
        {203, "X\", 5) from rdb$database --"},
        {204, "DOST_COUNTER_GEN, 5"},
        {299, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Kind 299 is never inserted, so its case checks that an unknown id also throws.
        if (c.counter) addKind(c.id, c.counter);
        EXPECT_THROW(nextDocumentNumber(tr, c.id), db::Error);
    }
    // None of the refused names, including those carrying extra SQL text, advanced the counter.
    EXPECT_EQ(current("DOST_COUNTER_GEN"), before);
}

TEST(TypeDocsTest, TheKindsAreReadAtConnectAndLookedUpById) {
    TestDatabase file(TestDatabase::Content::Demo);
    BackOfficeData data;
    data.connect(file.settings());
    const TTypeDocs& kinds = data.typeDocs();
    // The Demo content holds five kinds; an unknown id gives an empty short name and an empty
    // entry rather than an error.
    ASSERT_EQ(kinds.kinds().size(), 5u);
    EXPECT_EQ(kinds.shortName(3), "Ф");
    EXPECT_EQ(kinds.shortName(99), "");
    EXPECT_FALSE(kinds.entry(99));
    const auto invoice = kinds.entry(1);
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->name, "Фактура доставка");
    EXPECT_EQ(invoice->counter, "INVOICE_COUNTER_GEN");
    EXPECT_TRUE(invoice->vat);
    EXPECT_EQ(invoice->type, 0);
    EXPECT_EQ(kinds.entry(3)->inv, 1);
    EXPECT_EQ(kinds.entry(5)->price, 1);
    data.disconnect();
    // Disconnecting clears the kinds that were read at connect.
    EXPECT_TRUE(data.typeDocs().kinds().empty());
}

TEST_F(DocumentKindsTest, ANewCounterStartsAtItsValueAndOnlyPlainNamesAreTaken) {
    createCounter(tr, "doc_new_gen", 41);
    EXPECT_TRUE(listed("DOC_NEW_GEN")); // in capitals, as the engine keeps plain names
    EXPECT_EQ(current("DOC_NEW_GEN"), 41);

    const std::size_t before = counterNames().size();
    // Refused in turn: empty, a leading digit, a blank, a quote, Cyrillic letters, 32 characters,
    // and a name already in use in either case.
    for (const char* refused : {"", "1ABC", "A B", "X\"; drop table TBL_DOCS; --", "БРОЯЧ",
                                "A2345678901234567890123456789012", "DOST_COUNTER_GEN", "dost_counter_gen"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(createCounter(tr, refused, 0), SaveRefused);
    }
    EXPECT_EQ(counterNames().size(), before);
    // A refused or accepted counter never adds a row to TBL_DOCS.
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_DOCS").get<std::int32_t>("N"), 0);
}

TEST_F(DocumentKindsTest, ARenamedCounterKeepsItsValueUnlessAKindOrTheDatabaseUsesIt) {
    createCounter(tr, "DOC_OLD_GEN", 17);
    renameCounter(tr, "DOC_OLD_GEN", "DOC_RENAMED_GEN");
    EXPECT_FALSE(listed("DOC_OLD_GEN"));
    EXPECT_EQ(current("DOC_RENAMED_GEN"), 17);

    addKind(301, "DOC_RENAMED_GEN");
    const struct {
        const char* from;
        const char* to;
    } refused[] = {
        {"DOC_RENAMED_GEN", "DOC_OTHER_GEN"},    // a document kind draws its numbers from it
        {"USERS_ID_GEN", "DOC_OTHER_GEN"},       // a trigger gives the users their ids from it
        {"DOC_RENAMED_GEN", "DOST_COUNTER_GEN"}, // the new name is taken
        {"NO_SUCH_GEN", "DOC_OTHER_GEN"},        {"DOC_RENAMED_GEN", "BAD NAME"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.from);
        EXPECT_THROW(renameCounter(tr, r.from, r.to), SaveRefused);
    }
    EXPECT_FALSE(listed("DOC_OTHER_GEN"));
    // Gives 18 because every refused rename left the counter at 17 under its new name.
    EXPECT_EQ(nextDocumentNumber(tr, 301), 18);
    // USERS_ID_GEN still draws under its own name.
    EXPECT_EQ(db::nextValue(tr, "USERS_ID_GEN"), 1);
}

TEST(ChoiceListsTest, EachListGivesTheNamesOfItsTableWithTheirIds) {
    TestDatabase file(TestDatabase::Content::Demo);
    db::Database database = file.connect();
    db::Transaction tr(database);
    // Collects the shown texts and checks that every row carries a nonzero id.
    const auto texts = [&](ChoiceList list, int arg = 0) {
        std::vector<std::string> shown;
        for (const ChoiceRow& row : choiceRows(tr, list, arg)) {
            shown.push_back(row.text);
            EXPECT_NE(row.id, 0) << row.text;
        }
        return shown;
    };
    EXPECT_EQ(texts(ChoiceList::Users, 1),
              (std::vector<std::string>{"Иван Петров", "Мария Георгиева", "Георги Димитров"}));
    EXPECT_EQ(texts(ChoiceList::Users, 0), (std::vector<std::string>{"Администратор"}));
    EXPECT_EQ(texts(ChoiceList::DocumentKinds, 0),
              (std::vector<std::string>{"Фактура доставка", "Доставка"}));
    EXPECT_EQ(texts(ChoiceList::DocumentKinds, 1).size(), 3u);
    EXPECT_TRUE(texts(ChoiceList::Subgroups, 0).empty());
    EXPECT_TRUE(texts(ChoiceList::Subgroups, -1).empty());

    // Sorted by name where the list says so; measures show their short names.
    for (ChoiceList list :
         {ChoiceList::Groups, ChoiceList::Trademarks, ChoiceList::Descriptions, ChoiceList::Menus}) {
        const auto shown = texts(list);
        EXPECT_FALSE(shown.empty());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    }
    // A measure's text is its short name, FLD_SNAME of TBL_MERKI.
    const auto measures = choiceRows(tr, ChoiceList::Measures);
    ASSERT_FALSE(measures.empty());
    EXPECT_EQ(measures.front().text,
              db::query1(tr, "select FLD_SNAME from TBL_MERKI where FLD_ID = ?", measures.front().id)
                  .get<std::string>("FLD_SNAME"));
    // Every subgroup listed for a group must have that group's id as its FLD_PARENT.
    const auto groups = choiceRows(tr, ChoiceList::Groups);
    for (const ChoiceRow& group : groups)
        for (const ChoiceRow& sub : choiceRows(tr, ChoiceList::Subgroups, group.id))
            EXPECT_EQ(db::query1(tr, "select FLD_PARENT from TBL_GROUP where FLD_ID = ?", sub.id)
                          .get<int>("FLD_PARENT"),
                      group.id);
}

TEST(CyrillicDownloadTest, ThePrinterOfTheSettingsLearnsTheLettersOrIsQuietlyLeftAlone) {
    // Skips rather than fails on a machine without a CUPS server.
    if (auto why = CupsServer::unavailable()) GTEST_SKIP() << *why;
    CupsServer cups;
    cups.addRawQueue("LX350");
    ASSERT_TRUE(downloadCyrillic("LX350"));
    // The job must be the letter definitions framed by the fixed prefix and suffix spelled out
    // here, byte for byte.
    const std::string expected = "\x12" + std::string(devices::cyrillicCharDefinitions()) + "\x1B\x49\x04";
    EXPECT_EQ(cups.waitForOutput("LX350", expected.size(), std::chrono::seconds(20)), expected);

    EXPECT_FALSE(downloadCyrillic("Generic / Text Only")); // the default setting names no queue here
    cups.stopQueue("LX350");
    // A stopped queue gives false instead of an error and leaves no job behind.
    EXPECT_FALSE(downloadCyrillic("LX350"));
    EXPECT_EQ(cups.activeJobs("LX350"), 0);
}
