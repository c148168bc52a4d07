#pragma once

#include "common/Decimal.h"
#include "devices/DatecsFrame.h"
#include "devices/sim/PtyPeer.h"
#include "devices/sim/SimFaults.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmora::devices::sim {

// A Datecs 500-series register printing fiscal receipts for the computer, on a new pseudo-terminal,
// answering on a thread of its own from construction to destruction.
//
// From the computer it takes idle bytes (0xFF, the address 0x11 0x11 "01" among them), the receipt
// request 0xFF 0xFF 0x13 0x13 0x13 0xFF 0xFF 0x13 and CRC-protected message frames (0x0A, message, 0x0D,
// CRC high, CRC low). A frame whose CRC is wrong is rejected with 0x15 and not carried out; a good one is
// acknowledged with 0x06, carried out, and followed by the register's own message "1;1;5;" (ready) or
// "1;1;7;" (not ready: paper out, fiscal memory full, a line with no receipt open). The receipt request
// opens a receipt when none is open (and the register says it is ready); while one is open it closes a
// paid receipt or one of free text only, annuls one with sale lines and no payment (a receipt the
// computer gave up on) and opens the next, and only repeats the readiness for an empty one.
//
// Messages: "L;plu;name;price;quantity;1;1;tax group;0;0;" a sale line, "E;0;amount;;;;" a payment (the
// rest of the receipt when the amount is empty), "I;0|1;amount;;;;" cash in or out, "X;text;;;;;" a
// free text line.
//
// Faults: `naks` N rejects the next N frames with 0x15; `lostAnswers` N carries out the next N frames and
// sends no readiness; `silent` takes nothing and answers nothing; `paperOut` and `memoryFull` make it
// answer "not ready" and do nothing. notReadyNext(N): the next N readiness messages say "7".
// setPrintingTime: how long the register prints before it says whether it is ready (10 ms unless told).
// What the computer sends meanwhile is kept and taken after the answer; spokenWhilePrinting() counts the
// frame starts and request bytes among it: a computer that does not wait for the answer, whose bytes a
// real line loses when the driver clears its output for the register's turn.
class Datecs500Sim {
public:
    struct Line {
        std::string plu;
        std::string name; // UTF-8, as the register prints it (upper case)
        common::Decimal quantity;
        common::Decimal price;
        common::Decimal amount; // quantity × price, rounded to cents
        std::string taxGroup;
    };
    struct Receipt {
        int number = 0;
        std::vector<Line> lines;
        std::vector<std::optional<common::Decimal>> payments; // nothing: the rest paid
        std::vector<std::string> texts;
        bool closed = false;
        bool annulled = false; // given up unpaid: closed without being a sale
        common::Decimal total() const;
    };

    Datecs500Sim();
    ~Datecs500Sim();
    Datecs500Sim(const Datecs500Sim&) = delete;
    Datecs500Sim& operator=(const Datecs500Sim&) = delete;

    const std::string& path() const { return m_pty.slavePath(); }
    SimFaults& faults() { return m_faults; }
    void notReadyNext(int count) { m_notReady = count; }
    void setPrintingTime(std::chrono::milliseconds time) { m_printingTime = time; }
    // Called on the register's thread whenever a receipt closes.
    void onReceiptClosed(std::function<void(const Receipt&)> callback);

    // Every frame that came whole, as UTF-8 messages, in order (those with a wrong CRC too).
    std::vector<std::string> messages() const;
    int rejectedFrames() const;
    // Idle bytes and address sequences seen since construction.
    int idleBytes() const { return m_idleBytes; }
    int addresses() const { return m_addresses; }
    int spokenWhilePrinting() const { return m_spokenWhilePrinting; }
    std::vector<Receipt> receipts() const;
    // Cash in (positive) and out (negative) amounts, in order.
    std::vector<common::Decimal> cashMoves() const;

    static std::string render(const Receipt& receipt);

private:
    void run();
    void take(std::uint8_t byte);
    void frame(const std::string& message, bool crcGood);
    void receiptRequest();
    // Carries the message out; false when the register cannot (it then says it is not ready).
    bool carryOut(const std::vector<std::string>& fields);
    void announce(bool ready);

    PtyPeer m_pty;
    SimFaults m_faults;
    std::atomic<int> m_notReady{0};
    std::atomic<std::chrono::milliseconds> m_printingTime{std::chrono::milliseconds(10)};
    std::atomic<int> m_idleBytes{0};
    std::atomic<int> m_addresses{0};
    std::atomic<int> m_spokenWhilePrinting{0};

    mutable std::mutex m_mutex; // guards what the test thread reads
    std::vector<std::string> m_messages;
    int m_rejected = 0;
    std::vector<Receipt> m_receipts;
    std::vector<common::Decimal> m_cash;
    std::function<void(const Receipt&)> m_onClosed;

    // Only the register's thread touches these.
    std::string m_input; // read from the line, not yet taken
    datecs::FrameReader m_reader;
    int m_holdBytes = 0;    // 0x13 in a row outside a frame
    int m_addressBytes = 0; // 0x11 in a row
    int m_nextNumber = 1;

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace velmora::devices::sim
