#pragma once

#include "devices/sim/PtyPeer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::devices::sim {

// What a serial text printer prints from the bytes it receives: a line ends at CR, LF or CR LF; the
// printer code page (А–я at 0x80–0xBF) is decoded to UTF-8; the preamble byte in front of a line is taken
// off; any other control byte is shown as <1B>, so nothing the program sends stays invisible.
class PrinterLineDecoder {
public:
    explicit PrinterLineDecoder(std::uint8_t preamble = 0) : m_preamble(preamble) {}
    // The lines completed by these bytes.
    std::vector<std::string> feed(std::string_view bytes);
    // The line begun but not yet ended.
    std::string pending() const;

private:
    std::uint8_t m_preamble;
    std::string m_line;         // bytes of the printer code page
    bool m_lineStarted = false; // the first byte of the line came (the preamble, if any)
    bool m_afterCr = false;
};

// A text printer on a new pseudo-terminal.
class TextPrinterSim {
public:
    explicit TextPrinterSim(std::uint8_t preamble = 0) : m_decoder(preamble) {}

    PtyPeer& pty() { return m_pty; }
    const std::string& path() const { return m_pty.slavePath(); }

    // Takes what arrived; waits up to `timeout` until `count` lines in all were printed.
    const std::vector<std::string>& waitForLines(std::size_t count,
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // Takes what arrived; waits up to `timeout` until `count` bytes in all were received.
    const std::string& waitForBytes(std::size_t count,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(2));
    const std::vector<std::string>& lines() const { return m_lines; }
    const std::string& bytes() const { return m_bytes; }

    // Prints every line as it arrives until `stop` is set.
    void run(std::ostream& out, const std::atomic<bool>& stop);

private:
    // Takes what arrives within `timeout` and returns the lines it completed.
    std::vector<std::string> take(std::chrono::milliseconds timeout);

    PtyPeer m_pty;
    PrinterLineDecoder m_decoder;
    std::vector<std::string> m_lines;
    std::string m_bytes;
};

} // namespace velmora::devices::sim
