// A few thousand random postings, annulments and re-postings of every kind of document, bills
// with recipe dishes, payments and day closings; afterwards the books the database kept must equal
// what this test computes on its own from the rows that count.
#include "tests/db/BooksReference.h"

using namespace velmora::test;

namespace {

TEST_F(BooksRandomTest, BooksEqualTheReferenceAfterThousandsOfOperations) {
    EXPECT_GT(runOperations(2500), 10);
    expectStockBooks();
    expectVendorPrices();
    EXPECT_GT(expectPaidState(), 10);
    expectTurnover();
}

} // namespace
