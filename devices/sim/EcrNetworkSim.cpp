/*
 * Simulates the registers' side of a polled line. A thread watches for the computer's address
 * bytes; when a configured register is addressed, it sends that register's next query as a frame.
 * It then follows the exchange through ACK or NAK and, for article queries, the answer frame, and
 * records the outcome. take is a state machine over m_phase (Quiet, AwaitAck, AwaitAnswer),
 * m_deadline ends any step that stalls, and finish records the exchange and returns to Quiet.
 * inject lets a test put raw bytes on the line between exchanges. Records and the callback are
 * guarded by m_mutex.
 */
#include "devices/sim/EcrNetworkSim.h"

#include "common/Text.h"

namespace velmora::devices::sim {

using namespace std::chrono_literals;
namespace dt = datecs;

namespace {

// The time allowed for the ACK or NAK and, for article queries, again for the answer frame.
constexpr auto ResponseLimit = 1s;
// Caps m_addressed; m_addressCount keeps counting past the cap.
constexpr std::size_t AddressLogLimit = 1000;

// The kind field, which codeQuery and barcodeQuery set to 1 and 7; only these queries wait for an
// answer frame.
bool isArticleQuery(const std::string& message) {
    const std::string code = dt::field(dt::messageFields(message), 3);
    return code == "1" || code == "7";
}

const char* outcomeText(EcrNetworkSim::Outcome outcome) {
    switch (outcome) {
    case EcrNetworkSim::Outcome::Answered:
        return "answer";
    case EcrNetworkSim::Outcome::Refused:
        return "refused";
    case EcrNetworkSim::Outcome::Taken:
        return "taken";
    case EcrNetworkSim::Outcome::Rejected:
        return "frame rejected";
    case EcrNetworkSim::Outcome::NoResponse:
        return "no response";
    case EcrNetworkSim::Outcome::BadAnswer:
        return "answer with a bad CRC";
    }
    return "";
}

} // namespace

// m_thread is built last, so the per-register cursors and times exist when run starts.
EcrNetworkSim::EcrNetworkSim(std::vector<Register> registers)
    : m_registers(std::move(registers)), m_nextQuery(m_registers.size(), 0), m_lastQuery(m_registers.size()),
      m_thread([this] { run(); }) {}

EcrNetworkSim::~EcrNetworkSim() {
    m_stop = true;
    m_thread.join();
}

void EcrNetworkSim::onExchange(std::function<void(const Exchange&)> callback) {
    std::lock_guard lock(m_mutex);
    m_onExchange = std::move(callback);
}

std::vector<EcrNetworkSim::Exchange> EcrNetworkSim::exchanges() const {
    std::lock_guard lock(m_mutex);
    return m_exchanges;
}

std::vector<int> EcrNetworkSim::addressed() const {
    std::lock_guard lock(m_mutex);
    return m_addressed;
}

// codeQuery on register "1001" number 1 with code 12 and quantity "2.000" gives
// "1001;01;1;12;;2.000;".
std::string EcrNetworkSim::codeQuery(const Register& r, int code, const std::string& quantity) {
    return common::formatText("%s;%02d;1;%d;;%s;", r.cashId, r.number, code, quantity);
}

std::string EcrNetworkSim::barcodeQuery(const Register& r, const std::string& barcode,
                                        const std::string& quantity) {
    return common::formatText("%s;%02d;7;%s;;%s;", r.cashId, r.number, barcode, quantity);
}

// The receipt number is zero-padded to six digits: 7 becomes "000007".
std::string EcrNetworkSim::endOfReceipt(const Register& r, int receipt, int op, const std::string& total,
                                        const std::string& paid, const std::string& change) {
    return common::formatText("%s;%02d;3;0;%d;;;;%06d;;%s;%s;%s;;;;;;;;", r.cashId, r.number, op, receipt,
                              total, paid, change);
}

std::string EcrNetworkSim::operation(const Register& r, const std::string& total,
                                     const std::string& percent) {
    return common::formatText("%s;%02d;2;;%s;%s;", r.cashId, r.number, total, percent);
}

// Two answering registers, one silent register and one whose frames fail their CRC; the bar's
// queries include code 999.
std::vector<EcrNetworkSim::Register> EcrNetworkSim::demoRegisters() {
    Register bar{"1001", 1, Behaviour::Answering, {}};
    bar.queries = {codeQuery(bar, 1), codeQuery(bar, 12, "2.000"), codeQuery(bar, 999),
                   barcodeQuery(bar, "5449000000996"), endOfReceipt(bar, 1, 1, "15.90", "20.00", "4.10")};
    Register terrace{"1002", 2, Behaviour::Answering, {}};
    terrace.queries = {codeQuery(terrace, 63), codeQuery(terrace, 26),
                       endOfReceipt(terrace, 7, 2, "3.00", "3.00", "0.00"),
                       operation(terrace, "118.40", "10")};
    Register silent{"1003", 3, Behaviour::Silent, {}};
    Register noisy{"1004", 4, Behaviour::BadCrc, {}};
    noisy.queries = {codeQuery(noisy, 1), endOfReceipt(noisy, 3, 1, "6.90", "6.90", "0.00")};
    return {bar, terrace, silent, noisy};
}

std::string EcrNetworkSim::describe(const Exchange& e) {
    std::string text = common::formatText("register %s (%02d) asked %s -> %s", e.cashId, e.number, e.query,
                                          outcomeText(e.outcome));
    if (e.outcome == Outcome::Answered) text += " " + e.answer;
    return text;
}

// Queues the bytes and waits up to 10 s for run to send them. Each call takes a ticket; run sends
// everything queued at once and sets m_noiseSent to m_noiseQueued, so every waiting caller wakes.
// The result is false when the line is hung up, on time-out, or when the simulator stops.
bool EcrNetworkSim::inject(const std::string& bytes) {
    std::unique_lock lock(m_mutex);
    if (m_pty.hungUp()) return false;
    m_noise += bytes;
    const int mine = ++m_noiseQueued;
    return m_injected.wait_for(lock, 10s, [&] { return m_noiseSent >= mine || m_stop; }) && !m_stop;
}

// Queued noise goes out only in Quiet, so it never lands inside an exchange. The notify after the
// loop wakes waiting inject calls so they return false.
void EcrNetworkSim::run() {
    while (!m_stop) {
        for (const char c : m_pty.receive(20ms))
            take(static_cast<std::uint8_t>(c));
        if (m_phase != Phase::Quiet && std::chrono::steady_clock::now() > m_deadline)
            finish(Outcome::NoResponse);
        if (m_phase == Phase::Quiet) {
            std::lock_guard lock(m_mutex);
            if (m_noiseSent < m_noiseQueued) {
                m_pty.send(m_noise);
                m_noise.clear();
                m_noiseSent = m_noiseQueued;
                m_injected.notify_all();
            }
        }
    }
    std::lock_guard lock(m_mutex);
    m_injected.notify_all();
}

// While an answer is awaited, bytes go to the reader once a frame starts. A good CRC gets ACK and
// ends as Answered; a bad CRC gets NAK and ends as BadAnswer; a pending frame keeps waiting.
void EcrNetworkSim::take(std::uint8_t byte) {
    if (m_phase == Phase::AwaitAnswer && (m_reader.inFrame() || byte == dt::FrameStart)) {
        const auto result = m_reader.feed(byte);
        if (result == dt::FrameReader::Result::Good) {
            m_pty.send(std::string(1, dt::Ack));
            finish(Outcome::Answered, dt::fromRegisterText(m_reader.message()));
        } else if (result == dt::FrameReader::Result::BadCrc) {
            m_pty.send(std::string(1, dt::Nak));
            finish(Outcome::BadAnswer);
        }
        return;
    }
    // An ACK to an article query starts a fresh one-second wait for the answer; an ACK to any
    // other query ends the exchange as Taken.
    if (m_phase == Phase::AwaitAck && (byte == dt::Ack || byte == dt::Nak)) {
        if (byte == dt::Nak)
            finish(Outcome::Rejected);
        else if (isArticleQuery(m_current.query))
            m_phase = Phase::AwaitAnswer, m_deadline = std::chrono::steady_clock::now() + ResponseLimit;
        else
            finish(Outcome::Taken);
        return;
    }
    // A Hold byte outside a frame, while an answer is awaited, means the computer refused the
    // query.
    if (m_phase == Phase::AwaitAnswer && byte == dt::Hold) {
        finish(Outcome::Refused);
        return;
    }
    if (byte == 0xFF) ++m_idleBytes;
    // The address: 0x11 0x11 and two digits.
    if (byte == dt::AddressPrefix) {
        ++m_prefixBytes;
        m_addressDigits.clear();
        return;
    }
    // After at least two prefix bytes, two digits name the register: AddressPrefix, AddressPrefix,
    // '0', '4' addresses register 4. Any other byte resets the prefix count, and completing an
    // address resets it too.
    if (m_prefixBytes >= 2 && byte >= '0' && byte <= '9') {
        m_addressDigits += static_cast<char>(byte);
        if (m_addressDigits.size() < 2) return;
        addressedRegister(std::stoi(m_addressDigits));
    }
    m_prefixBytes = 0;
}

// Every address is counted, but only Quiet can start an exchange. The first matching register that
// is not silent and has queries is used; if its last query is younger than m_queryInterval,
// nothing is sent. Queries go round in turn: with two queries, the cursor runs 0, 1, 0.
void EcrNetworkSim::addressedRegister(int number) {
    ++m_addressCount;
    {
        std::lock_guard lock(m_mutex);
        if (m_addressed.size() < AddressLogLimit) m_addressed.push_back(number);
    }
    if (m_phase != Phase::Quiet) return;
    for (std::size_t i = 0; i < m_registers.size(); ++i) {
        const Register& r = m_registers[i];
        if (r.number != number || r.behaviour == Behaviour::Silent || r.queries.empty()) continue;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastQuery[i] < m_queryInterval.load()) return;
        m_lastQuery[i] = now;
        const std::string query = r.queries[m_nextQuery[i]];
        m_nextQuery[i] = (m_nextQuery[i] + 1) % r.queries.size();
        std::string frame = dt::registerFrame(dt::toRegisterText(query));
        // Changing the last CRC byte makes the computer see a bad CRC.
        if (r.behaviour == Behaviour::BadCrc) frame.back() = static_cast<char>(frame.back() ^ 0x5A);
        m_current = Exchange{r.cashId, r.number, query, Outcome::NoResponse, {}};
        m_phase = Phase::AwaitAck;
        m_deadline = std::chrono::steady_clock::now() + ResponseLimit;
        // The reader is reset so bytes from an earlier frame cannot run into the answer.
        m_reader.reset();
        m_pty.send(frame);
        return;
    }
}

// Records the exchange and returns to Quiet before the callback runs, outside m_mutex.
void EcrNetworkSim::finish(Outcome outcome, const std::string& answer) {
    m_current.outcome = outcome;
    m_current.answer = answer;
    m_phase = Phase::Quiet;
    std::function<void(const Exchange&)> callback;
    {
        std::lock_guard lock(m_mutex);
        m_exchanges.push_back(m_current);
        callback = m_onExchange;
    }
    if (callback) callback(m_current);
}

} // namespace velmora::devices::sim
