// velmora-devsim: a simulated serial device on a new pseudo-terminal, for trying the programs without
// hardware. The first line of its output is the path to give the program as the device's port.
#include "devices/sim/ElkaSim.h"
#include "devices/sim/ScannerSim.h"
#include "devices/sim/TextPrinterSim.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<bool> stopRequested = false;

void requestStop(int) {
    stopRequested = true;
}

int usage(std::ostream& out, int status) {
    out << "usage: velmora-devsim textprinter [--preamble HEX]   a serial text printer; shows what it "
           "prints\n"
           "       velmora-devsim scanner                        a barcode scanner; sends each line typed as "
           "a code\n"
           "       velmora-devsim elka [--ready-after N]         an Elka cash register; shows each receipt "
           "as it closes,\n"
           "                                                    takes fault commands on standard input\n"
           "The first line printed is the device path to give the program (Port= in its INI file).\n";
    return status;
}

// Runs the Elka cash register until SIGINT, SIGTERM or the end of standard input, whose lines are fault
// commands.
int runElka(int readyAfterPolls) {
    using namespace velmora::devices::sim;
    ElkaSim cashRegister(
        [](const ElkaSim::Receipt& receipt) { std::cout << renderElkaReceipt(receipt) << std::endl; });
    cashRegister.setReadyAfterPolls(readyAfterPolls);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::cout << cashRegister.path() << std::endl;
    std::cerr << "Elka cash register ready; Ctrl-C or Ctrl-D ends.\n" << SimFaults::help() << '\n';
    std::string typed;
    while (!stopRequested) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 200) <= 0) continue; // also a signal: the loop looks at stopRequested again
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) break;
        typed.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = typed.find('\n')) != std::string::npos; typed.erase(0, end + 1)) {
            const std::string command = typed.substr(0, end);
            if (command.empty()) continue;
            std::cerr << (cashRegister.faults().apply(command) ? "ok: " : "not understood: ") << command
                      << '\n';
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace velmora::devices::sim;
    const std::string device = argc > 1 ? argv[1] : "";
    try {
        if (device == "textprinter") {
            unsigned long preamble = 0;
            if (argc == 4 && std::string(argv[2]) == "--preamble")
                preamble = std::stoul(argv[3], nullptr, 16);
            else if (argc != 2)
                return usage(std::cerr, 2);
            TextPrinterSim printer(static_cast<std::uint8_t>(preamble));
            std::signal(SIGINT, requestStop);
            std::signal(SIGTERM, requestStop);
            std::cout << printer.path() << std::endl;
            std::cerr << "Text printer ready; Ctrl-C ends.\n";
            printer.run(std::cout, stopRequested);
            return 0;
        }
        if (device == "scanner" && argc == 2) {
            ScannerSim scanner;
            std::cout << scanner.path() << std::endl;
            std::cerr << "Scanner ready: type a code and Enter to scan it; Ctrl-D ends.\n";
            scanner.run(std::cin, std::cout);
            return 0;
        }
        if (device == "elka" && (argc == 2 || (argc == 4 && std::string(argv[2]) == "--ready-after")))
            return runElka(argc == 4 ? std::stoi(argv[3]) : 0);
        if (device == "--help" || device == "-h") return usage(std::cout, 0);
        return usage(std::cerr, 2);
    } catch (const std::exception& e) {
        std::cerr << "velmora-devsim: " << e.what() << '\n';
        return 1;
    }
}
