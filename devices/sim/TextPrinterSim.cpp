/*
 * Turns the bytes a program writes to a simulated text printer into readable lines. TextPrinterSim
 * drains its pty into a byte log and feeds each chunk to PrinterLineDecoder. The decoder keeps the
 * unfinished line across chunks, so a CR LF split over two reads still ends only one line. A line
 * is decoded from the printer code page only when it is handed out, by readable(), which shows
 * control bytes as hex.
 */
#include "devices/sim/TextPrinterSim.h"

#include "common/Text.h"

#include <cstdio>
#include <ostream>

namespace velmora::devices::sim {

namespace {

std::string readable(std::string_view printerBytes) {
    std::string out;
    std::string run;
    // Decodes the printable bytes gathered since the last control byte as one run, so a control
    // byte never reaches the code page conversion; e.g. 'A', 0x1B, 'B' gives A<1B>B.
    const auto flush = [&] {
        out += common::printerToUtf8(run);
        run.clear();
    };
    for (const char c : printerBytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            flush();
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", byte);
            out += hex;
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

} // namespace

std::vector<std::string> PrinterLineDecoder::feed(std::string_view bytes) {
    std::vector<std::string> done;
    for (const char c : bytes) {
        // The CR flag lives in the decoder, so a CR that ends one chunk and an LF that starts the
        // next make a single line end.
        const bool afterCr = m_afterCr;
        m_afterCr = c == '\r';
        if (c == '\n' && afterCr) continue; // the LF of CR LF
        // A CR or a lone LF each end a line, even an empty one: CR CR gives two empty lines.
        if (c == '\r' || c == '\n') {
            done.push_back(pending());
            m_line.clear();
            m_lineStarted = false;
            continue;
        }
        const bool first = !m_lineStarted;
        m_lineStarted = true;
        // The preamble's first byte still counts as the start of the line, so only the first byte
        // is dropped and a second preamble byte is kept. A preamble of 0 drops nothing.
        if (first && m_preamble != 0 && static_cast<unsigned char>(c) == m_preamble) continue;
        m_line += c;
    }
    return done;
}

std::string PrinterLineDecoder::pending() const {
    return readable(m_line);
}

std::vector<std::string> TextPrinterSim::take(std::chrono::milliseconds timeout) {
    const std::string got = m_pty.receive(timeout);
    m_bytes += got;
    std::vector<std::string> lines = m_decoder.feed(got);
    // m_lines keeps every completed line, while take returns only the lines this call completed.
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    return lines;
}

const std::vector<std::string>& TextPrinterSim::waitForLines(std::size_t count,
                                                             std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A take with no wait first gathers what already came, so a count that is already reached
    // returns without waiting.
    take(std::chrono::milliseconds(0));
    // count is a total over all lines so far, not over lines new to this call.
    while (m_lines.size() < count && std::chrono::steady_clock::now() < deadline)
        take(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                   std::chrono::steady_clock::now()));
    return m_lines;
}

const std::string& TextPrinterSim::waitForBytes(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    take(std::chrono::milliseconds(0));
    while (m_bytes.size() < count && std::chrono::steady_clock::now() < deadline)
        take(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                   std::chrono::steady_clock::now()));
    return m_bytes;
}

void TextPrinterSim::run(std::ostream& out, const std::atomic<bool>& stop) {
    while (!stop) {
        // Each take waits at most 200 ms, so stop is looked at that often.
        for (const std::string& line : take(std::chrono::milliseconds(200)))
            out << "| " << line << '\n' << std::flush;
    }
}

} // namespace velmora::devices::sim
