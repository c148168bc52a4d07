#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "pos/ui/uDlgLogin.h"
#include "tests/pos/PosFixture.h"
#include "tests/support/TestServer.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Closes every message box as soon as it is up, as an operator who reads it and presses Esc, so
// that no test waits on one. `look` sees each box before it closes.
class MessageBoxes {
public:
    explicit MessageBoxes(std::function<void(QMessageBox&)> look = {}) : m_look(std::move(look)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (!box || !box->isVisible())
                    continue;
                m_texts << box->text();
                if (m_look)
                    m_look(*box);
                box->done(QMessageBox::Cancel);
            }
        });
        m_timer.start(10);
    }
    const QStringList& texts() const { return m_texts; }

private:
    std::function<void(QMessageBox&)> m_look;
    QTimer m_timer;
    QStringList m_texts;
};

// The server goes away under the log-in dialog, as when a cable is pulled: the operator reads why,
// and the dialog stays for another try.
TEST(LogInDialogTest, ALostConnectionIsShownAndTheDialogStaysOpen) {
    if (auto why = TestServer::unavailable())
        GTEST_SKIP() << *why;
    TestServer server;
    const TestDatabase demo(TestDatabase::Content::Demo, "orvane.gdb");
    std::filesystem::copy_file(demo.path(), server.dataFile("orvane.gdb"));
    PosSettings settings = demoSettings(demo);
    settings.dataPath = server.database("");
    settings.dbPassword = TestServer::Password;
    pos::NoKitchenTickets tickets;
    pos::NoReceipts receipts;
    PosSession session(settings, tickets, receipts);
    ASSERT_TRUE(session.connect()) << session.data().lastError();

    pos::TDlgLogin dialog(session);
    dialog.show();
    QTest::keyClicks(dialog.codeField(), "9");
    QTest::keyClicks(dialog.passwordField(), "9999");
    server.stop();
    MessageBoxes boxes;
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().startsWith("Няма връзка с базата данни."))
        << boxes.texts().front().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

} // namespace
