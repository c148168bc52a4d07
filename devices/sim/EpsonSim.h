#pragma once

#include "common/Decimal.h"
#include "devices/sim/PtyPeer.h"
#include "devices/sim/SimFaults.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmora::devices::sim {

// An Epson fiscal printer on a new pseudo-terminal, answering on a thread of its own from construction to
// destruction.
//
// Frames: 0xAA 0x55, session byte, sequence, command, data length n, n data bytes, check byte; the bytes
// from the session byte to the check byte add up to 0 modulo 256. A request whose sum is not 0 is refused:
// nothing is done and nothing is answered. An answer has the same layout: the printer's session byte
// (0x01 while a fiscal receipt is open, else 0x00), the request's sequence, the command code (0x71 for
// "busy" to a poll), the data, a correct check byte.
//
// Commands understood: 0x2D open, 0x2E sale (38 bytes) or total (0x09 0x00), 0x2F close, 0x31 duplicate,
// 0x33 day report (0xFF 0xFF or 0x00 0x00) -- the printing commands --, 0x2C status, 0x3D date and time
// (6 bytes: day, month, year, hour, minute, second), 0x1A operator name (asked without data, set with 20
// bytes), 0x70 poll. Anything else is not answered.
//
// Status (0x2C) answers two bytes: byte 0 is 0x01 when the paper is out, byte 1 is 0x01 when the fiscal
// memory is full; both 0 when all is well. While either is set, the printing commands are refused.
//
// After each printing command the printer is busy for busyPolls() polls (0x70 answered with 0x71), then
// ready again; a command that comes while it is busy is not answered.
//
// Faults (the protocol has no NAK): `naks` N leaves the next N commands undone and unanswered,
// `lostAnswers` N carries the next N commands out without answering; busy polls are answered all the
// same. `silent` answers nothing at all. `busy` answers every poll "busy" and no command until it is
// switched off; `busyAfter` turns it on once that command is carried out (and answered); a refused
// command is not answered. A command the printer refuses (paper out, fiscal memory full, a
// sale with no receipt open, ...) is not answered either.
class EpsonSim {
public:
    struct Line {
        std::string name; // UTF-8
        common::Decimal quantity;
        common::Decimal price;
        common::Decimal amount; // quantity × price, rounded to cents
    };
    struct Receipt {
        int number = 0;
        std::vector<Line> lines;
        std::optional<common::Decimal> total; // set by the total command
        bool closed = false;
    };

    EpsonSim();
    ~EpsonSim();
    EpsonSim(const EpsonSim&) = delete;
    EpsonSim& operator=(const EpsonSim&) = delete;

    const std::string& path() const { return m_pty.slavePath(); }
    SimFaults& faults() { return m_faults; }
    // The device goes away (the program's port sees a hang-up); returns once it has.
    void hangUp();

    // Polls answered "busy" after each printing command; 1 unless set.
    int busyPolls() const { return m_busyPolls; }
    void setBusyPolls(int polls) { m_busyPolls = polls; }
    // The next answer to `command` stops after `bytes` bytes.
    void cutNextAnswer(std::uint8_t command, std::size_t bytes);
    // The next answer to `command` carries a wrong check byte.
    void spoilCheckOfNextAnswer(std::uint8_t command);
    // Called on the printer's thread whenever a receipt is closed.
    void onReceiptClosed(std::function<void(const Receipt&)> callback);

    // Every request that came whole, in order, as it came (those refused for their check byte too).
    std::vector<std::string> requests() const;
    // Requests refused for a wrong check byte.
    int refusedRequests() const;
    // Every receipt opened, the last one possibly still open.
    std::vector<Receipt> receipts() const;
    std::string operatorName() const;

    // The receipt as it comes out of the printer.
    static std::string render(const Receipt& receipt);

private:
    struct AnswerFault {
        std::uint8_t command;
        std::optional<std::size_t> cutAfter; // else the check byte is spoilt
    };

    void run();
    // Takes whole frames off the front of m_input; drops bytes before a frame start.
    void handleInput();
    void handleFrame(const std::string& frame);
    // Carries the command out; the answer's command byte and data, or nothing when it is refused.
    struct Reply {
        std::uint8_t command;
        std::string data;
    };
    std::optional<Reply> carryOut(std::uint8_t command, std::string_view data);
    std::optional<Reply> sell(std::string_view data);
    bool cannotPrint() const { return m_faults.paperOut || m_faults.memoryFull; }
    Receipt* openReceipt();

    PtyPeer m_pty;
    SimFaults m_faults;
    std::atomic<int> m_busyPolls{1};

    mutable std::mutex m_mutex; // guards everything below that the test thread reads
    std::condition_variable m_hungUp;
    bool m_hangUpRequested = false;
    std::vector<std::string> m_requests;
    int m_refused = 0;
    std::vector<Receipt> m_receipts;
    std::optional<AnswerFault> m_answerFault;
    std::function<void(const Receipt&)> m_onClosed;
    std::string m_operatorName = "ОПЕРАТОР 1";

    // Only the printer's thread touches these.
    std::string m_input;
    std::chrono::steady_clock::time_point m_lastInput;
    int m_busyLeft = 0;

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace velmora::devices::sim
