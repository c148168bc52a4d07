/*
 * Sends each typed line to the program's port as one scan, in Windows-1251 and ended with CR LF,
 * and echoes to the output whether the pty took it.
 */
#include "devices/sim/ScannerSim.h"

#include "common/Text.h"

#include <istream>
#include <ostream>

namespace velmora::devices::sim {

std::string scannerFrame(std::string_view utf8Code) {
    return common::toCp1251(utf8Code) + "\r\n";
}

void ScannerSim::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        // A line typed with CR LF endings loses its CR here, so the code itself never carries it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << (scan(line) ? "sent " : "could not send ") << line << '\n' << std::flush;
    }
}

} // namespace velmora::devices::sim
