// From a key at the register to the line on the receipt list: the operator rings code 12 with
// "1", "2", "+" on the register screen (offscreen), on a copy of the demo restaurant; the time
// runs from the first key event to the new line. Goal: a median under 5 ms.
// Run: scripts/bench register [rings]
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/IniFile.h"
#include "db/Engine.h"
#include "pos/core/PosSession.h"
#include "pos/ui/uMainForm.h"
#include "pos/ui/vmPOSListBox.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;

namespace {
void key(QWidget* w, int qtKey, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}
void type(QWidget* w, const QString& keys) {
    for (QChar c : keys)
        c == '\n' ? key(w, Qt::Key_Return, "\r") : key(w, c.unicode(), QString(c));
}
} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rings = argc > 1 ? std::atoi(argv[1]) : 300;
    test::TestDatabase file(test::TestDatabase::Content::Demo, "orvane.gdb");
    common::IniFile ini;
    ini.loadFromString("[Global]\nWorkMenu=1\nMAXQUAN=100000\n");
    pos::PosSettings settings = pos::PosSettings::load(ini, "/");
    settings.dataPath = file.folder();
    pos::NoKitchenTickets tickets;
    pos::NoReceipts receipts;
    pos::PosSession session(settings, tickets, receipts);
    if (!session.connect() || !session.logIn("9", "9999")) {
        std::fprintf(stderr, "cannot start the register\n");
        db::Engine::exitProcess(1);
    }
    {
        pos::TMainForm window(session);
        window.show();
        window.cashRegister().start();
        type(&window, "5\n1\n");
        std::vector<double> ms;
        for (int i = 0; i < rings; ++i) {
            const int before = window.receiptList()->lineCount();
            const auto start = std::chrono::steady_clock::now();
            type(&window, i % 2 ? "12+" : "1+");
            const auto end = std::chrono::steady_clock::now();
            if (window.receiptList()->lineCount() != before + 1)
                std::fprintf(stderr, "ring %d added no line\n", i);
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%d rings of a menu code (look-up, bill, receipt list), offscreen, demo restaurant\n", rings);
        std::printf("median %.2f ms, 90th percentile %.2f ms, worst %.2f ms (goal: median under 5 ms)\n",
                    ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
    }
    db::Engine::exitProcess(0);
}
