/*
 * Drives the bill list frame, the bill viewer and the bill chooser over the fixture's bills,
 * logged in as Manager, with ScriptedPrompter recording every message and settings.bonVoid
 * deciding whether annulling is offered. The frame and the viewer share tr, so an annul made in
 * the viewer shows in the frame's list only after its next search.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include "backoffice/base/core/OrvaneSettings.h"
#include "backoffice/documents/ui/TDlgChoiceBons.h"
#include "backoffice/documents/ui/TDlgEditBon.h"
#include "backoffice/documents/ui/TFrameBon.h"
#include "components/DataGrid.h"
#include "tests/backoffice/documents/BillFixture.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

class BillWidgetsTest : public BillFixture {
protected:
    ScriptedPrompter prompter;
    OrvaneSettings settings;
    // Built from tr, prompter and settings, which are declared above it and so are constructed
    // first.
    ModuleContext context{tr, prompter, settings, Manager};

    std::unique_ptr<TFrameBon> frame() {
        auto f = std::make_unique<TFrameBon>(context);
        f->fromDate().setDate(QDate(2026, 3, 2));
        f->toDate().setDate(QDate(2026, 3, 2));
        return f;
    }
    // Display text of column c for every model row, top to bottom.
    static QStringList column(components::DataGrid& grid, int c) {
        QStringList texts;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            texts << grid.model()->index(r, c).data().toString();
        return texts;
    }
    template <class W> static W& child(QWidget& parent, const char* name) {
        W* w = parent.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
};

TEST_F(BillWidgetsTest, TheListSearchesWhenAskedBetweenTheMomentsGiven) {
    // Read when the frame is built: the frame made after it is switched off hides status column 0.
    settings.bonVoid = true;
    auto f = frame();
    EXPECT_EQ(f->grid().model()->rowCount(), 0); // nothing until asked
    f->fromTime().setTime(QTime(10, 0, 0));
    f->toTime().setTime(QTime(12, 0, 0));
    f->search();
    EXPECT_EQ(column(f->grid(), 5), (QStringList{"1", "2"})); // 12:00:30 is after, the waiter's is not listed
    EXPECT_EQ(column(f->grid(), 4), (QStringList{"КАСА", "КАСА"}));
    // Footer 6 holds 2.00 + 9.30 for bills 1 and 2.
    EXPECT_EQ(f->grid().footerText(6), "11.30");
    EXPECT_FALSE(f->grid().view().isColumnHidden(0));
    EXPECT_TRUE(f->grid().view().isColumnHidden(7)); // "Ф"

    // The lines view lists bills 1, 4, 2, 2; its footers give the quantity sum 2 + 1 + 1 + 4 = 8
    // and the total 14.30.
    f->showLines(true);
    f->search();
    EXPECT_EQ(column(f->grid(), 4), (QStringList{"1", "4", "2", "2"}));
    EXPECT_EQ(f->grid().footerText(7), "8.000");
    EXPECT_EQ(f->grid().footerText(9), "14.30");
    EXPECT_TRUE(prompter.messages.empty());

    settings.bonVoid = false;
    auto without = frame();
    EXPECT_TRUE(without->grid().view().isColumnHidden(0));
}

TEST_F(BillWidgetsTest, TheViewerShowsAndAnnulsTheBillOfTheRowAndTheListKnowsAtTheNextSearch) {
    settings.bonVoid = true;
    auto f = frame();
    f->search();
    // With no times set the frame lists all three cash bills, so row 1 is bill 2, whose key
    // carries the AB12 serial.
    f->grid().view().setCurrentIndex(f->grid().model()->index(1, 0));
    const std::optional<BillKey> key = f->currentBill();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->bon, 2);
    EXPECT_EQ(key->ecrSnum, "AB12");

    std::vector<std::vector<documents::BillLine>> invoiced;
    // The callback stands for the invoice step: it records the lines handed to it and returns
    // true.
    TDlgEditBon viewer(context, *key,
                       [&](QWidget*, const BillKey&, const std::vector<documents::BillLine>& lines) {
                           invoiced.push_back(lines);
                           return true;
                       });
    EXPECT_EQ(child<QLabel>(viewer, "total").text(), "9.30");
    EXPECT_EQ(child<QLabel>(viewer, "time").text(), "11:59:59");
    EXPECT_EQ(column(viewer.grid(), 0), (QStringList{"100010", "100011"}));
    EXPECT_EQ(viewer.grid().title(), "БОН № 2");
    child<QPushButton>(viewer, "invoice").click();
    ASSERT_EQ(invoiced.size(), 1u);
    EXPECT_EQ(invoiced[0].size(), 2u);

    QPushButton& annul = child<QPushButton>(viewer, "annul");
    EXPECT_FALSE(annul.isHidden());
    annul.click();
    // Annulling disables the button and returns bill 2's 4 of item 11 to stock, 14 + 4 = 18.
    EXPECT_FALSE(annul.isEnabled());
    EXPECT_EQ(stock(tr, 11).quan, dec("18"));
    // The list still shows every bill as 'Н' until it is searched again.
    EXPECT_EQ(column(f->grid(), 0), (QStringList{"Н", "Н", "Н"}));
    f->search();
    EXPECT_EQ(column(f->grid(), 0), (QStringList{"Н", "А", "Н"}));

    // An annulled bill is no invoice's: "Фактура" says so.
    child<QPushButton>(viewer, "invoice").click();
    EXPECT_EQ(invoiced.size(), 1u);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], BillAnnulledNoInvoice);

    settings.bonVoid = false;
    // Built without a callback and with void off: no annul button and no invoice step.
    TDlgEditBon plain(context, *key);
    EXPECT_TRUE(child<QPushButton>(plain, "annul").isHidden());
    EXPECT_FALSE(child<QPushButton>(plain, "invoice").isEnabled());
}

TEST_F(BillWidgetsTest, TheChooserKeepsABillOnceAndRefusesAnAnnulledOne) {
    // Bill 3 is annulled straight in the database, so only the chooser's own check can refuse it.
    setBillStatus(tr, 3, BillDay, 1);
    TDlgChoiceBons chooser(context);
    chooser.fromDate().setDate(QDate(2026, 3, 2));
    chooser.toDate().setDate(QDate(2026, 3, 2));
    EXPECT_EQ(column(chooser.bills(), 5), (QStringList{"1", "2", "3"}));
    // Spaces around 0 are dropped and 0 is no filter, so all three bills stay.
    chooser.ecrNum().setText(" 0 ");
    EXPECT_EQ(chooser.bills().model()->rowCount(), 3);
    chooser.bonNumber().setText("2");
    EXPECT_EQ(column(chooser.bills(), 5), (QStringList{"2"}));
    chooser.chooseRow(0);
    // Choosing bill 2 again keeps one copy; after the number filter is cleared, row 0 is bill 1.
    chooser.chooseRow(0);
    chooser.bonNumber().clear();
    chooser.chooseRow(0);
    ASSERT_EQ(chooser.chosen().size(), 2u);
    // 2.00 + 9.30 for bills 1 and 2.
    EXPECT_EQ(chooser.chosenGrid().footerText(4), "11.30");
    EXPECT_THROW(chooser.chooseRow(2), SaveRefused); // annulled: the double click shows why
    EXPECT_EQ(chooser.chosen().size(), 2u);
    // giveUp(0) drops the first bill chosen, bill 2, leaving bill 1's 2.00.
    chooser.giveUp(0);
    ASSERT_EQ(chooser.chosen().size(), 1u);
    EXPECT_EQ(chooser.chosen()[0].bon, 1);
    EXPECT_EQ(chooser.chosenGrid().footerText(4), "2.00");
}

} // namespace
