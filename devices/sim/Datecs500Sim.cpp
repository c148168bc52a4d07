/*
 * Simulates a Datecs 500-series register on a pseudo-terminal. A thread started by the constructor
 * reads bytes, carries out sale lines, payments, texts and cash moves, and answers with ACK or NAK
 * and a readiness frame. run passes each byte to take. take hands completed frames to frame, which
 * applies the faults, calls carryOut and then announce; a run of Hold bytes outside a frame calls
 * receiptRequest instead. What tests read lives under m_mutex, while parsing state belongs to the
 * thread alone. The destructor sets m_stop and joins.
 */
#include "devices/sim/Datecs500Sim.h"

#include "common/Text.h"

#include <algorithm>

namespace velmora::devices::sim {

using common::Decimal;
using namespace std::chrono_literals;
namespace dt = datecs;

namespace {

constexpr int ReceiptWidth = 32;

// Pads by UTF-8 character count up to ReceiptWidth: "ОБЩО" (4) and "15.90" (5) get 23 blanks. When
// the two already fill 32 or more, one blank separates them and the line runs longer.
std::string leftRight(const std::string& left, const std::string& right) {
    const auto used = common::utf8Length(left) + common::utf8Length(right);
    const std::size_t blanks = used < ReceiptWidth ? ReceiptWidth - used : 1;
    return left + std::string(blanks, ' ') + right + '\n';
}

// An empty field gives nullopt, which a payment keeps as "the rest paid".
std::optional<Decimal> amountOf(const std::string& text) {
    return text.empty() ? std::nullopt : Decimal::parse(text);
}

} // namespace

// Sums the line amounts, each already rounded to cents, so the total matches the printed lines.
Decimal Datecs500Sim::Receipt::total() const {
    Decimal sum;
    for (const Line& line : lines)
        sum = sum + line.amount;
    return sum;
}

// m_thread is the last member, so everything run touches is built before the thread starts.
Datecs500Sim::Datecs500Sim() : m_thread([this] { run(); }) {}

Datecs500Sim::~Datecs500Sim() {
    m_stop = true;
    m_thread.join();
}

void Datecs500Sim::onReceiptClosed(std::function<void(const Receipt&)> callback) {
    std::lock_guard lock(m_mutex);
    m_onClosed = std::move(callback);
}

std::vector<std::string> Datecs500Sim::messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

int Datecs500Sim::rejectedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_rejected;
}

std::vector<Datecs500Sim::Receipt> Datecs500Sim::receipts() const {
    std::lock_guard lock(m_mutex);
    return m_receipts;
}

std::vector<Decimal> Datecs500Sim::cashMoves() const {
    std::lock_guard lock(m_mutex);
    return m_cash;
}

// The loop uses an index and re-reads the size on each pass, because announce may append to
// m_input during take. Clearing afterwards loses nothing, since the appended bytes were taken in
// the same loop.
void Datecs500Sim::run() {
    while (!m_stop) {
        m_input += m_pty.receive(20ms);
        // Taking a byte may add to the input (what comes while the register prints).
        for (std::size_t i = 0; i < m_input.size(); ++i)
            take(static_cast<std::uint8_t>(m_input[i]));
        m_input.clear();
    }
}

// Outside a frame, runs of Hold and AddressPrefix bytes are counted. The third Hold byte in a row
// asks for a receipt, and a fourth adds none. The second AddressPrefix in a row counts one
// address, and a third does not count another.
void Datecs500Sim::take(std::uint8_t byte) {
    if (m_reader.inFrame()) {
        const auto result = m_reader.feed(byte);
        if (result != dt::FrameReader::Result::Pending)
            frame(dt::fromRegisterText(m_reader.message()), result == dt::FrameReader::Result::Good);
        return;
    }
    // Bytes outside a frame are fed too, so the reader notices when a frame starts.
    m_reader.feed(byte);
    m_holdBytes = byte == dt::Hold ? m_holdBytes + 1 : 0;
    m_addressBytes = byte == dt::AddressPrefix ? m_addressBytes + 1 : 0;
    if (byte == 0xFF) ++m_idleBytes;
    if (m_addressBytes == 2) ++m_addresses;
    if (m_holdBytes == 3) receiptRequest();
}

// Every complete frame is recorded before any fault applies. After that, silent answers nothing,
// and a bad CRC or a pending naks fault gets NAK. Otherwise the frame gets ACK and is carried out;
// lostAnswers only withholds the readiness message.
void Datecs500Sim::frame(const std::string& message, bool crcGood) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
        if (!crcGood) ++m_rejected;
    }
    if (m_faults.silent) return;
    if (!crcGood) {
        m_pty.send(std::string(1, dt::Nak));
        return;
    }
    if (m_faults.naks > 0) {
        --m_faults.naks;
        m_pty.send(std::string(1, dt::Nak));
        return;
    }
    m_pty.send(std::string(1, dt::Ack));
    const bool done = carryOut(dt::messageFields(message));
    if (m_faults.lostAnswers > 0) {
        --m_faults.lostAnswers;
        return;
    }
    announce(done);
}

