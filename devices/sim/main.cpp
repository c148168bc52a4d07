// velmora-devsim: a simulated serial device on a new pseudo-terminal, for trying the programs without
// hardware. The first line of its output is the path to give the program as the device's port.
#include "common/ProgramInfo.h"
#include "devices/sim/Datecs500Sim.h"
#include "devices/sim/EcrNetworkSim.h"
#include "devices/sim/ElkaSim.h"
#include "devices/sim/EpsonSim.h"
#include "devices/sim/FP3530Sim.h"
#include "devices/sim/InputLines.h"
#include "devices/sim/ScannerSim.h"
#include "devices/sim/TextPrinterSim.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velmora::devices::sim;

// Set by the SIGINT and SIGTERM handler; the text printer loop and forEachInputLine look at it at
// least every 200 ms.
std::atomic<bool> stopRequested = false;

void requestStop(int) {
    stopRequested = true;
}

// N of a "busy N" typed to a simulated printer; nothing for any other command.
std::optional<int> busyCount(std::string_view command) {
    // The count must follow exactly one space; e.g. "busy 3" gives 3. "busy on" gives nothing and
    // falls through to SimFaults. At most nine digits keep the number within int for stoi.
    if (!command.starts_with("busy ")) return std::nullopt;
    const std::string_view count = command.substr(5);
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != count.npos)
        return std::nullopt;
    return std::stoi(std::string(count));
}

int usage(std::ostream& out, int status) {
    out << "velmora-devsim - simulated serial devices on pseudo-terminals, for trying the programs without "
           "hardware\n\n"
           "usage: velmora-devsim textprinter [--preamble HEX]   a serial text printer; shows what it "
           "prints\n"
           "       velmora-devsim scanner                        a barcode scanner; sends each line typed as "
           "a code\n"
           "       velmora-devsim fp3530                         an FP-3530 fiscal printer; shows each "
           "receipt it closes\n"
           "       velmora-devsim epson                          an Epson fiscal printer; shows each receipt "
           "it closes\n"
           "       velmora-devsim elka [--ready-after N]         an Elka cash register; shows each receipt "
           "it closes\n"
           "       velmora-devsim datecs500                      a Datecs 500 register printing for the "
           "computer; shows each receipt it closes\n"
           "       velmora-devsim ecr-network [--every MS]       Datecs 500 registers on one line to the "
           "cash-register server; shows each query and its answer\n"
           "A fiscal printer takes fault commands on standard input (nak N, lose N, silent on|off, ...).\n"
           "       velmora-devsim --help | --version\n"
           "The first line printed is the device path to give the program (Port= in its INI file).\n";
    return status;
}

