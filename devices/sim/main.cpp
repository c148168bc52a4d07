// velmora-devsim: a simulated serial device on a new pseudo-terminal, for trying the programs without
// hardware. The first line of its output is the path to give the program as the device's port.
#include "devices/sim/EpsonSim.h"
#include "devices/sim/FP3530Sim.h"
#include "devices/sim/InputLines.h"
#include "devices/sim/ScannerSim.h"
#include "devices/sim/TextPrinterSim.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::atomic<bool> stopRequested = false;

void requestStop(int) {
    stopRequested = true;
}

// N of a "busy N" typed to a simulated printer; nothing for any other command.
std::optional<int> busyCount(std::string_view command) {
    if (!command.starts_with("busy ")) return std::nullopt;
    const std::string_view count = command.substr(5);
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != count.npos)
        return std::nullopt;
    return std::stoi(std::string(count));
}

int usage(std::ostream& out, int status) {
    out << "usage: velmora-devsim textprinter [--preamble HEX]   a serial text printer; shows what it "
           "prints\n"
           "       velmora-devsim scanner                        a barcode scanner; sends each line typed as "
           "a code\n"
           "       velmora-devsim epson                          an Epson fiscal printer; shows each receipt "
           "it closes\n"
           "       velmora-devsim fp3530                         an FP-3530 fiscal printer; shows each "
           "receipt it closes\n"
           "The first line printed is the device path to give the program (Port= in its INI file).\n";
    return status;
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
        if (device == "epson" && argc == 2) {
            EpsonSim printer;
            std::mutex output; // receipts come from the printer's thread
            printer.onReceiptClosed([&output](const EpsonSim::Receipt& receipt) {
                std::lock_guard lock(output);
                std::cout << EpsonSim::render(receipt) << std::endl;
            });
            std::signal(SIGINT, requestStop);
            std::signal(SIGTERM, requestStop);
            std::cout << printer.path() << std::endl;
            std::cerr << "Epson fiscal printer ready; Ctrl-C or Ctrl-D ends.\n"
                      << SimFaults::help() << " | busy N (polls answered busy after printing)\n";
            forEachInputLine(stopRequested, [&](std::string_view command) {
                const std::string_view polls = command.starts_with("busy ") ? command.substr(5) : "";
                const bool busy = !polls.empty() && polls.size() < 10 &&
                                  polls.find_first_not_of("0123456789") == polls.npos;
                if (busy) printer.setBusyPolls(std::stoi(std::string(polls)));
                if (busy || printer.faults().apply(command)) {
                    std::lock_guard lock(output);
                    std::cerr << "ok: " << command << '\n';
                } else if (!command.empty()) {
                    std::cerr << SimFaults::help() << " | busy N\n";
                }
            });
            return 0;
        }
        if (device == "fp3530" && argc == 2) {
            std::mutex output; // receipts come from the printer's thread; outlives the printer
            FP3530Sim printer;
            printer.setOnReceiptClosed([&output](const FP3530SimReceipt& receipt) {
                std::lock_guard lock(output);
                std::cout << receipt.render() << std::endl;
            });
            std::signal(SIGINT, requestStop);
            std::signal(SIGTERM, requestStop);
            std::cout << printer.path() << std::endl;
            std::cerr << "FP-3530 fiscal printer ready; Ctrl-C or Ctrl-D ends.\n"
                      << SimFaults::help() << " | busy N (SYN bytes before the next answer)\n";
            forEachInputLine(stopRequested, [&](std::string_view command) {
                const std::optional<int> busy = busyCount(command);
                if (busy) printer.setBusyBytes(*busy);
                const bool taken = busy || printer.faults().apply(command);
                std::lock_guard lock(output);
                if (taken)
                    std::cerr << "ok: " << command << '\n';
                else if (!command.empty())
                    std::cerr << SimFaults::help() << " | busy N\n";
            });
            return 0;
        }
        if (device == "--help" || device == "-h") return usage(std::cout, 0);
        return usage(std::cerr, 2);
    } catch (const std::exception& e) {
        std::cerr << "velmora-devsim: " << e.what() << '\n';
        return 1;
    }
}
