#include "tests/backoffice/documents/DeliveryFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;

namespace {

// A family without kinds, numbered by a fixed generator and keyed by FLD_ID: scrap, as small as the store
// needs it. Its own columns are the user, the quantity and the prices.
const FamilyColumns ScrapColumns{
    .header =
        [](const Document& d) {
            return Fields{{"FLD_USER", d.header().user}, {"FLD_NAME", d.header().name}};
        },
    .readHeader = [](const db::Row& row, DocumentHeader& h) { h.name = row.get<std::string>("FLD_NAME"); },
    .line =
        [](const Document& d, const DocumentLine& l) {
            return Fields{{"FLD_USER", d.header().user}, {"FLD_QUAN", l.quan}, {"FLD_DOST_PR", l.price}};
        },
    .readLine = [](const db::Row& row, DocumentLine& l) { l.quan = row.get<Decimal>("FLD_QUAN"); },
};

Family scrap() {
    Family f;
    f.name = "scrap";
    f.headerTable = "TBL_SCRAP";
    f.itemsTable = "TBL_SCRITEM";
    f.numberColumn = "FLD_ID";
    f.fixedGenerator = "SCRAP_ID_GEN";
    f.itemsHaveRecId = true;
    f.watchedColumns = {"FLD_NAME"};
    f.columns = &ScrapColumns;
    return f;
}

using DocumentStoreFamilyTest = DeliveryFixture;

// The store's statements built from the family alone: number from the generator, the key without a kind,
// lines annulled with the header, posted again under the same number, and the books following.
TEST_F(DocumentStoreFamilyTest, AFamilyWithoutKindsIsPostedAnnulledAndPostedAgain) {
    const Family family = scrap();
    DocumentStore scraps{tr, StoreSettings{dec("20"), 6, false, 1}, family};
    Document doc = scraps.openNew(0, Day1);
    EXPECT_FALSE(doc.withVat());
    doc.header().name = "Счупени";
    const std::size_t line = doc.addLine(scraps.findById(10));
    doc.setLine(line, dec("1"), dec("2"), dec("2"));
    scraps.save(doc);
    const std::int64_t number = doc.header().count;
    EXPECT_EQ(number, db::currentValue(tr, "SCRAP_ID_GEN"));
    const auto status = [&](const char* table) {
        return db::query1(tr, std::string("select max(FLD_STATUS) as S from ") + table + " where FLD_ID = ?",
                          number)
            .get<int>("S");
    };
    EXPECT_EQ(status("TBL_SCRAP"), 0);
    EXPECT_EQ(stock(tr, 10).scrquan, dec("2"));

    auto posted = scraps.openExisting(number);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->header().name, "Счупени");
    ASSERT_EQ(posted->lines().size(), 1u);
    EXPECT_EQ(posted->lines()[0].quan, dec("2"));
    EXPECT_EQ(posted->lines()[0].plu, "100010");

    scraps.annul(*posted);
    EXPECT_EQ(status("TBL_SCRAP"), 1);
    EXPECT_EQ(status("TBL_SCRITEM"), 1);
    EXPECT_EQ(stock(tr, 10).scrquan, dec("0"));

    scraps.save(*posted);
    EXPECT_EQ(posted->header().count, number);
    EXPECT_EQ(status("TBL_SCRAP"), 0);
    EXPECT_EQ(status("TBL_SCRITEM"), 0);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_SCRITEM").get<int>("N"), 1);
    EXPECT_EQ(stock(tr, 10).scrquan, dec("2"));
}

} // namespace
