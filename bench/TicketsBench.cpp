// From TL to every ticket job accepted by the print spooler: a kitchen order of 20 lines over 3 stands
// (three stand tickets, the service and the control ticket in one raw job) on a CUPS scheduler of the
// bench's own, against TL without tickets. Run: scripts/bench tickets [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pos/devices/StandTickets.h"
#include "tests/pos/PosFixture.h"
#include "tests/support/CupsServer.h"

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// TL of 20 lines on 20 tables, with the tickets printed or not; the ms of each TL.
std::vector<double> run(bool tickets, int runs) {
    test::TestDatabase file{test::TestDatabase::Content::Demo, "orvane.gdb"};
    const pos::PosSettings settings = test::demoSettings(file, tickets ? "[BON]\nPRINTER=1\nSTAND=1\nCLIENT=1\nCONTROL=1\n" : "");
    pos::ReceiptDevices devices(settings);
    pos::StandTickets printer(settings, devices);
    printer.setStands({{1, "Кухня", "", 0}, {2, "Бар", "", 0}, {3, "Скара", "", 0}});
    test::Desk desk(settings, nullptr, &printer);
    if (!desk.session.logIn("9", "9999"))
        throw std::runtime_error("no log-in");
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        desk.open(i + 1, 1);
        auto& bill = desk.session.bill();
        for (int code : {1, 2, 3, 4, 5, 11, 12, 13, 21, 22, 23, 24, 25, 27, 28, 29, 31, 32, 33, 34})
            if (!bill.sell(code, common::Decimal::fromInt(1), common::Decimal()))
                throw std::runtime_error("code " + std::to_string(code) + " not rung");
        for (std::size_t l = 0; l < bill.lines.size(); ++l)
            bill.lines[l].stand = static_cast<int>(l % 3) + 1;
        const auto start = Clock::now();
        const auto sent = desk.session.commands().sendOrder(bill, desk.session.currentOperator());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (bill.currentOrderCount() != 0 || !sent.ok() || !sent.warning.empty())
            throw std::runtime_error("TL: " + sent.message + sent.warning);
        desk.session.clearBill();
    }
    for (const auto& r : printer.runs())
        if (!r.printed)
            throw std::runtime_error("a run did not print: " + r.why);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (auto why = test::CupsServer::unavailable()) {
        std::printf("skipped: %s\n", why->c_str());
        return 0;
    }
    try {
        test::CupsServer cups;
        cups.addRawQueue("GEN");
        // In turns, so that both meet the same machine.
        std::vector<double> with, without;
        for (int round = 0; round < 2; ++round) {
            const auto w = run(true, runs);
            const auto wo = run(false, runs);
            with.insert(with.end(), w.begin(), w.end());
            without.insert(without.end(), wo.begin(), wo.end());
        }
        const std::size_t printed = cups.waitForOutput("GEN", 1, std::chrono::seconds(30)).size();
        std::printf("TL of 20 lines over 3 stands, %d kitchen orders each way, in two turns\n\n", 2 * runs);
        std::printf("%-34s %10s %10s\n", "", "TL p50 ms", "max ms");
        std::printf("%-34s %10.1f %10.1f\n", "tickets to the spooler (5 tickets)", median(with),
                    *std::max_element(with.begin(), with.end()));
        std::printf("%-34s %10.1f %10.1f\n", "no tickets", median(without), *std::max_element(without.begin(), without.end()));
        std::printf("\nthe tickets' share: %.1f ms a kitchen order; %zu bytes reached the queue's printer so far\n",
                    median(with) - median(without), printed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tickets bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
