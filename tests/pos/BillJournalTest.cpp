#include <gtest/gtest.h>

#include <fstream>

#include "pos/core/BillJournal.h"
#include "tests/pos/RegisterFixture.h"

using namespace velmora;
using namespace velmora::test;
using pos::BillJournal;
using pos::JournalLine;

namespace {

TEST(BillJournal, KeepsUnsentLinesAcrossRunsAndIgnoresARecordCutShort) {
    TempDir dir;
    const std::string path = dir.file("tillo.journal");
    {
        BillJournal journal(path);
        ASSERT_TRUE(journal.record(5, 1, {JournalLine::Kind::Sale, 12, dec("2"), dec("4.5"), 0, 1, 0}));
        ASSERT_TRUE(journal.record(5, 1, {JournalLine::Kind::Void, 12, dec("1"), dec("4.5"), 0, 1, 0}));
        ASSERT_TRUE(journal.record(6, 1, {JournalLine::Kind::Sale, 1, dec("1"), dec("6.9"), 0, 1, 0}));
        ASSERT_TRUE(journal.forget(6, 1)); // stored
    }
    std::ofstream(path, std::ios::app) << "R\t99\t5\t1\t0\t1\tS\t11"; // the power went while writing
    BillJournal again(path);
    const auto lines = again.pending(5, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].kind, JournalLine::Kind::Sale);
    EXPECT_EQ(lines[0].quantity, dec("2"));
    EXPECT_EQ(lines[1].kind, JournalLine::Kind::Void);
    EXPECT_TRUE(again.pending(6, 1).empty());
    // Numbered after what the file held, so that forgetting the old lines never takes a new one.
    ASSERT_TRUE(again.record(5, 1, {JournalLine::Kind::Sale, 1, dec("1"), dec("6.9"), 0, 1, 0}));
    ASSERT_TRUE(again.forget(5, 1, lines.back().sequence));
    ASSERT_EQ(again.pending(5, 1).size(), 1u);
    EXPECT_EQ(again.pending(5, 1)[0].code, 1);
}

// A desk killed with lines rung and not sent: the next run on the same desk offers them back when
// the table is opened, and nothing of them is stored twice.

TEST_F(JournalledRegisterTest, LinesOfADeskThatStoppedAreOfferedBack) {
    startAs("9", "9999");
    type("5\n1\n3*12+1+2+");
    type("-1+"); // voided in this kitchen order
    ASSERT_EQ(bill().total, dec("22"));
    crash();

    startAs("9", "9999");
    prompter.answers = {true};
    type("5\n1\n");
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_NE(prompter.messages.back().find("Маса 5, клиент 1: 4 неизпратени реда"), std::string::npos)
        << prompter.messages.back();
    EXPECT_EQ(bill().total, dec("22"));
    EXPECT_EQ(bill().currentOrderCount(), 2);
    // Back on the bill, they are journalled again: a second crash loses nothing either.
    crash();
    startAs("9", "9999");
    prompter.answers = {true};
    type("5\n1\n");
    EXPECT_EQ(bill().total, dec("22"));
    reg->pressTL();
    crash();

    // Stored now: nothing is offered any more.
    startAs("9", "9999");
    const auto asked = prompter.messages.size();
    type("5\n1\n");
    EXPECT_EQ(prompter.messages.size(), asked);
    EXPECT_EQ(bill().total, dec("22"));
}

TEST_F(JournalledRegisterTest, FEightKeepsTheLinesForTheTableAndADeclinedOfferForgetsThem) {
    prompter.logIns = {{"9", "9999"}, {"9", "9999"}, {"9", "9999"}};
    startAs("9", "9999");
    type("7\n1\n12+");
    reg->pressButton(pos::FunctionKey::ChangeOperator); // the lines leave the screen...
    EXPECT_TRUE(bill().lines.empty());
    prompter.answers = {false};
    type("7\n1\n"); // ...and are offered when the table is opened again
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(bill().lines.empty());
    reg->pressButton(pos::FunctionKey::ChangeOperator);
    type("7\n1\n");
    EXPECT_EQ(prompter.messages.size(), 1u); // declined: not offered again
}

// The kitchen order reaches the database and the desk dies before the journal hears of it: for a
// table's first kitchen order (its order id drawn in that very transaction) and for a later one.
TEST_F(JournalledRegisterTest, LinesWhoseKitchenOrderWasStoredAreNotOffered) {
    startAs("9", "9999");
    type("3\n1\n12+");
    ASSERT_TRUE(desk->session.commands().sendOrder(bill(), desk->session.currentOperator()).ok());
    crash();
    startAs("9", "9999");
    type("3\n1\n1+");
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_TRUE(desk->session.commands().sendOrder(bill(), desk->session.currentOperator()).ok());
    crash();
    startAs("9", "9999");
    type("3\n1\n");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(bill().total, dec("11.4"));
}

} // namespace
