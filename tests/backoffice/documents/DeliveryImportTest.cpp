/*
 * Checks DocumentStore::importFile on new deliveries. Each imported row becomes a document line
 * and also a pending TBL_INITEMS row. Cancel removes the pending rows, and a later save attaches
 * them to the delivery's number. A file with any bad row adds nothing and reports the 1-based
 * number of the failing row.
 */
#include <fstream>
#include <random>

#include "backoffice/documents/core/Interchange.h"
#include "tests/backoffice/documents/DeliveryFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;

namespace {

class DeliveryImportTest : public DeliveryFixture {
protected:
    // Writes in binary mode so that the CRLF row ends reach the importer unchanged, and returns
    // the full path inside the test's temporary directory.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    TempDir dir;
};

const char* const ThreeRows = "10\t2\t1.500\t0.300\t1\t3.000\r\n"
                              "11\t1.5\t4\t0\t0\t6\r\n"
                              "12\t3\t0.5\t0\t0\t1.5\r\n";

TEST_F(DeliveryImportTest, ThreeRowsBecomePendingLinesThatCancelDiscards) {
    Document doc = store.openNew(Delivery, Day1);
    // The return value is the number of rows imported.
    EXPECT_EQ(store.importFile(doc, write("good.exp", ThreeRows)), 3);
    ASSERT_EQ(doc.lines().size(), 3u);
    EXPECT_EQ(doc.lines()[1].stockId, 11);
    EXPECT_EQ(doc.lines()[1].quan, dec("1.5"));
    EXPECT_EQ(doc.lines()[1].suma, dec("6"));
    EXPECT_EQ(doc.lines()[1].name, "Стока 11");
    EXPECT_EQ(pendingRows(tr), 3);

    // Cancel clears the waiting rows, and a second connection reads none either, so a later
    // openNew starts with no lines.
    store.cancel();
    EXPECT_EQ(pendingRows(tr), 0);
    db::Database other = file.connect();
    Transaction otherTr{other};
    EXPECT_EQ(pendingRows(otherTr), 0);
    EXPECT_EQ(store.openNew(Delivery, Day1).lines().size(), 0u);
}

TEST_F(DeliveryImportTest, ImportedLinesAreSavedWithTheDelivery) {
    Document doc = store.openNew(Delivery, Day1);
    store.importFile(doc, write("good.exp", ThreeRows));
    doc.header().contractor = 2;
    // Saving takes the three waiting rows under the new delivery's number, so none stays pending.
    store.save(doc);
    EXPECT_EQ(pendingRows(tr), 0);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_INITEMS where FLD_COUNT = ?", doc.header().count)
                  .get<int>("N"),
              3);
    EXPECT_EQ(stock(tr, 11).quan, dec("1.5"));
    EXPECT_EQ(stock(tr, 12).dostPr, dec("0.5"));
    EXPECT_EQ(db::query1(tr, "select FLD_SUMA from TBL_IN").get<Decimal>("FLD_SUMA"),
              dec("10.5")); // 3 + 6 + 1.5
}

TEST_F(DeliveryImportTest, AFileThatCannotBeTakenWholeImportsNothingAndNamesTheRow) {
    // A line already waiting from an earlier import stays as it was.
    db::exec(tr, "insert into TBL_INITEMS (FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_HAS_VAT, "
                 "FLD_SUMA, FLD_TYPE) "
                 "values (10, 1, 1, 0, 0, 1, 123)");
    tr.commitRetaining();

    // 10 MiB of reproducible random bytes from seed 7; % 255 + 1 gives values 1 to 255, so no byte
    // is NUL.
    std::string garbage(10 * 1024 * 1024, '\0');
    std::mt19937 random(7);
    for (char& c : garbage)
        c = static_cast<char>(random() % 255 + 1);
    struct Case {
        const char* name;
        std::string content;
        int row;
    } cases[] = {
        {"bad number", std::string(ThreeRows) + "10\t2\t1.5x\t0\t0\t3\r\n", 4},
        {"missing column", "10\t2\t1.5\t0\t0\t3\r\n11\t2\t1.5\t0\t3\r\n", 2},
        {"unknown stock id", "10\t2\t1.5\t0\t0\t3\r\n998\t2\t1.5\t0\t0\t3\r\n", 2},
        {"garbage", garbage, 1},
    };
    for (const Case& c : cases) {
        Document doc = store.openNew(Delivery, Day1);
        try {
            store.importFile(doc, write("bad.exp", c.content));
            // An import that does not throw is itself a failure.
            ADD_FAILURE() << c.name << " was imported";
        } catch (const InterchangeError& e) {
            EXPECT_EQ(e.row(), c.row) << c.name << ": " << e.what();
            // Besides the row() value, the message text must contain "ред " followed by the row
            // number.
            EXPECT_NE(std::string(e.what()).find("ред " + std::to_string(c.row)), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(doc.lines().size(), 1u) << c.name;
        EXPECT_EQ(pendingRows(tr), 1) << c.name;
    }
}

} // namespace
