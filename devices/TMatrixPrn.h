#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::devices {

// What the spooler did with a raw job.
struct SpoolResult {
    bool accepted = false; // the spooler took the whole job for a queue that will print it
    int jobId = 0;
    std::string reason; // when not accepted: for the operator, in Bulgarian, naming the queue
};

// How long the print server may stay silent in one exchange before the job is given up, so that a
// server that does not answer cannot hold the register. A server that takes the connection and then says
// nothing is given up after about SpoolerTimeout + 1 s: the CUPS library first waits up to a second for
// the server's go-ahead to send a request.
inline constexpr std::chrono::milliseconds SpoolerTimeout{1000};

// Hands bytes to the spooler as one raw job on `queue`. Refuses before creating a job when there are no
// bytes or the queue does not exist, is stopped or does not accept jobs; a job it created and could not finish is
// cancelled, so that it never prints later. The server is the one the CUPS client library names
// (CUPS_SERVER, cupsSetServer, the client configuration); each exchange waits at most SpoolerTimeout.
SpoolResult spoolRaw(const std::string& queue, std::string_view title, std::string_view bytes);

// The names of the print server's queues in the order it lists them; empty when there is none or no
// server answers within SpoolerTimeout.
std::vector<std::string> installedPrinters();

// The raw ticket printer of one print job: builds the job's bytes (mode codes, lines in the printer
// code page, the Cyrillic download) and hands them to the spooler in one go with Print().
class TMatrixPrn {
public:
    // The queue the register prints on when the settings name none.
    static constexpr const char* DefaultPrinter = "GEN";
    // Ticket lines longer than this are cut.
    static constexpr std::size_t MaxLineLength = 1021;

    explicit TMatrixPrn(std::string printerName = {}); // empty: DefaultPrinter
    const std::string& PrinterName() const { return m_printerName; }

    bool Condensed() const { return m_condensed; }
    bool Bold() const { return m_bold; }
    bool DoubleWidth() const { return m_doubleWidth; }
    // Each sends its on or off code only when the mode changes.
    void SetCondensed(bool on);
    void SetBold(bool on);
    void SetDoubleWidth(bool on);

    // The text, CR and LF in the printer code page. False when the text was longer than MaxLineLength
    // characters: the line then holds only the first MaxLineLength.
    bool PrintLine(std::string_view utf8);
    // The bytes as they are; answers how many were taken (all of them).
    int WriteRaw(std::string_view bytes);
    // Teaches a printer without Cyrillic letters the letters А–я and five box characters: condensed off,
    // the 69 character definitions, the downloaded set selected (so Condensed() is false).
    void DownloadCyrillic();
    // DownloadCyrillic, then condensed on for the ticket (so Condensed() is true).
    void LoadCyrillic();
    // The text after (width - length) / 2 blanks; no blanks when it is at least as wide.
    static std::string Centre(std::string_view utf8, int width);

    const std::string& Bytes() const { return m_bytes; } // the job so far
    // spoolRaw(PrinterName(), title, Bytes())
    SpoolResult Print(std::string_view title) const;

private:
    void setMode(bool& mode, bool on, std::string_view onCode, std::string_view offCode);

    std::string m_printerName;
    bool m_condensed = false;
    bool m_bold = false;
    bool m_doubleWidth = false;
    std::string m_bytes;
};

} // namespace velmora::devices
