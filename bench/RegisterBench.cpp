// From a key at the register to the line on the receipt list: the operator rings code 12 with
// "1", "2", "+" on the register screen (offscreen), on a copy of the demo restaurant; the time
// runs from the first key event to the new line, without and with the journal of unsent lines
// (a record and an fdatasync per ring). Goal: a median under 5 ms.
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

struct Timings {
    std::vector<double> ms;
    double median() const { return ms[ms.size() / 2]; }
};

// Rings `rings` codes on table `table` of a register whose journal is at journalPath (empty: none).
Timings ring(const test::TestDatabase& file, const std::string& journalPath, int table, int rings) {
    common::IniFile ini;
    ini.loadFromString("[Global]\nWorkMenu=1\nMAXQUAN=100000\n");
    pos::PosSettings settings = pos::PosSettings::load(ini, "/");
    settings.dataPath = file.folder();
    settings.journalPath = journalPath;
    pos::NoKitchenTickets tickets;
    pos::NoReceipts receipts;
    pos::PosSession session(settings, tickets, receipts);
    if (!session.connect() || !session.logIn("9", "9999")) {
        std::fprintf(stderr, "cannot start the register\n");
        db::Engine::exitProcess(1);
    }
    Timings t;
    pos::TMainForm window(session);
    window.show();
    window.cashRegister().start();
    type(&window, QString("%1\n1\n").arg(table));
    for (int i = 0; i < rings; ++i) {
        const int before = window.receiptList()->lineCount();
        const auto start = std::chrono::steady_clock::now();
        type(&window, i % 2 ? "12+" : "1+");
        const auto end = std::chrono::steady_clock::now();
        if (window.receiptList()->lineCount() != before + 1)
            std::fprintf(stderr, "ring %d added no line\n", i);
        t.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(t.ms.begin(), t.ms.end());
    return t;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rings = argc > 1 ? std::atoi(argv[1]) : 300;
    test::TestDatabase file(test::TestDatabase::Content::Demo, "orvane.gdb");
    test::TempDir dir;
    const std::string journal = dir.file("tillo.journal");
    // Side by side in one run, in turns, so that the machine's mood weighs on both alike.
    Timings plain, journalled;
    for (int round = 0; round < 4; ++round) {
        const Timings a = ring(file, "", 10 + round, rings / 4);
        const Timings b = ring(file, journal, 20 + round, rings / 4);
        plain.ms.insert(plain.ms.end(), a.ms.begin(), a.ms.end());
        journalled.ms.insert(journalled.ms.end(), b.ms.begin(), b.ms.end());
    }
    std::sort(plain.ms.begin(), plain.ms.end());
    std::sort(journalled.ms.begin(), journalled.ms.end());
    std::printf("%d rings of a menu code each (look-up, bill, receipt list), offscreen, demo restaurant\n",
                static_cast<int>(plain.ms.size()));
    for (const auto& [name, t] : {std::pair{"without the journal", &plain}, std::pair{"with the journal   ", &journalled}})
        std::printf("%s median %.2f ms, 90th percentile %.2f ms, worst %.2f ms\n", name, t->median(),
                    t->ms[t->ms.size() * 9 / 10], t->ms.back());
    std::printf("journal: one record and one fdatasync per ring; median ratio %.2fx (goal: median under 5 ms)\n",
                journalled.median() / plain.median());
    db::Engine::exitProcess(0);
}
