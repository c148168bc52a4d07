/*
 * Drives the vendor payment dialog and the vendor payments frame against a real test database,
 * with a ScriptedPrompter collecting the messages the widgets would show. SetUp posts one delivery
 * of 100.00 from vendor 1 and saves an earlier payment of 40.00 through PaymentBook, so 60.00 is
 * still unpaid when the test begins. The test adds that delivery in a new PaymentEditor, pays part
 * of it and saves. It then reopens the stored payment from TFramePayVendor and annuls it, reading
 * the delivery's paid sum in TBL_IN after each step.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "backoffice/base/core/OrvaneSettings.h"
#include "backoffice/documents/ui/PaymentEditor.h"
#include "backoffice/documents/ui/TFramePayVendor.h"
#include "components/DataGrid.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

// Members are built in declaration order, and that order is required: the connection needs the
// database file, the transaction needs the connection, and the ModuleContext needs the
// transaction, prompter and settings.
class PaymentWidgetsTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database db = file.connect();
    Transaction tr{db};
    ScriptedPrompter prompter;
    OrvaneSettings settings;
    // The same 3 is passed to PaymentBook in SetUp.
    ModuleContext context{tr, prompter, settings, 3};

    void SetUp() override {
        addVendor(tr, 1, "1111111111");
        addGoods(tr, 10, "100", "100");
        postDelivery(tr, 1, 1, {{10, "10", "10"}}, Date{2026, 3, 2}, {9, 0, 0, 0}); // 100.00
        // Commits the delivery and keeps the transaction open, so the payment below and the whole
        // test run on the same transaction.
        tr.commitRetaining();
        // 40.00 paid before.
        PaymentBook book(tr, 3);
        PaymentDocument before(PaymentSide::Vendor, 1, common::Timestamp::now());
        // The delivery just posted is the only unpaid document, so it is the front of the list,
        // and setForPay(0, 40) pays row 0 in part.
        before.addRow(book.unpaid(PaymentSide::Vendor, 1).front());
        before.setForPay(0, dec("40"));
        book.save(before);
        // The contractor chooser answers type 0 with contractor 1 and declines every other type.
        context.chooseContractor = [](int type) { return type == 0 ? std::optional<int>(1) : std::nullopt; };
    }
    // Reads the paid sum stored on delivery 1; it is checked after the save and again after the
    // annul.
    Decimal paidOfDelivery() {
        return db::query1(tr, "select FLD_PAY_SUMA from TBL_IN where FLD_COUNT = 1")
            .get<Decimal>("FLD_PAY_SUMA");
    }
    // Looks up a child widget by its object name, and a missing one is reported with that name
    // through EXPECT_NE.
    template <class W> static W& child(QWidget& parent, const char* name) {
        W* w = parent.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
};

TEST_F(PaymentWidgetsTest, ADocumentChosenFromTheGridIsPaidAsTypedAndTheStoredPaymentIsAnnulledOnly) {
    // Without a payment id the editor opens a new payment for vendor 1.
    PaymentEditor editor(context, PaymentSide::Vendor, 1, std::nullopt);
    EXPECT_EQ(child<QPushButton>(editor, "contractor").text(), "Доставчик 1");
    std::vector<std::size_t> offered;
    // The chooser records how many unpaid documents it was offered and picks the first one, so a
    // single Insert should offer exactly the one delivery.
    editor.setChooser([&](QWidget*, PaymentSide, std::vector<UnpaidDocument> documents) {
        offered.push_back(documents.size());
        return documents.empty() ? std::nullopt : std::optional(documents.front());
    });
    editor.rows().setFocus();
    QTest::keyClick(&editor.rows(), Qt::Key_Insert);
    ASSERT_EQ(offered, std::vector<std::size_t>{1});
    ASSERT_EQ(editor.rows().rowCount(), 1);
    // Column 4 shows the 40.00 already paid and column 5 proposes the remaining 100 - 40 = 60.00,
    // which the paid label totals.
    EXPECT_EQ(editor.rows().item(0, 4)->text(), "40.00");
    EXPECT_EQ(editor.rows().item(0, 5)->text(), "60.00");
    EXPECT_EQ(child<QLabel>(editor, "paid").text(), "60.00");

    // An edit of the amount cell updates the total at once. Text that is not an amount is refused
    // with one message, and the cell goes back to the last good amount.
    editor.rows().item(0, 5)->setText("30");
    EXPECT_EQ(child<QLabel>(editor, "paid").text(), "30.00");
    editor.rows().item(0, 5)->setText("3x");
    EXPECT_EQ(editor.rows().item(0, 5)->text(), "30.00"); // refused in words, the amount stays
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"\"3x\" не е сума."});
    child<QLineEdit>(editor, "name").setText("Иван Петров");
    // Saving adds the 30 to the 40 paid before, so the delivery now shows 70.
    child<QPushButton>(editor, "save").click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(paidOfDelivery(), dec("70"));

    TFramePayVendor frame(context);
    // The frame lists both payments, and its footer in column 6 sums them: 40 + 30 = 70.00. Row 1
    // is the payment just saved.
    ASSERT_EQ(frame.grid().model()->rowCount(), 2);
    EXPECT_EQ(frame.grid().footerText(6), "70.00");
    frame.grid().view().setCurrentIndex(frame.grid().model()->index(1, 0));
    const std::optional<int> id = frame.currentPayment();
    ASSERT_TRUE(id);
    // A stored payment opens read-only: save is disabled and the amount column cannot be edited.
    PaymentEditor stored(context, PaymentSide::Vendor, 1, id);
    EXPECT_EQ(child<QLineEdit>(stored, "name").text(), "Иван Петров");
    EXPECT_FALSE(child<QPushButton>(stored, "save").isEnabled());
    EXPECT_FALSE(stored.rows().item(0, 5)->flags() & Qt::ItemIsEditable);
    // Annulling takes its 30 back off the delivery, leaving the earlier 40. After it, save is
    // enabled and annul is disabled.
    child<QPushButton>(stored, "annul").click();
    EXPECT_EQ(paidOfDelivery(), dec("40"));
    EXPECT_TRUE(child<QPushButton>(stored, "save").isEnabled());
    EXPECT_FALSE(child<QPushButton>(stored, "annul").isEnabled());
}

} // namespace
