// velmora-print-sample: prints a sample receipt through the Elka text printer driver (or the Datecs-style
// one with --datecs) on a serial port, e.g. the pseudo-terminal of `velmora-devsim textprinter`.
#include "common/ProgramInfo.h"
#include "devices/Comm.h"
#include "devices/vmESCPrinterElka.h"
#include "devices/vmLabelPrinter.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    using namespace velmora::devices;
    constexpr const char* help =
        "velmora-print-sample - prints a sample receipt on a serial text printer\n\n"
        "Usage: velmora-print-sample PORT [--datecs] [--preamble HEX]\n\n"
        "Options:\n"
        "  --datecs        use the Datecs-style printer driver instead of the Elka one\n"
        "  --preamble HEX  the byte the printer expects before each command, in hexadecimal\n"
        "  --help          show this text\n"
        "  --version       show the version\n\n"
        "PORT is a serial device, e.g. /dev/ttyUSB0, or the pseudo-terminal that\n"
        "`velmora-devsim textprinter` prints on its first line.\n";
    // --help and --version are answered before anything else, and their exit code is returned.
    if (const auto answered = velmora::common::answerHelpOrVersion(argc, argv, "velmora-print-sample", help))
        return *answered;
    // Missing the port gives exit code 2, the same as an unknown argument.
    if (argc < 2) {
        std::cerr << "usage: velmora-print-sample PORT [--datecs] [--preamble HEX]\n";
        return 2;
    }
    try {
        bool datecs = false;
        unsigned long preamble = 0;
        // argv[1] is always taken as the port, so an option placed first would be opened as a port
        // name.
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--datecs") {
                datecs = true;
            } else if (arg == "--preamble" && i + 1 < argc) {
                // Read as hexadecimal. Text with no hex digits makes stoul throw, and the catch
                // below turns that into exit code 1.
                preamble = std::stoul(argv[++i], nullptr, 16);
            } else {
                std::cerr << "velmora-print-sample: unknown argument " << arg << '\n';
                return 2;
            }
        }
        vmSerialPort port;
        port.SetPortName(argv[1]);
        // The Datecs-style driver is held through the Elka driver's pointer type, so both run the
        // same calls below.
        const std::unique_ptr<vmESCPrinterElka> printer =
            datecs ? std::make_unique<vmLabelPrinter>() : std::make_unique<vmESCPrinterElka>();
        // Only the low byte is kept: --preamble 1B1 sends 0xB1.
        printer->SetPreamable(static_cast<std::uint8_t>(preamble));
        port.Open();
        // Failure to open is checked through Enabled(), not the return of Open().
        if (!port.Enabled()) {
            std::cerr << "velmora-print-sample: cannot open " << argv[1] << '\n';
            return 1;
        }
        // The port is handed to the printer only after it has opened.
        printer->SetSerialPort(&port);
        printer->SetWorking(true);
        printer->SetShiftLines(2);
        printer->SetBonHeader({"/cРЕСТОРАНТ ВЕЛМОРА", "/cул. Примерна 1, София", ""});
        printer->SetBonFooter({"Благодарим Ви!", "Заповядайте отново"});
        const auto d = [](const char* text) { return Decimal::fromString(text); };
        // The chain stops at the first step that answers false, and later steps are not called.
        // Any false gives exit code 1.
        const bool printed = printer->OpenFiscalBon("1", "5713", "", 1) &&
                             printer->SellItem("000101", "Шопска салата", d("1"), d("6.50"), "2") &&
                             printer->SellItem("000202", "Кафе еспресо", d("2"), d("2.20"), "2") &&
                             printer->SellItem("000303", "Минерална вода 0.5 л", d("3"), d("1.80"), "2") &&
                             printer->Total({}, "") && printer->CloseFiscalBon();
        if (!printed) {
            std::cerr << "velmora-print-sample: the printer did not take the whole receipt\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "velmora-print-sample: " << e.what() << '\n';
        return 1;
    }
}
