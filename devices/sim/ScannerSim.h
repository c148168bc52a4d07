#pragma once

#include "devices/sim/PtyPeer.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace velmora::devices::sim {

// What a serial barcode scanner sends for one code: its Windows-1251 bytes and CR LF.
std::string scannerFrame(std::string_view utf8Code);

// A barcode scanner on a new pseudo-terminal.
class ScannerSim {
public:
    PtyPeer& pty() { return m_pty; }
    const std::string& path() const { return m_pty.slavePath(); }
    bool scan(std::string_view utf8Code) { return m_pty.send(scannerFrame(utf8Code)); }

    // Sends every line of `in` as one code until `in` ends, and tells `out` what it sent.
    void run(std::istream& in, std::ostream& out);

private:
    PtyPeer m_pty;
};

} // namespace velmora::devices::sim
