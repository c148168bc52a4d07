#pragma once

// The fiscal receipts under way at this desk, kept in a small file beside the journal of unsent lines.
// A receipt is noted before anything of it goes to the printer, with the printer's last document number
// at that moment, and forgotten once its bill is stored (or the printer refused it). A note still there
// after a restart means the run stopped (killed, power cut) while that receipt was being printed: before
// the bill is printed again, the printer is asked whether it closed a receipt since.
#include <optional>
#include <string>
#include <vector>

namespace velmora::pos {

struct ReceiptUnderWay {
    int table = 0;
    int guest = 0;
    int orderId = 0;        // the table order the receipt is printed for
    long lastDocument = -1; // the printer's last document before it
};

class ReceiptJournal {
public:
    // Reads what a previous run left. An empty path keeps no notes.
    explicit ReceiptJournal(std::string path);

    // Notes the receipt of the table and guest (replacing an earlier note of theirs); on disk when it
    // returns true. False (see error()) when the file cannot be written.
    bool begin(const ReceiptUnderWay& receipt);
    // The note of that table order, if any.
    std::optional<ReceiptUnderWay> find(int table, int guest, int orderId) const;
    // The receipt of the table and guest is settled.
    bool end(int table, int guest);
    const std::vector<ReceiptUnderWay>& underWay() const { return m_underWay; }
    const std::string& error() const { return m_error; }

private:
    bool save();

    std::string m_path;
    std::vector<ReceiptUnderWay> m_underWay;
    std::string m_error;
};

} // namespace velmora::pos
