// From Print() to the spooler's answer on a CUPS scheduler of the bench's own (127.0.0.1, a raw queue
// whose backend appends to a file): a kitchen ticket with the Cyrillic download, a long report, and
// the refusals (missing queue, stopped queue, stopped scheduler, frozen scheduler). Each accepted job is
// also waited for in the queue's file, and the bytes are checked, so a figure never counts a lost job.
// Run: scripts/bench spool [RUNS]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include "common/Text.h"
#include "devices/TMatrixPrn.h"
#include "tests/support/CupsServer.h"

using namespace velmora;
using devices::SpoolResult;
using devices::TMatrixPrn;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// A stand ticket of 20 lines as the register builds it.
TMatrixPrn kitchenTicket() {
    TMatrixPrn ticket;
    ticket.LoadCyrillic();
    ticket.SetCondensed(true);
    ticket.SetDoubleWidth(true);
    ticket.PrintLine(TMatrixPrn::Centre("СЛУЖЕБЕН БОН", 30));
    ticket.SetDoubleWidth(false);
    ticket.PrintLine("Оператор: Иван Петров                      Маса:12 Клиент: 1");
    ticket.PrintLine("No:000123                 13.12.2026 18:05    Кухня");
    for (int i = 1; i <= 20; ++i)
        ticket.PrintLine(
            common::formatText("%2d %-36s %5.2f %7.2f %7.2f", i, "Шопска салата", 1.0, 6.5, 6.5));
    ticket.PrintLine(std::string(60, '-'));
    return ticket;
}

// A turnover report of about 64 KiB.
TMatrixPrn longReport() {
    TMatrixPrn report;
    report.SetCondensed(true);
    while (report.Bytes().size() < 64 * 1024)
        report.PrintLine("    Иван Петров                                   1234.56");
    return report;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsOf(const std::function<SpoolResult()>& print, bool mustBeAccepted) {
    const auto start = Clock::now();
    const SpoolResult result = print();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (result.accepted != mustBeAccepted)
        throw std::runtime_error("unexpected answer: " + (result.accepted ? "accepted" : result.reason));
    return ms;
}

void report(const char* what, const std::vector<double>& ms, std::size_t bytes) {
    std::printf("%-34s %4zu runs  median %8.2f ms  max %8.2f ms  %7zu bytes a job\n", what, ms.size(),
                median(ms), *std::max_element(ms.begin(), ms.end()), bytes);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    if (auto why = test::CupsServer::unavailable()) {
        std::fprintf(stderr, "no CUPS scheduler here: %s\n", why->c_str());
        return 1;
    }
    test::CupsServer server;
    server.addRawQueue("GEN");
    server.addRawQueue("STOPPED");
    server.stopQueue("STOPPED");

    const TMatrixPrn ticket = kitchenTicket();
    const TMatrixPrn longJob = longReport();
    std::string expected;
    std::vector<double> ticketMs, reportMs;
    for (int i = 0; i < runs; ++i) {
        ticketMs.push_back(millisecondsOf([&] { return ticket.Print("Маса 12"); }, true));
        reportMs.push_back(millisecondsOf([&] { return longJob.Print("Отчет"); }, true));
        expected += ticket.Bytes() + longJob.Bytes();
    }
    if (server.waitForOutput("GEN", expected.size(), 60s) != expected) {
        std::fprintf(stderr, "the queue did not print every job byte for byte\n");
        return 1;
    }
    report("kitchen ticket, accepted", ticketMs, ticket.Bytes().size());
    report("64 KiB report, accepted", reportMs, longJob.Bytes().size());

    std::vector<double> missingMs, stoppedMs, downMs, frozenMs;
    for (int i = 0; i < runs; ++i) {
        missingMs.push_back(
            millisecondsOf([&] { return devices::spoolRaw("NONE", "t", ticket.Bytes()); }, false));
        stoppedMs.push_back(
            millisecondsOf([&] { return devices::spoolRaw("STOPPED", "t", ticket.Bytes()); }, false));
    }
    server.stop();
    for (int i = 0; i < runs; ++i)
        downMs.push_back(millisecondsOf([&] { return ticket.Print("t"); }, false));
    server.start();
    kill(server.pid(), SIGSTOP);
    for (int i = 0; i < std::min(runs, 3); ++i)
        frozenMs.push_back(millisecondsOf([&] { return ticket.Print("t"); }, false));
    kill(server.pid(), SIGCONT);
    report("missing queue, refused", missingMs, ticket.Bytes().size());
    report("stopped queue, refused", stoppedMs, ticket.Bytes().size());
    report("scheduler stopped, refused", downMs, ticket.Bytes().size());
    report("scheduler frozen, given up", frozenMs, ticket.Bytes().size());
    std::printf("ratio 64 KiB report / kitchen ticket: %.2f\n", median(reportMs) / median(ticketMs));
    return 0;
}
