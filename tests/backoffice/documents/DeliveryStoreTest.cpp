/*
 * Runs a delivery through DocumentStore's states: posted and read-only, annulled with its books
 * restored, then posted again under the same number or in a corrected form. Two sessions, each
 * with its own connection, transaction and store that differ only in the last setting, show that
 * the later conflicting change throws SaveConflict and leaves the books as one posting. Other
 * tests check that saving takes waiting import lines and refuses a document without a vendor, and
 * that code lookup pads codes and refuses recipes.
 */
#include "tests/backoffice/documents/DeliveryFixture.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice::documents;
using velmora::backoffice::SaveConflict;
using velmora::backoffice::SaveRefused;

namespace {

using DeliveryStoreTest = DeliveryFixture;

TEST_F(DeliveryStoreTest, PostAnnulAndPostAgainLeaveTheBooksAsPostedOnce) {
    Document doc = postBooksDelivery();
    const std::int64_t number = doc.header().count;
    // The number is drawn from the kind's counter, so it equals that counter's current value.
    EXPECT_EQ(number, db::currentValue(tr, "DOST_COUNTER_GEN"));
    expectPostedBooks(tr);

    auto posted = store.openExisting(number, Delivery);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->state(), DocState::Posted);
    // A posted delivery offers no save, and saving it anyway throws SaveRefused.
    EXPECT_FALSE(posted->actions().save);
    EXPECT_THROW(store.save(*posted), SaveRefused);
    ASSERT_EQ(posted->lines().size(), 2u);
    // Lines come back in no promised order, so item 10's line is found by its stock id.
    const std::size_t first = posted->lines()[0].stockId == 10 ? 0 : 1;
    EXPECT_EQ(posted->lines()[first].dostPr, dec("3.10"));
    EXPECT_EQ(posted->lines()[1 - first].quan, dec("2"));
    EXPECT_EQ(posted->header().totals.total, dec("18.50"));

    store.annul(*posted);
    EXPECT_EQ(posted->state(), DocState::Annulled);
    expectAnnulledBooks(tr);
    // Annulling keeps both lines and marks them with FLD_STATUS 1 instead of deleting them.
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_INITEMS where FLD_STATUS = 1").get<int>("N"), 2);

    auto annulled = store.openExisting(number, Delivery);
    ASSERT_TRUE(annulled);
    EXPECT_TRUE(annulled->actions().save);
    // Saving an annulled delivery posts it again under its old number, leaving one header and two
    // active lines.
    store.save(*annulled);
    EXPECT_EQ(annulled->header().count, number); // the same number
    expectPostedBooks(tr);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_IN").get<int>("N"), 1);
    EXPECT_EQ(
        db::query1(tr, "select count(*) as N from TBL_INITEMS where FLD_STATUS = 0 and FLD_COUNT = ?", number)
            .get<int>("N"),
        2);

    // Annulled again, corrected and posted: the books follow the corrected lines only.
    store.annul(*annulled);
    const std::size_t item10 = annulled->lines()[0].stockId == 10 ? 0 : 1;
    // The corrected delivery holds only 4 of item 10 at 3.10, so item 10 reaches 10 + 4 = 14 and
    // the total is 4 × 3.10 = 12.40.
    annulled->setLine(item10, dec("1"), dec("4"), dec("3.10"));
    annulled->removeLine(1 - item10);
    store.save(*annulled);
    EXPECT_EQ(stock(tr, 10).quan, dec("14"));
    EXPECT_EQ(stock(tr, 11).quan, dec("0"));
    EXPECT_EQ(db::query1(tr, "select FLD_TOTAL from TBL_IN").get<Decimal>("FLD_TOTAL"), dec("12.40"));
}

TEST_F(DeliveryStoreTest, ASecondSessionsConflictingChangesAreRefusedAndNothingIsLost) {
    Document doc = postBooksDelivery();
    const std::int64_t number = doc.header().count;
    db::Database other = file.connect();
    Transaction otherTr{other};
    DocumentStore otherStore{otherTr, StoreSettings{dec("20"), 6, false, 2}};

    auto mine = store.openExisting(number, Delivery);
    auto theirs = otherStore.openExisting(number, Delivery);
    // Both sessions opened the posted delivery; after the first one annuls, the second one's copy
    // is out of date.
    store.annul(*mine);
    try {
        otherStore.annul(*theirs);
        ADD_FAILURE() << "a second annulment of the same delivery was taken";
    } catch (const SaveConflict& e) {
        EXPECT_STREQ(e.what(), DocumentChanged);
    }
    otherTr.commitRetaining();
    // After otherTr commits, it reads the books as annulled by the first session.
    expectAnnulledBooks(otherTr);

    // Both now hold the annulled delivery; the first posts it again, the second's correction is refused.
    theirs = otherStore.openExisting(number, Delivery);
    theirs->setLine(0, dec("1"), dec("50"), dec("9.99"));
    // The first session posts again first, so the second session's 50 at 9.99 is refused and the
    // books stay as posted once, with two lines.
    store.save(*mine);
    EXPECT_THROW(otherStore.save(*theirs), SaveConflict);
    otherTr.commitRetaining();
    expectPostedBooks(otherTr);
    expectPostedBooks(tr);
    EXPECT_EQ(db::query1(otherTr, "select count(*) as N from TBL_INITEMS where FLD_COUNT = ?", number)
                  .get<int>("N"),
              2);
}

