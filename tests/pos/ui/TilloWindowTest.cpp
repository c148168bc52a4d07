/*
 * Drives the register window and the log-in dialog with synthetic keys over a demo Desk. It checks
 * the status panels, receipt list, info line and search panel as keys are typed. The type helper
 * turns a string into key clicks, with a newline sent as Return. A failing ticket printer with a
 * long reason shows how the info line shortens a message too wide for a 1280-pixel window, while
 * all twelve function buttons stay on the screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "pos/ui/InfoLine.h"
#include "pos/ui/uDlgLogin.h"
#include "pos/ui/uMainForm.h"
#include "pos/ui/vmPOSListBox.h"
#include "tests/pos/PosFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class TilloWindowTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk desk{file};

    // Keys typed at the register screen go through the application, as a keyboard's would.
    static void type(QWidget* w, const QString& keys) {
        for (QChar c : keys) {
            // Other characters are sent by their Latin-1 key code, so only Latin keys can be typed
            // this way; Cyrillic text is sent by QKeyEvent further down.
            if (c == '\n')
                QTest::keyClick(w, Qt::Key_Return);
            else
                QTest::keyClick(w, c.toLatin1());
        }
    }
};

TEST_F(TilloWindowTest, AnOperatorRingsABillFromTheKeyboard) {
    ASSERT_TRUE(desk.session.logIn("1", "1111"));
    pos::TMainForm window(desk.session);
    window.show();
    window.cashRegister().start();
    EXPECT_EQ(window.statusPanel(1)->text(), "Иван Петров");
    EXPECT_EQ(window.statusPanel(2)->text(), "Каса 1");
    EXPECT_EQ(window.statusPanel(3)->text(), "Маса 0 К 0");
    EXPECT_TRUE(window.statusPanel(4)->text() == "ON" || window.statusPanel(4)->text() == "OFF");
    EXPECT_FALSE(window.functionButton(2)->isEnabled()); // not the operator's
    EXPECT_TRUE(window.functionButton(10)->isEnabled());

    // Table 5, then guest 1, each confirmed with Return; after that the table field is disabled.
    type(&window, "5\n1\n");
    EXPECT_EQ(window.statusPanel(3)->text(), "Маса 5 K 1");
    EXPECT_FALSE(window.tableField()->isEnabled());
    // Quantity 3 of code 12 gives one line and a subtotal of 13.50, which is 4.50 each.
    type(&window, "3*12+");
    ASSERT_EQ(window.receiptList()->lineCount(), 1);
    EXPECT_TRUE(window.receiptList()->line(0).text.startsWith("0012\tПилешка супа"));
    EXPECT_EQ(window.findChild<QLabel*>("subtotal")->text(), "13.50 ");
    // An unknown code turns the info line red; Esc clears it back to lime.
    type(&window, "9999+");
    EXPECT_EQ(window.infoLine()->text(), "ЛИПСВАЩ АРТИКУЛ!");
    EXPECT_TRUE(window.infoLine()->styleSheet().contains("color: red"));
    QTest::keyClick(&window, Qt::Key_Escape); // C
    EXPECT_TRUE(window.infoLine()->styleSheet().contains("color: lime"));

    // F7: the search panel takes the keys; Esc gives them back.
    QTest::keyClick(&window, Qt::Key_F7);
    ASSERT_TRUE(window.searchPanel()->isVisible());
    auto* name = window.findChild<QLineEdit*>("searchName");
    // These events carry text but no key code, as a Cyrillic layout sends them; the field shows
    // the text in upper case.
    for (QChar c : QString("шоп")) { // keys of a Cyrillic layout carry their text
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(name, &press);
    }
    EXPECT_EQ(name->text(), "ШОП");
    // Down moves into the results table. Return there closes the panel and adds the chosen row as
    // the bill's second line.
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(window.searchPanel()->findChild<QTableWidget*>(), Qt::Key_Return);
    EXPECT_FALSE(window.searchPanel()->isVisible());
    EXPECT_TRUE(window.receiptList()->line(window.receiptList()->lineCount() - 1).text.startsWith("0001\tШопска салата"));
    EXPECT_EQ(desk.session.bill().lines.size(), 2u);
}

TEST_F(TilloWindowTest, LogInDialogTakesDigitsAndStaysOpenOnAWrongPassword) {
    pos::TDlgLogin dialog(desk.session);
    dialog.show();
    // The letter is dropped, so the field keeps only the digits.
    QTest::keyClicks(dialog.codeField(), "9a9");
    EXPECT_EQ(dialog.codeField()->text(), "99"); // digits only
    dialog.codeField()->clear();
    QTest::keyClicks(dialog.codeField(), "9");
    QTest::keyClick(dialog.codeField(), Qt::Key_F1); // swallowed
    QTest::keyClick(dialog.codeField(), Qt::Key_Return);
    // Return moves the focus to the password field; if the window is not active, there may be no
    // focus widget at all.
    EXPECT_TRUE(dialog.passwordField()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog.passwordField(), "1234");
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    // On a wrong password the dialog stays open, the error line says so, the password is emptied
    // and the code is kept.
    EXPECT_TRUE(dialog.isVisible()); // wrong: said, and the password emptied for another try
    EXPECT_EQ(dialog.errorLine()->text(), "Грешен код или парола.");
    EXPECT_EQ(dialog.passwordField()->text(), "");
    EXPECT_EQ(dialog.codeField()->text(), "9");
    QTest::keyClicks(dialog.passwordField(), "9999");
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.errorLine()->text(), "");
    EXPECT_TRUE(desk.session.currentOperator().manager);
}

// A ticket printer that cannot print, with a long reason.
struct FailingTickets : pos::NoKitchenTickets {
    std::string reason;
    pos::TicketsResult printKitchenOrder(const pos::TBon&, const pos::Operator&) override { return {false, reason}; }
};

// A message of 300 characters stays one line, cut where the window ends: the register stays as wide as
// the screen and its function buttons in sight.
TEST_F(TilloWindowTest, ALongMessageNeverWidensTheRegister) {
    FailingTickets tickets;
    // Appends numbered copies of the phrase until the reason reaches 600 bytes.
    for (int i = 0; tickets.reason.size() < 600; ++i) // 300 Cyrillic letters and more, 2 bytes each
        tickets.reason += "НЕ Е ОТПЕЧАТАНО: Кухня (маса 5, клиент 1) " + std::to_string(i) + "; ";
    Desk failing(demoSettings(file, "[Global]\nLogOnAfterTotal=0\n"), nullptr, &tickets);
    ASSERT_TRUE(failing.session.logIn("9", "9999"));
    pos::TMainForm window(failing.session);
    const QRect screen(0, 0, 1280, 800); // the till's screen, as Tillo sizes its window
    window.setGeometry(screen);
    window.show();
    window.cashRegister().start();
    type(&window, "5\n1\n12+");
    window.cashRegister().pressTL();
    // Lets the window take in the TL result before the info line is read.
    QApplication::processEvents();
    ASSERT_GE(QString::fromStdString(window.cashRegister().screen().info).size(), 300);
    // message() keeps the full text, while text() holds the shortened text, which ends in an
    // ellipsis and fits the line's contents.
    EXPECT_EQ(window.infoLine()->message().toStdString(), window.cashRegister().screen().info);
    EXPECT_TRUE(window.infoLine()->text().endsWith(QChar(0x2026))) << window.infoLine()->text().toStdString();
    EXPECT_LE(window.infoLine()->fontMetrics().horizontalAdvance(window.infoLine()->text()),
              window.infoLine()->contentsRect().width());
    EXPECT_LE(window.width(), screen.width());
    // The minimum size hint must fit as well, or the layout could force the window wider than the
    // screen.
    EXPECT_LE(window.minimumSizeHint().width(), screen.width());
    // Each of F1 to F12 must lie inside the screen rectangle and be visible.
    for (int f = 1; f <= 12; ++f) {
        const QRect button(window.functionButton(f)->mapTo(&window, QPoint(0, 0)), window.functionButton(f)->size());
        EXPECT_TRUE(screen.contains(button)) << "F" << f;
        EXPECT_TRUE(window.functionButton(f)->isVisible()) << "F" << f;
    }
}

} // namespace