// Paper out or full memory refuse before anything is recorded. Cash moves need no open receipt,
// but lines, payments and texts need one. A field 2 of "1" means cash out: "I;1;5.00;;;;" records
// -5.00.
bool Datecs500Sim::carryOut(const std::vector<std::string>& fields) {
    if (m_faults.paperOut || m_faults.memoryFull) return false;
    std::lock_guard lock(m_mutex);
    const std::string kind = dt::field(fields, 1);
    if (kind == "I") {
        const auto amount = amountOf(dt::field(fields, 3));
        if (!amount) return false;
        m_cash.push_back(dt::field(fields, 2) == "1" ? Decimal() - *amount : *amount);
        return true;
    }
    Receipt* open = m_receipts.empty() || m_receipts.back().closed ? nullptr : &m_receipts.back();
    if (!open) return false;
    if (kind == "L") {
        const auto price = amountOf(dt::field(fields, 4));
        const auto quantity = amountOf(dt::field(fields, 5));
        if (!price || !quantity) return false;
        // A line of 1.500 × 2.40 gets an amount of 3.60.
        open->lines.push_back({dt::field(fields, 2), dt::field(fields, 3), *quantity, *price,
                               (*quantity * *price).rounded(2), dt::field(fields, 8)});
        return true;
    }
    if (kind == "E") {
        open->payments.push_back(amountOf(dt::field(fields, 3)));
        return true;
    }
    if (kind == "X") {
        open->texts.push_back(dt::field(fields, 2));
        return true;
    }
    return false;
}

// With no open receipt, a new one opens and readiness is sent. An open empty receipt stays open
// and readiness is repeated. An open receipt with content closes; if it has lines and no payment,
// it is annulled, the next one opens and readiness is sent. A paid close sends no readiness. The
// callback runs on a copy, outside m_mutex.
void Datecs500Sim::receiptRequest() {
    if (m_faults.silent) return;
    std::function<void(const Receipt&)> onClosed;
    Receipt ended;
    {
        std::lock_guard lock(m_mutex);
        Receipt* open = m_receipts.empty() || m_receipts.back().closed ? nullptr : &m_receipts.back();
        const bool empty = open && open->lines.empty() && open->payments.empty() && open->texts.empty();
        if (open && !empty) {
            open->annulled = !open->lines.empty() && open->payments.empty();
            open->closed = true;
            ended = *open;
            onClosed = m_onClosed;
        }
        if (!open || ended.annulled) m_receipts.push_back(Receipt{m_nextNumber++, {}, {}, {}, false, false});
    }
    if (ended.closed && onClosed) onClosed(ended);
    if (!ended.closed || ended.annulled) announce(!m_faults.paperOut && !m_faults.memoryFull);
}

void Datecs500Sim::announce(bool ready) {
    // notReadyNext turns the next N readiness messages into "not ready", whatever the register's
    // state.
    if (m_notReady > 0) {
        --m_notReady;
        ready = false;
    }
    // Printing: what comes meanwhile waits in the input buffer until the answer is out.
    const auto printed = std::chrono::steady_clock::now() + m_printingTime.load();
    // Bytes read during the wait go to m_input, and the frame starts and Hold bytes among them are
    // counted. The +1ms keeps the wait above zero when duration_cast truncates a remainder under a
    // millisecond.
    for (auto now = std::chrono::steady_clock::now(); now < printed; now = std::chrono::steady_clock::now()) {
        const std::string bytes =
            m_pty.receive(std::chrono::duration_cast<std::chrono::milliseconds>(printed - now) + 1ms);
        m_spokenWhilePrinting += static_cast<int>(std::count_if(
            bytes.begin(), bytes.end(), [](char c) { return c == dt::FrameStart || c == dt::Hold; }));
        m_input += bytes;
    }
    m_pty.send(dt::registerFrame(ready ? "1;1;5;" : "1;1;7;"));
}

std::string Datecs500Sim::render(const Receipt& receipt) {
    const std::string rule(ReceiptWidth, '-');
    std::string text =
        common::formatText("        ФИСКАЛЕН БОН\n          № %06d\n", receipt.number) + rule + '\n';
    for (const Line& line : receipt.lines) {
        text += line.name + '\n';
        text += leftRight(common::formatText("    %.3f x %.2f", line.quantity, line.price),
                          common::formatText("%.2f %s", line.amount, line.taxGroup));
    }
    for (const std::string& line : receipt.texts)
        text += line + '\n';
    text += rule + '\n';
    text += leftRight("ОБЩО", common::formatText("%.2f", receipt.total()));
    for (const auto& payment : receipt.payments)
        text += leftRight("В БРОЙ", common::formatText("%.2f", payment.value_or(receipt.total())));
    // annulled is tested before closed because an annulled receipt is closed too.
    text += receipt.annulled ? "         *** АНУЛИРАН ***\n"
            : receipt.closed ? "       КРАЙ НА ФИСКАЛЕН БОН\n"
                             : "         *** ОТВОРЕН ***\n";
    return text;
}

} // namespace velmora::devices::sim
