#pragma once

#include "common/Decimal.h"
#include "devices/sim/PtyPeer.h"
#include "devices/sim/SimFaults.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmora::devices::sim {

// One receipt as the simulated FP-3530 printed it.
struct FP3530SimReceipt {
    struct Sale {
        std::string name;
        std::string secondLine; // the free second line of a sale that gave no quantity × price
        common::Decimal quantity;
        common::Decimal price;
        common::Decimal amount;
        int taxGroup = 0; // 1..4 for А..Г
    };
    struct Payment {
        char kind = 'P'; // 'P' cash
        common::Decimal amount;
    };

    long number = 0; // its document number
    bool fiscal = true;
    bool closed = false;
    std::vector<Sale> sales;
    std::vector<std::string> texts; // free text lines
    std::vector<Payment> payments;
    // Lines as they came out of the printer, in order.
    std::vector<std::string> printed;

    common::Decimal total() const;
    common::Decimal paid() const;
    // The receipt as it comes out of the printer, one line after another.
    std::string render() const;
};

// The FP-3530 fiscal printer on a new pseudo-terminal: it takes request frames, refuses a bad check sum
// with NAK, answers with the status bytes, and keeps each receipt it printed. A frame that carries the
// same sequence number as the frame before it is not carried out again: the printer sends its previous
// answer once more, so a resend after a lost answer is safe. Without paper every printing command is
// refused with the paper-out bit; faults() refuses chosen commands with a chosen bit and keeps the printer
// busy (SYN bytes 30 ms apart instead of the answer). Runs on a thread of its own from construction until
// destruction (or stop()).
class FP3530Sim {
public:
    using Status = std::array<std::uint8_t, 6>;

    FP3530Sim();
    ~FP3530Sim();
    FP3530Sim(const FP3530Sim&) = delete;
    FP3530Sim& operator=(const FP3530Sim&) = delete;

    // While the simulator runs its thread reads the pty: unplug it with hangUp() below.
    PtyPeer& pty() { return m_pty; }
    const std::string& path() const { return m_pty.slavePath(); }
    SimFaults& faults() { return m_faults; }

    // Any status bit, kept until changed (paper-out, memory-full and receipt-open come on their own).
    void setStatusBit(int byte, int bit, bool on);
    // The next answer is preceded by `count` SYN bytes, one every 30 ms, as the printer sends while busy.
    void setBusyBytes(int count);
    // Whether an open receipt may still be annulled (and it has no payment yet); on by default.
    void setCanVoid(bool canVoid);
    // Each byte received and sent takes its wire time at the speed the program set on its port.
    void setLinePacing(bool on);
    // Called on the simulator's thread with each receipt as it closes.
    void setOnReceiptClosed(std::function<void(const FP3530SimReceipt&)> callback);

    // The status the next answer carries (without this command's own errors).
    Status status() const;
    long documentCounter() const;
    std::vector<FP3530SimReceipt> receipts() const;
    std::optional<FP3530SimReceipt> openReceipt() const;
    // Every whole frame that came in, as it came (refused and repeated ones too).
    std::vector<std::string> frames() const;
    // The command codes it carried out, in order.
    std::vector<std::uint8_t> commands() const;
    int duplicatesPrinted() const;
    // Bytes that crossed the line both ways since the printer was plugged in.
    std::size_t bytesExchanged() const { return m_bytesExchanged; }
    int linesFed() const;
    common::Decimal cashInDrawer() const;

    // Stops the thread; the line stays up, nothing answers.
    void stop();
    // The printer is unplugged: the program's port sees a hang-up.
    void hangUp();

private:
    void run();
    // The frame at the start of the input when one came whole; bytes before a preamble are dropped.
    std::optional<std::string> takeFrame();
    void handle(const std::string& frame);
    // Carries out one command and builds its answer frame.
    std::string execute(std::uint8_t sequence, std::uint8_t command, std::string_view printerData);
    void send(std::string_view bytes);
    void pace(std::size_t bytes);
    Status statusLocked() const;
    void closeReceiptLocked();

    PtyPeer m_pty;
    SimFaults m_faults;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_busyBytes{0};
    std::atomic<bool> m_linePacing{false};
    std::atomic<std::size_t> m_bytesExchanged{0};
    std::string m_input;

    mutable std::mutex m_mutex;
    Status m_statusBits{};
    bool m_canVoid = true;
    long m_documentCounter = 0;
    std::optional<FP3530SimReceipt> m_open;
    std::vector<FP3530SimReceipt> m_receipts;
    std::vector<std::string> m_frames;
    std::vector<std::uint8_t> m_commands;
    int m_duplicates = 0;
    int m_linesFed = 0;
    common::Decimal m_cash;
    std::optional<std::uint8_t> m_lastSequence;
    std::string m_lastAnswer;
    std::function<void(const FP3530SimReceipt&)> m_onReceiptClosed;
    std::vector<FP3530SimReceipt> m_justClosed; // handed to the callback outside the lock

    std::thread m_thread;
};

} // namespace velmora::devices::sim
