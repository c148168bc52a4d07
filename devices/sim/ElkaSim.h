#pragma once

#include "common/Decimal.h"
#include "devices/sim/PtyPeer.h"
#include "devices/sim/SimFaults.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmora::devices::sim {

// An Elka cash register on a new pseudo-terminal, answering its framed protocol: 0xAA 0x55, sequence,
// command, n, n data bytes, check byte (0 minus the sum of sequence, command, n and data). A frame with a
// wrong check byte is dropped without an answer, and so is a frame begun but not finished within 100 ms.
// Every answer carries the next sequence number (1, 2, ...).
//
// Commands and their answers:
// - 0x2C status. Data, 10 bytes: 0..3 the open receipt's total in hundredths, most significant first
//   (0 when no receipt is open); 4 the state bits StatusPaperOut, StatusMemoryFull; 5 is 1 once a typed
//   quantity was taken (after `readyAfterPolls` status answers that still show 0); 6..7 the number of the
//   last receipt opened; 8 zero; 9 is 1 while a receipt is open.
// - 0x50 open a receipt; 0x46 program an article (36 bytes; this register keeps article 1 only);
//   0x2D key codes (data: k, then k codes). Their answer is two bytes: 0xFF 0xFF when done, otherwise
//   0x00 and one of the Refusal codes.
// Keys: 0x1C starts a quantity, digits and 0x1E (the decimal point) build it, 0x1A takes it; digits
// outside a quantity type an article number, which 0x0F sells at the quantity taken (1 when none);
// 0x20 pays the receipt in cash and closes it.
class ElkaSim {
public:
    enum StatusBits : std::uint8_t { StatusPaperOut = 0x01, StatusMemoryFull = 0x02 };
    enum Refusal : std::uint8_t {
        NoOpenReceipt = 0x01,
        NoPaper = 0x02,
        FiscalMemoryFull = 0x03,
        UnknownArticle = 0x04,
        BadInput =
            0x05, // unknown key or command, a quantity that is not a number, article data of a wrong size
        ReceiptAlreadyOpen = 0x06,
    };

    struct Line {
        std::string name; // UTF-8, without the blanks that pad the article name
        common::Decimal quantity;
        common::Decimal price;
        common::Decimal amount; // quantity × price rounded half away from zero to hundredths
    };
    struct Receipt {
        int number = 0;
        std::vector<Line> lines;
        common::Decimal total;
        common::Decimal paidInCash; // the payment key pays the whole total in cash
        bool closed = false;
    };
    // A request as the register took it (frames with a good check byte only).
    struct Request {
        std::uint8_t sequence = 0;
        std::uint8_t command = 0;
        std::string data;
    };

    // Starts answering at once; `onReceiptClosed` runs on the simulator's thread as each receipt closes.
    explicit ElkaSim(std::function<void(const Receipt&)> onReceiptClosed = {});
    ~ElkaSim();
    ElkaSim(const ElkaSim&) = delete;
    ElkaSim& operator=(const ElkaSim&) = delete;

    const std::string& path() const { return m_pty.slavePath(); }
    SimFaults& faults() { return m_faults; }
    // Status answers that show "quantity not taken yet" after each quantity; a negative number: forever.
    void setReadyAfterPolls(int polls) { m_readyAfterPolls = polls; }
    // The register is unplugged: it stops answering and the line hangs up.
    void hangUp();
    // Sends raw bytes to the program, as a faulty line would.
    bool sendRaw(std::string_view bytes);

    std::vector<Receipt> receipts() const;
    std::vector<Request> requests() const;
    // The receipts as the register printed them, one text each.
    std::vector<std::string> renders() const;

private:
    void run();
    // Takes the complete frames out of m_input; drops bad ones.
    void takeFrames();
    // The answer's data for one request.
    std::string carryOut(const Request& request);
    std::string status();
    std::string openReceipt();
    std::string programArticle(std::string_view data);
    std::string pressKeys(std::string_view keys);
    std::string pressKey(char key);
    std::string sellArticle();
    std::string pay();
    std::optional<Refusal> refusalToSell() const;
    void answer(std::uint8_t command, std::string_view data);

    PtyPeer m_pty;
    SimFaults m_faults;
    std::atomic<int> m_readyAfterPolls{0};
    std::function<void(const Receipt&)> m_onReceiptClosed;

    mutable std::mutex m_mutex; // guards everything below
    std::string m_input;        // bytes of a frame not yet complete
    std::uint8_t m_sequence = 0;
    std::vector<Request> m_requests;
    std::vector<Receipt> m_receipts; // the last one is the open receipt, if any
    bool m_receiptOpen = false;
    std::string m_articleName;
    std::optional<std::uint32_t> m_articlePrice; // hundredths; nothing until article 1 is programmed
    std::optional<std::string> m_quantityTyped;  // between 0x1C and 0x1A
    std::optional<common::Decimal> m_quantity;   // taken by 0x1A, used by the next sale
    int m_statusPollsSinceQuantity = 0;
    std::string m_articleNumberTyped;

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One receipt as the register prints it: header, the lines (name, then quantity x price and amount),
// total and cash, and the fiscal footer; an unfinished receipt ends with a note saying so.
std::string renderElkaReceipt(const ElkaSim::Receipt& receipt);

} // namespace velmora::devices::sim
