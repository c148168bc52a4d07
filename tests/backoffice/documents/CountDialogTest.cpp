// The count dialog from the keyboard, offscreen: a code typed jumps to its line, Enter moves from count to
// count, every count is in the database as soon as it is typed, "Запис" closes and the books follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "backoffice/documents/ui/TDlgRev.h"
#include "components/DataGrid.h"
#include "devices/sim/ScannerSim.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/db/Documents.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

class CountDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int id = 1; id <= 3; ++id)
            db::exec(tr,
                     "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_BQUAN, FLD_DOST_PR, "
                     "FLD_SELL_PR) values (?, 0, ?, ?, 10, 2.5, 4)",
                     id, "00010" + std::to_string(id), "Стока " + std::to_string(id));
        tr.commitRetaining();
        UnitOfWork work(tr);
        id = StockCount::start(work, {.name = "Бар"}, 1, Date{2026, 3, 2}, Time{9, 0, 0, 0}).value();
    }

    ModuleContext context() { return {.tr = tr, .prompter = prompter, .settings = settings, .userId = 1}; }

    Decimal counted(int stock) {
        return db::query1(tr, "select FLD_CALC_QUAN from TBL_REVITEMS where FLD_ID = ? and FLD_STOCK_ID = ?",
                          id, stock)
            .get<Decimal>("FLD_CALC_QUAN");
    }

    // Types into whatever has the keyboard, as a user does.
    static void type(const QString& text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    TestDatabase file;
    db::Database database = file.connect();
    Transaction tr{database};
    OrvaneSettings settings;
    ScriptedPrompter prompter;
    int id = 0;
};

TEST_F(CountDialogTest, CountsTypedFromTheKeyboardAreStoredAtOnceAndClosingBooksThem) {
    TDlgRev dialog(context());
    ASSERT_TRUE(dialog.load(id));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableView& view = dialog.grid().view();
    EXPECT_EQ(view.model()->headerData(4, Qt::Horizontal).toString(), "Количество\nПреброено");
    EXPECT_EQ(view.model()->index(0, 4).data().toString(), "0.000");

    dialog.codeField().setFocus();
    type("102"); // the second line's count opens
    type("8");   // and Enter opens the third's
    QTest::qWait(0);
    type("4.5");
    QTest::qWait(0);
    EXPECT_EQ(counted(2), dec("8")); // committed as typed: the dialog is still open
    EXPECT_EQ(counted(3), dec("4.5"));
    EXPECT_EQ(view.model()->index(1, 5).data().toString(), "-2.000");
    EXPECT_EQ(view.model()->index(1, 6).data().toString(), "-5.000");
    EXPECT_EQ(view.model()->index(1, 7).data().toString(), "-8.000");
    EXPECT_EQ(dialog.grid().footerText(6), "-43.750"); // -25 - 5 - 13.75

    dialog.codeField().setFocus();
    type("999");
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Няма стока със такъв код !"});

    QTest::mouseClick(&dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stock(tr, 1).quan, dec("0"));
    EXPECT_EQ(stock(tr, 2).quan, dec("8"));
    EXPECT_EQ(stock(tr, 3).quan, dec("4.5"));

    // Reopened closed: read-only, "Анулиране" offered.
    TDlgRev again(context());
    ASSERT_TRUE(again.load(id));
    EXPECT_FALSE(again.saveButton().isEnabled());
    EXPECT_TRUE(again.undoButton().isEnabled());
    EXPECT_FALSE(again.grid().view().model()->flags(again.grid().view().model()->index(0, 4)) &
                 Qt::ItemIsEditable);
}

// A code from the scanner jumps to its line's count like a code typed in "Код": from a serial scanner's
// line, and from a keyboard scanner whose prefix tells its code from a count being typed.
TEST_F(CountDialogTest, AScannedCodeJumpsToItsLinesCount) {
    devices::sim::ScannerSim scanner;
    ModuleContext serial = context();
    serial.scanner = devices::ScannerSettings{};
    serial.scanner->port = scanner.path();
    ModuleContext keyboard = context();
    keyboard.scanner = devices::ScannerSettings{};
    keyboard.scanner->type = devices::ScannerSettings::Keyboard;
    keyboard.scanner->prefix = "#";

    {
        TDlgRev dialog(serial);
        ASSERT_TRUE(dialog.load(id));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(scanner.scan("000103"));
        QTableView& view = dialog.grid().view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.currentIndex().row() == 2; }));
        type("7");
        EXPECT_EQ(counted(3), dec("7"));
    }
    TDlgRev dialog(keyboard);
    ASSERT_TRUE(dialog.load(id));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.codeField().setFocus();
    type("101");  // the first line's count is open
    type("#102"); // scanned while it is: not a count
    type("5");
    EXPECT_EQ(counted(1), dec("0"));
    EXPECT_EQ(counted(2), dec("5"));
    EXPECT_TRUE(prompter.messages.empty());
}

} // namespace