// Runs a simulated fiscal printer until SIGINT, SIGTERM or the end of standard input, whose lines are
// fault commands; `busy` takes "busy N" where the printer has such a knob.
int runFiscalPrinter(const std::string& path, const char* name, SimFaults& faults, std::mutex& output,
                     const std::function<void(int)>& busy = {}) {
    // The handlers only set stopRequested, so the input loop ends within 200 ms and the device
    // object is then destroyed in the caller's scope.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // Only the path goes to standard output, flushed by endl, so a script can read it as the first
    // line; the messages here go to standard error.
    std::cout << path << std::endl;
    std::cerr << name << " ready; Ctrl-C or Ctrl-D ends.\n" << SimFaults::help() << (busy ? " | busy N" : "") << '\n';
    forEachInputLine(stopRequested, [&](std::string_view command) {
        // "busy N" is tried first only where the device has such a knob. Otherwise "busy N"
        // reaches apply, which takes only on, off or after HEX, so it is reported as not
        // understood.
        const std::optional<int> count = busy ? busyCount(command) : std::nullopt;
        if (count) busy(*count);
        const bool taken = count || faults.apply(command);
        // Held while writing, so these messages do not mix with the receipts that device threads
        // show through the same mutex.
        std::lock_guard lock(output);
        if (taken)
            std::cerr << "ok: " << command << '\n';
        else if (!command.empty())
            std::cerr << "not understood: " << command << '\n';
    });
    // Returns 0 whether input ended or a signal came.
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // --version is checked before the device name, so any further arguments are ignored.
    if (argc > 1 && std::string_view(argv[1]) == "--version") {
        std::cout << velmora::common::versionText("velmora-devsim");
        return 0;
    }
    const std::string device = argc > 1 ? argv[1] : "";
    try {
        if (device == "textprinter") {
            // The preamble is read as hex; stoul throws on text that is not a number, and the
            // catch below reports that with status 1.
            unsigned long preamble = 0;
            // Only "textprinter" alone or "textprinter --preamble HEX" is taken; any other
            // argument count prints the usage with status 2.
            if (argc == 4 && std::string(argv[2]) == "--preamble")
                preamble = std::stoul(argv[3], nullptr, 16);
            else if (argc != 2)
                return usage(std::cerr, 2);
            TextPrinterSim printer(static_cast<std::uint8_t>(preamble));
            std::signal(SIGINT, requestStop);
            std::signal(SIGTERM, requestStop);
            std::cout << printer.path() << std::endl;
            std::cerr << "Text printer ready; Ctrl-C ends.\n";
            // Blocks until a signal sets stopRequested.
            printer.run(std::cout, stopRequested);
            return 0;
        }
        if (device == "scanner" && argc == 2) {
            ScannerSim scanner;
            std::cout << scanner.path() << std::endl;
            std::cerr << "Scanner ready: type a code and Enter to scan it; Ctrl-D ends.\n";
            // Ends at the end of standard input. No signal handler is set for the scanner, so
            // Ctrl-C ends the process at once.
            scanner.run(std::cin, std::cout);
            return 0;
        }
        // Receipts come from the printer's thread; the lock outlives the printer.
        std::mutex output;
        auto show = [&output](const std::string& receipt) {
            std::lock_guard lock(output);
            std::cout << receipt << std::endl;
        };
        if (device == "fp3530" && argc == 2) {
            FP3530Sim printer;
            // The FP3530Sim callback runs on the printer's thread, so show takes the shared output
            // lock.
            printer.setOnReceiptClosed([&](const FP3530SimReceipt& receipt) { show(receipt.render()); });
            return runFiscalPrinter(printer.path(), "FP-3530 fiscal printer", printer.faults(), output,
                                    [&](int bytes) { printer.setBusyBytes(bytes); });
        }
        if (device == "epson" && argc == 2) {
            EpsonSim printer;
            printer.onReceiptClosed([&](const EpsonSim::Receipt& receipt) { show(EpsonSim::render(receipt)); });
            return runFiscalPrinter(printer.path(), "Epson fiscal printer", printer.faults(), output,
                                    [&](int polls) { printer.setBusyPolls(polls); });
        }
        if (device == "elka" && (argc == 2 || (argc == 4 && std::string(argv[2]) == "--ready-after"))) {
            ElkaSim cashRegister([&](const ElkaSim::Receipt& receipt) { show(renderElkaReceipt(receipt)); });
            // Without --ready-after the register is given 0 polls.
            cashRegister.setReadyAfterPolls(argc == 4 ? std::stoi(argv[3]) : 0);
            return runFiscalPrinter(cashRegister.path(), "Elka cash register", cashRegister.faults(), output);
        }
        if (device == "datecs500" && argc == 2) {
            Datecs500Sim printer;
            printer.onReceiptClosed(
                [&](const Datecs500Sim::Receipt& receipt) { show(Datecs500Sim::render(receipt)); });
            return runFiscalPrinter(printer.path(), "Datecs 500 register", printer.faults(), output);
        }
        if (device == "ecr-network" && (argc == 2 || (argc == 4 && std::string(argv[2]) == "--every"))) {
            const std::vector<EcrNetworkSim::Register> registers = EcrNetworkSim::demoRegisters();
            EcrNetworkSim line(registers);
            // Queries every 2000 ms unless --every gives a number of milliseconds.
            line.setQueryInterval(std::chrono::milliseconds(argc == 4 ? std::stoi(argv[3]) : 2000));
            line.onExchange([&](const EcrNetworkSim::Exchange& e) { show(EcrNetworkSim::describe(e)); });
            std::signal(SIGINT, requestStop);
            std::signal(SIGTERM, requestStop);
            std::cout << line.path() << std::endl;
            std::cerr << "Cash registers on the line (Ctrl-C or Ctrl-D ends):\n";
            for (const auto& r : registers)
                std::cerr << "  CashID " << r.cashId << ", CashNumber " << r.number << ": "
                          << (r.behaviour == EcrNetworkSim::Behaviour::Silent   ? "silent"
                              : r.behaviour == EcrNetworkSim::Behaviour::BadCrc ? "sends bad CRCs"
                                                                                : "asks")
                          << '\n';
            // Standard input is read only to notice Ctrl-D; its lines are thrown away.
            forEachInputLine(stopRequested, [](std::string_view) {});
            return 0;
        }
        // --help and -h print the usage to standard output with status 0. An unknown device, or a
        // wrong argument count for a known one, prints it to standard error with status 2.
        if (device == "--help" || device == "-h") return usage(std::cout, 0);
        return usage(std::cerr, 2);
    } catch (const std::exception& e) {
        std::cerr << "velmora-devsim: " << e.what() << '\n';
        return 1;
    }
}
