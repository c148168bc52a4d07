// From F10 to the fiscal receipt closed on the simulated FP-3530, at 9600 and at 115200 bit/s, against
// the wire time of the bytes exchanged (ten bits a byte at the line's speed: what the line itself
// cannot go below). The simulator holds every byte for its wire time at the speed the register set.
// Run: scripts/bench fiscal [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "common/IniFile.h"
#include "devices/sim/FP3530Sim.h"
#include "pos/core/PosSession.h"
#include "pos/devices/ReceiptDevices.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

// What a command of the FP-3530 waits before it reads the answer, whatever the line's speed.
constexpr double AnswerPauseMs = 300;
// Lines of the bill: five dishes, as a table of two orders; the service line makes six sales.
constexpr int Codes[] = {1, 12, 21, 34, 51};

struct Press {
    double ms;
    std::size_t bytes, commands;
};

struct NoDialogs : devices::DeviceDialogs {
    void showMessage(std::string_view text) override { std::fprintf(stderr, "printer: %.*s\n", int(text.size()), text.data()); }
    bool ask(std::string_view, std::string_view) override { return false; }
};

std::vector<Press> run(int speedOrdinal, int runs) {
    test::TestDatabase file{test::TestDatabase::Content::Demo, "orvane.gdb"};
    test::TempDir dir;
    devices::sim::FP3530Sim printer;
    printer.setLinePacing(true);
    const std::string ini = "[Global]\nWorkMenu=1\n[FP]\nWORKING=1\nTYPE=5\nPort=" + printer.path() +
                            "\nBaudRate=" + std::to_string(speedOrdinal) + "\n[Service]\nHasService=1\nPercent=10\n";
    std::ofstream(dir.file("tillo.ini")) << ini;
    common::IniFile settingsFile;
    settingsFile.loadFromString(ini);
    pos::PosSettings settings = pos::PosSettings::load(settingsFile, "/nowhere");
    settings.dataPath = file.folder();
    pos::ReceiptDevices receiptDevices(settings);
    pos::NoKitchenTickets tickets;
    pos::PosSession session(settings, tickets, receiptDevices);
    NoDialogs dialogs;
    if (!session.connect() || !session.logIn("2", "2222"))
        throw std::runtime_error("no register");
    for (const auto& m : receiptDevices.open(dir.file("tillo.ini"), dialogs))
        std::fprintf(stderr, "%s\n", m.c_str());
    std::vector<Press> presses;
    for (int i = 0; i < runs; ++i) {
        auto& bill = session.bill();
        bill.table = i + 1;
        bill.guest = 1;
        session.data().loadTableOrder(bill, session.currentOperator());
        bill.closed = false;
        for (int code : Codes)
            bill.sell(code, common::Decimal::fromInt(1), common::Decimal());
        if (!session.commands().sendOrder(bill, session.currentOperator()).ok())
            throw std::runtime_error("TL failed");
        const std::size_t bytesBefore = printer.bytesExchanged(), commandsBefore = printer.commands().size();
        const auto start = Clock::now();
        const auto done = session.commands().closeWithReceipt(bill, session.currentOperator());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!done.ok())
            throw std::runtime_error("F10 failed: " + done.message);
        presses.push_back({ms, printer.bytesExchanged() - bytesBefore, printer.commands().size() - commandsBefore});
        session.clearBill();
    }
    if (printer.receipts().size() != static_cast<std::size_t>(runs))
        throw std::runtime_error("the printer did not close every receipt");
    return presses;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("F10 to the receipt closed on the FP-3530 simulator (%d bills of 5 lines and a service line)\n\n",
                runs);
    std::printf("%8s %10s %10s %10s %8s %6s %10s %10s %12s\n", "bit/s", "F10 p50", "min", "max", "bytes",
                "cmds", "wire ms", "F10/wire", "pauses ms");
    try {
        for (const auto& [speed, ordinal] : {std::pair{9600, 6}, std::pair{115200, 12}}) {
            auto presses = run(ordinal, runs);
            std::sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.ms < b.ms; });
            const Press& mid = presses[presses.size() / 2];
            const double wire = static_cast<double>(mid.bytes) * 10 * 1000 / speed;
            std::printf("%8d %10.0f %10.0f %10.0f %8zu %6zu %10.1f %9.1fx %12.0f\n", speed, mid.ms,
                        presses.front().ms, presses.back().ms, mid.bytes, mid.commands, wire, mid.ms / wire,
                        static_cast<double>(mid.commands) * AnswerPauseMs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fiscal bench: %s\n", e.what());
        return 1;
    }
    std::printf("\n(ms; bytes both ways and commands of the median F10; wire ms: bytes x 10 bits at the speed; "
                "pauses ms: the printer protocol's fixed 300 ms before each answer is read)\n");
    return 0;
}
