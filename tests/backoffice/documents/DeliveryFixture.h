/*
 * Builds the shared delivery test database: vendors 1 and 2, items 10 to 12 from the support
 * helpers, item 13 and recipe 14 by hand, and the two delivery kinds, all committed before any
 * test runs. Tests post through store, which works on tr, and then check the books with
 * expectPostedBooks, expectAnnulledBooks and pendingRows, passing whichever transaction they want
 * to read through. The members must stay in their declared order, since each one is built from the
 * one before it.
 */
#pragma once

// A database with two vendors, goods and the delivery kinds, and a delivery store on its transaction.
#include <gtest/gtest.h>

#include "backoffice/documents/core/DocumentStore.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

namespace velmora::test {

using backoffice::documents::Document;
using backoffice::documents::DocumentStore;
using backoffice::documents::StoreSettings;

// Two consecutive days: the list tests use them as their period, and postBooksDelivery dates its
// delivery on Day1.
inline const Date Day1{2026, 3, 2};
inline const Date Day2{2026, 3, 3};

class DeliveryFixture : public ::testing::Test {
protected:
    // Kind ids are the TBL_DOCS FLD_ID values that SetUp inserts.
    static constexpr int Delivery = 2; // kind "Доставка", numbered by DOST_COUNTER_GEN
    static constexpr int Invoice = 1;  // kind "Фактура доставка", with VAT

    void SetUp() override {
        // Vendor 2's tax number is what the invoice tests expect to find in FLD_VENDOR.
        addVendor(tr, 1, "1111111111");
        addVendor(tr, 2, "2222222222");
        addGoods(tr, 10, "10", "20", "2"); // 10 at 2.00 on the opening balance
        addGoods(tr, 11);
        addGoods(tr, 12);
        // Item 13 has the code '000512', so a lookup of "0512" padded to six digits finds it;
        // FLD_RECIPE 0 marks it as a plain item.
        db::exec(tr,
                 "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_DOST_PR, FLD_SELL_PR) "
                 "values (13, 0, '000512', 'Брашно', 1.2, 1.8)");
        // Item 14 is a recipe of 0.5 of item 13; its code is set to '000777' so that looking up
        // "777" reaches a recipe, which addByCode refuses.
        addRecipe(tr, 14, "1", {{13, "0.5"}});
        db::exec(tr, "update TBL_STOKI set FLD_PLU = '000777' where FLD_ID = 14");
        // The invoice kind's counter name is stored with trailing spaces; the store tests still
        // expect that kind to be numbered by INVOICE_COUNTER_GEN.
        db::exec(tr, "insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_VAT, FLD_COUNTER) "
                     "values (1, 'Фактура доставка', 'ФД', 0, 1, 'INVOICE_COUNTER_GEN  ')");
        db::exec(tr, "insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_VAT, FLD_COUNTER) "
                     "values (2, 'Доставка', 'Д', 0, 0, 'DOST_COUNTER_GEN')");
        // Commits the setup so that second connections opened by the tests see it, while tr stays
        // open for the test.
        tr.commitRetaining();
    }

    // Delivery 1 of vendor 1 as the books tests post it: 5 of item 10 at 3.10 and 2 of item 11 at 1.50.
    Document postBooksDelivery() {
        Document doc = store.openNew(Delivery, Day1);
        doc.header().contractor = 1;
        // addLine returns the new line's index, and setLine then sets its quantity and price: 5 ×
        // 3.10 = 15.50 and 2 × 1.50 = 3.00, for a total of 18.50.
        doc.setLine(doc.addLine({.id = 10,
                                 .plu = "100010",
                                 .name = "Стока 10",
                                 .measure = 1,
                                 .dostPr = dec("3.10"),
                                 .sellPr = dec("5")}),
                    dec("1"), dec("5"), dec("3.10"));
        doc.setLine(doc.addLine({.id = 11,
                                 .plu = "100011",
                                 .name = "Стока 11",
                                 .measure = 1,
                                 .dostPr = dec("1.50"),
                                 .sellPr = dec("2")}),
                    dec("1"), dec("2"), dec("1.50"));
        // Saving posts the delivery and assigns header().count, which callers read from the
        // returned document.
        store.save(doc);
        return doc;
    }

    // The books of item 10 and its vendor price after that delivery counts (as the books tests expect).
    void expectPostedBooks(Transaction& t) {
        const StockRow s = stock(t, 10);
        EXPECT_EQ(s.dquan, dec("5"));
        // Opening balance 10 plus 5 delivered gives 15; the average at 69 is rounded to three
        // places (35.50 / 15 = 2.3666…).
        EXPECT_EQ(s.quan, dec("15"));
        EXPECT_EQ(s.avrPrice, dec("2.367")); // (20 + 15.50) / 15
        EXPECT_EQ(s.dostPr, dec("3.10"));
        EXPECT_EQ(s.dostDate, Day1);
        // One vendor price row is kept per item and vendor, here item 10 from vendor 1.
        EXPECT_EQ(db::query1(t, "select FLD_PRICE from TBL_VPRICE where FLD_STOCK_ID = 10 and FLD_DOST = 1")
                      .get<Decimal>("FLD_PRICE"),
                  dec("3.10"));
        EXPECT_EQ(stock(t, 11).quan, dec("2"));
        // One book row per posted line.
        EXPECT_EQ(db::query1(t, "select count(*) as N from TBL_STOCK_BOOK").get<int>("N"), 2);
    }

    // After an annulment, item 10 goes back to its opening state: 10 at 2, vendor price 2, no
    // delivery date, and no vendor price row; item 11 goes back to zero.
    void expectAnnulledBooks(Transaction& t) {
        const StockRow s = stock(t, 10);
        EXPECT_EQ(s.quan, dec("10"));
        EXPECT_EQ(s.avrPrice, dec("2"));
        EXPECT_EQ(s.dostPr, dec("2"));
        EXPECT_FALSE(s.dostDate.has_value());
        EXPECT_FALSE(db::query01(t, "select 1 from TBL_VPRICE where FLD_STOCK_ID = 10"));
        EXPECT_EQ(stock(t, 11).quan, dec("0"));
    }

    int pendingRows(Transaction& t) {
        // Counts type-123 rows across all documents; the tests treat these as lines still waiting
        // from an import.
        return db::query1(t, "select count(*) as N from TBL_INITEMS where FLD_TYPE = 123").get<int>("N");
    }

    TestDatabase file;
    // Members are initialised in declaration order, so the file exists before the connection is
    // made, the connection exists before tr, and tr exists before store.
    db::Database database = file.connect();
    Transaction tr{database};
    DocumentStore store{tr, StoreSettings{dec("20"), 6, false, 1}};
};

} // namespace velmora::test
