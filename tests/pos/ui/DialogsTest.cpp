#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include "pos/ui/Guarded.h"
#include "pos/ui/uDlgLogin.h"
#include "pos/ui/uMainForm.h"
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

// The WCAG contrast ratio of two colours: 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto linear = [](int channel) {
            const double s = channel / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text as it is drawn on the screen: the colour most of its area has (the
// background) against the colour farthest from it (the body of the letters).
double renderedContrast(QWidget& window, QWidget& part) {
    const QImage image = window.grab().toImage();
    const QRect area = QRect(part.mapTo(&window, QPoint(0, 0)), part.size()).intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return 0;
    const QColor background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double best = 1;
    for (const auto& [rgb, count] : counts)
        best = std::max(best, contrast(background, QColor(rgb)));
    return best;
}

// Every text a person reads in the window, labels and buttons, with its rendered contrast.
std::map<QString, double> textContrasts(QWidget& window) {
    std::map<QString, double> out;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            out[label->text()] = renderedContrast(window, *label);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            out[button->text()] = renderedContrast(window, *button);
    return out;
}

// Text that is easy to read: WCAG's minimum for normal text.
constexpr double Readable = 4.5;

class DialogsTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    Desk desk{file};
};

TEST_F(DialogsTest, MessagesQuestionsAndTheLogInDialogAreReadable) {
    pos::TMainForm window(desk.session);
    window.show();
    pos::TDlgLogin login(desk.session, &window);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a message over the register", [&] { window.message("Има неприключен бон!"); }},
        {"a question over the register", [&] { window.ask("Приключване на работа?", "Потвърждение", true); }},
        {"an error over the log-in dialog",
         [&] {
             login.show();
             pos::guarded(&login, [] { throw std::runtime_error("Файлът е зает"); });
             login.hide();
         }},
    };
    for (const auto& [name, open] : cases) {
        std::map<QString, double> seen;
        MessageBoxes boxes([&](QMessageBox& box) { seen = textContrasts(box); });
        open();
        ASSERT_EQ(boxes.texts().size(), 1) << name;
        EXPECT_FALSE(seen.empty()) << name;
        for (const auto& [text, ratio] : seen)
            EXPECT_GE(ratio, Readable) << name << ": \"" << text.toStdString() << "\"";
    }

    login.show();
    const auto seen = textContrasts(login);
    EXPECT_EQ(seen.size(), 3u); // the title and the two captions
    for (const auto& [text, ratio] : seen)
        EXPECT_GE(ratio, Readable) << "the log-in dialog: \"" << text.toStdString() << "\"";
}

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
