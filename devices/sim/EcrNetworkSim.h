#pragma once

#include "devices/DatecsFrame.h"
#include "devices/sim/PtyPeer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::devices::sim {

// Datecs 500-series cash registers sharing one serial line to the computer's server, on a new
// pseudo-terminal, each answering on the line's thread from construction to destruction.
//
// The server polls: idle bytes 0xFF, and 0x11 0x11 with a register's number in two digits before every
// 17th. A register that is addressed and has something to ask sends its next query as a frame (0x0A,
// message, 0x0D, CRC high, CRC low) and waits up to a second: for 0x06 (taken) or 0x15 (its CRC was
// refused); for an article query (code "1" or "7") then for the answer frame, which it acknowledges with
// 0x06 (0x15 when the answer's CRC is wrong), or for 0x13 (the server refused the query). Each register
// asks its queries in turn, over and over.
//
// A Silent register never says anything; a BadCrc register sends its queries with a spoilt CRC.
class EcrNetworkSim {
public:
    enum class Behaviour { Answering, Silent, BadCrc };
    struct Register {
        std::string cashId;
        int number = 0;
        Behaviour behaviour = Behaviour::Answering;
        std::vector<std::string> queries; // whole messages, UTF-8
    };
    enum class Outcome { Answered, Refused, Taken, Rejected, NoResponse, BadAnswer };
    struct Exchange {
        std::string cashId;
        int number = 0;
        std::string query; // UTF-8
        Outcome outcome = Outcome::NoResponse;
        std::string answer; // UTF-8, for Answered
    };

    explicit EcrNetworkSim(std::vector<Register> registers);
    ~EcrNetworkSim();
    EcrNetworkSim(const EcrNetworkSim&) = delete;
    EcrNetworkSim& operator=(const EcrNetworkSim&) = delete;

    const std::string& path() const { return m_pty.slavePath(); }
    // The least time between two queries of one register (none unless set).
    void setQueryInterval(std::chrono::milliseconds interval) { m_queryInterval = interval; }
    // Called on the line's thread after each exchange.
    void onExchange(std::function<void(const Exchange&)> callback);
    std::vector<Exchange> exchanges() const;
    // The register numbers the server addressed, in order (the first 1000).
    std::vector<int> addressed() const;
    // How many addresses the server sent so far, all of them.
    int addressCount() const { return m_addressCount; }
    // Line noise, or a frame cut short: the bytes go out on the line's thread as they are, between two
    // exchanges. Returns once they are sent (false when the line is gone).
    bool inject(const std::string& bytes);
    int idleBytes() const { return m_idleBytes; }

    // Query messages as a register sends them.
    static std::string codeQuery(const Register& r, int code, const std::string& quantity = {});
    static std::string barcodeQuery(const Register& r, const std::string& barcode,
                                    const std::string& quantity = {});
    // End of receipt: receipt number, operator, total, paid, change (fields 4, 5, 10, 11, 12).
    static std::string endOfReceipt(const Register& r, int receipt, int op, const std::string& total,
                                    const std::string& paid, const std::string& change);
    static std::string operation(const Register& r, const std::string& total, const std::string& percent);
    // The line of registers velmora-devsim ecr-network runs: two that ask (codes of the demo menu, one code
    // that is not on it, a barcode, ended receipts, an operation report), one silent, one with bad CRCs.
    static std::vector<Register> demoRegisters();
    // "1001 (02) asked 1;12;;1.000 -> answer 0;ТАРАТОР;3.90;…" and the like.
    static std::string describe(const Exchange& exchange);

private:
    enum class Phase { Quiet, AwaitAck, AwaitAnswer };

    void run();
    void take(std::uint8_t byte);
    void addressedRegister(int number);
    void finish(Outcome outcome, const std::string& answer = {});

    PtyPeer m_pty;
    std::vector<Register> m_registers;
    std::vector<std::size_t> m_nextQuery;
    std::vector<std::chrono::steady_clock::time_point> m_lastQuery;
    std::atomic<std::chrono::milliseconds> m_queryInterval{std::chrono::milliseconds(0)};
    std::atomic<int> m_idleBytes{0};
    std::atomic<int> m_addressCount{0};

    mutable std::mutex m_mutex;
    std::vector<Exchange> m_exchanges;
    std::vector<int> m_addressed;
    std::function<void(const Exchange&)> m_onExchange;
    std::condition_variable m_injected;
    std::string m_noise;   // waiting to go out
    int m_noiseSent = 0;   // bursts sent so far
    int m_noiseQueued = 0; // bursts handed in so far

    // The line's thread only.
    Phase m_phase = Phase::Quiet;
    Exchange m_current;
    std::chrono::steady_clock::time_point m_deadline;
    datecs::FrameReader m_reader;
    int m_prefixBytes = 0;
    std::string m_addressDigits;

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace velmora::devices::sim