TEST_F(DeliveryStoreTest, SavingTakesThePendingLinesAndRefusesWhatIsMissing) {
    db::exec(tr, "insert into TBL_INITEMS (FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_HAS_VAT, "
                 "FLD_SUMA, FLD_TYPE) "
                 "values (10, 2, 1.5, 0, 0, 3, 123)");
    tr.commitRetaining();
    Document none = store.openNew(Delivery, Day1);
    // Without a vendor nothing is written, and the waiting line stays pending.
    EXPECT_THROW(store.save(none), SaveRefused); // no vendor: nothing written
    EXPECT_EQ(pendingRows(tr), 1);

    db::Database other = file.connect();
    Transaction otherTr{other};
    DocumentStore otherStore{otherTr, StoreSettings{dec("20"), 6, false, 2}};
    // This new document is opened while the waiting line is still pending, before the first
    // session takes it.
    Document theirs = otherStore.openNew(Delivery, Day1);
    theirs.header().contractor = 2;

    Document doc = store.openNew(Delivery, Day1);
    // A new delivery loads the waiting line: 2 of item 10, which saving adds to the opening 10 to
    // make 12.
    ASSERT_EQ(doc.lines().size(), 1u);
    EXPECT_EQ(doc.lines()[0].quan, dec("2"));
    doc.header().contractor = 1;
    store.save(doc);
    EXPECT_EQ(pendingRows(tr), 0);
    EXPECT_EQ(stock(tr, 10).quan, dec("12"));

    // The other session's delivery still holds the line that was already taken, so its save is
    // refused and writes no second header.
    EXPECT_THROW(otherStore.save(theirs), SaveConflict); // the pending line is already taken
    EXPECT_EQ(db::query1(otherTr, "select count(*) as N from TBL_IN").get<int>("N"), 1);
    EXPECT_EQ(stock(otherTr, 10).quan, dec("12"));
}

TEST_F(DeliveryStoreTest, CodesAreLookedUpPaddedAndWithoutRecipes) {
    Document doc = store.openNew(Invoice, Day1);
    EXPECT_TRUE(doc.withVat()); // the kind's VAT flag
    // "0512" is padded to "000512", which finds item 13.
    EXPECT_TRUE(store.addByCode(doc, "0512"));
    ASSERT_EQ(doc.lines().size(), 1u);
    EXPECT_EQ(doc.lines()[0].stockId, 13);
    // The kind has VAT, so the 1.20 vendor price is taken without 20% VAT: 1.20 / 1.2 = 1.
    EXPECT_EQ(doc.lines()[0].price, dec("1")); // 1.20 without VAT
    EXPECT_EQ(doc.lines()[0].sellPrice, dec("1.8"));
    EXPECT_EQ(doc.lines()[0].lastPrice, dec("1.2"));
    // "0" and an empty code return false without throwing and add no line.
    EXPECT_FALSE(store.addByCode(doc, "0"));
    EXPECT_FALSE(store.addByCode(doc, ""));
    // "777" pads to recipe 14's code and "999999" matches no item; both throw NoSuchCode.
    for (const char* missing : {"777", "999999"}) {
        try {
            store.addByCode(doc, missing);
            ADD_FAILURE() << missing;
        } catch (const SaveRefused& e) {
            EXPECT_STREQ(e.what(), NoSuchCode);
        }
    }
    EXPECT_EQ(doc.lines().size(), 1u);
    doc.header().contractor = 2;
    store.save(doc);
    EXPECT_EQ(doc.header().count, db::currentValue(tr, "INVOICE_COUNTER_GEN"));
    EXPECT_EQ(db::query1(tr, "select FLD_HAS_VAT from TBL_INITEMS").get<int>("FLD_HAS_VAT"), 1);
    // The line added by code was never given a quantity through setLine, and the saved total reads
    // 0.
    EXPECT_EQ(db::query1(tr, "select FLD_TOTAL from TBL_IN").get<Decimal>("FLD_TOTAL"), dec("0"));
}

} // namespace
