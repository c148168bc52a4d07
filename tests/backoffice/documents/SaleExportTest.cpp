/*
 * Round-trips a sales invoice through the export file. A second test database holds the selling
 * installation, exportInvoice writes its invoice 42 to a file, and a DocumentStore on the buying
 * database imports that file into a new delivery invoice. The imported lines must match the
 * seller's invoiceRows, and the imported totals must match the seller's TBL_SELL header. The first
 * line of the file is also compared as raw text.
 */
#include <fstream>

#include "backoffice/documents/core/SaleExport.h"
#include "tests/backoffice/documents/DeliveryFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;

namespace {

// The selling installation: the same goods as the buying one, and an invoice with VAT of three lines, one
// of them with a price of more decimals than money has.
class SaleExportTest : public DeliveryFixture {
protected:
    TestDatabase seller;
    db::Database sellerDb = seller.connect();
    Transaction sellerTr{sellerDb};
    TempDir dir;

    void SetUp() override {
        // The base SetUp runs first; tr, Day1 and Day2 come from DeliveryFixture.
        DeliveryFixture::SetUp();
        // The seller gets the same item ids 10 to 12 as the buyer's goods.
        for (const int id : {10, 11, 12})
            addGoods(sellerTr, id, "100", "100");
        db::exec(sellerTr,
                 "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TYPE) values (1, 'К', '9', 1)");
        postSale(sellerTr, 42, 1, {{10, "3", "2.00"}, {11, "1.5", "0.333"}, {12, "2", "10"}}, Day1,
                 {10, 0, 0, 0});
        // The VAT is set in SQL after posting: each line gets 20 percent of its price. The header
        // gets 20 percent of the sum as VAT and 1.2 times the sum as its total.
        db::exec(sellerTr,
                 "update TBL_SELLITEMS set FLD_HAS_VAT = 1, FLD_VAT = FLD_PRICE * 0.2 where FLD_COUNT = 42");
        db::exec(sellerTr,
                 "update TBL_SELL set FLD_HAS_VAT = 1, FLD_VAT = FLD_SUMA * 0.2, FLD_TOTAL = FLD_SUMA * 1.2 "
                 "where FLD_COUNT = 42");
        sellerTr.commitRetaining();
    }
};

TEST_F(SaleExportTest, AnExportedInvoiceImportsAsTheSameDeliveryInvoice) {
    const std::string path = dir.file("invoice.exp");
    exportInvoice(sellerTr, 42, 3, Day1, path);
    const auto sold = invoiceRows(sellerTr, 42, 3, Day1);
    ASSERT_EQ(sold.size(), 3u);

    DocumentStore buyer{tr, StoreSettings{dec("20"), 6, false, 1}, deliveryInvoices()};
    Document doc = buyer.openNew(0, Day2);
    // importFile returns the number of lines it read, 3 here.
    ASSERT_EQ(buyer.importFile(doc, path), 3);
    ASSERT_EQ(doc.lines().size(), 3u);
    for (std::size_t i = 0; i < sold.size(); ++i) {
        EXPECT_EQ(doc.lines()[i].stockId, sold[i].stockId) << i;
        EXPECT_EQ(doc.lines()[i].quan, sold[i].quan) << i;
        EXPECT_EQ(doc.lines()[i].price, sold[i].price) << i;
        // The document keeps the line sum to more decimals than the seller's row, so it is rounded
        // to three before the compare.
        EXPECT_EQ(doc.lines()[i].suma.rounded(3), sold[i].suma) << i;
    }
    const auto invoice =
        db::query1(sellerTr, "select FLD_SUMA, FLD_VAT, FLD_TOTAL from TBL_SELL where FLD_COUNT = 42");
    EXPECT_EQ(doc.header().totals.suma, invoice.get<Decimal>("FLD_SUMA"));
    EXPECT_EQ(doc.header().totals.dds, invoice.get<Decimal>("FLD_VAT"));
    EXPECT_EQ(doc.header().totals.total, invoice.get<Decimal>("FLD_TOTAL"));

    // The file is the interchange form: tab-separated, CR LF, nothing else.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first line holds item 10, quantity 3.000, price 2.000, VAT 2.00 x 0.2 = 0.400, a field
    // 1, and the sum 3 x 2 = 6.000.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "10\t3.000\t2.000\t0.400\t1\t6.000");
}

} // namespace
