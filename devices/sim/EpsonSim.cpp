/*
 * Simulates a fiscal printer on a pseudo-terminal. The constructor starts a thread that reads
 * bytes, and handleInput cuts frames at 0xAA 0x55 with the data length in byte 5. handleFrame
 * checks the sum, applies faults, and has carryOut carry the command out under m_mutex. It then
 * builds the answer: whether a receipt is open, the request's byte 3 echoed, the reply and a check
 * byte. Each printing command makes the next m_busyPolls polls answer busy, and other commands go
 * unanswered until they have passed. Recorded frames, receipts, the operator name and answer
 * faults are shared with callers under m_mutex.
 */
#include "devices/sim/EpsonSim.h"

#include "common/Text.h"

#include <ctime>

namespace velmora::devices::sim {

using common::Decimal;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t HeaderBytes = 6;
constexpr std::uint8_t Poll = 0x70, Busy = 0x71, Status = 0x2C, Open = 0x2D, Sale = 0x2E, Close = 0x2F,
                       Duplicate = 0x31, DayReport = 0x33, DateTime = 0x3D, OperatorName = 0x1A;
constexpr std::size_t SaleBytes = 38, NameBytes = 20, OperatorNameBytes = 16;
constexpr int ReceiptWidth = 32;
// A frame begun and not finished within this time will not be finished: its bytes are dropped.
constexpr auto UnfinishedFrameLimit = 500ms;

std::uint8_t byteAt(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// The sum of the bytes modulo 256: 0 over an intact frame from its session byte to its check byte.
std::uint8_t byteSum(std::string_view bytes) {
    std::uint8_t sum = 0;
    // Callers pass the frame from byte 2, so the start pair is not counted.
    for (const char c : bytes)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    return sum;
}

std::int32_t bigEndian32(std::string_view bytes, std::size_t offset) {
    // For example, bytes 00 00 01 86 give 390, which is 3.90 at two decimal places. Values with
    // the top bit set become negative through the cast.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | byteAt(bytes, offset + i);
    return static_cast<std::int32_t>(value);
}

// The printer's text up to its first zero byte, as UTF-8.
std::string printerText(std::string_view bytes) {
    // With no zero byte, find gives npos and the whole text is kept.
    return common::printerToUtf8(bytes.substr(0, bytes.find('\0')));
}

std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string centred(std::string_view text) {
    // The centred text loses its trailing blanks, so lines end at the text.
    return withoutTrailingBlanks(common::centerText(text, ReceiptWidth)) + '\n';
}

// `left` and `right` on one line of the receipt's width, at least one blank between them.
std::string leftRight(const std::string& left, const std::string& right) {
    const auto used = common::utf8Length(left) + common::utf8Length(right);
    // At least one blank, even when the two texts overflow the width.
    const std::size_t blanks = used < ReceiptWidth ? ReceiptWidth - used : 1;
    return left + std::string(blanks, ' ') + right + '\n';
}

} // namespace

EpsonSim::EpsonSim() : m_thread([this] { run(); }) {}

EpsonSim::~EpsonSim() {
    m_stop = true;
    // Joined without a check, after run() sees the flag within about one 20 ms wait.
    m_thread.join();
}

void EpsonSim::hangUp() {
    std::unique_lock lock(m_mutex);
    m_hangUpRequested = true;
    // Blocks until the thread has hung up the line, which it checks at the top of each loop.
    // Called on the simulator's thread, for example from the receipt callback, it would wait
    // forever.
    m_hungUp.wait(lock, [this] { return m_pty.hungUp(); });
}

void EpsonSim::cutNextAnswer(std::uint8_t command, std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    // Only one answer fault is pending at a time; a new one replaces the last. It meets the next
    // answer to that command, a poll too when the command is the poll.
    m_answerFault = AnswerFault{command, bytes};
}

void EpsonSim::spoilCheckOfNextAnswer(std::uint8_t command) {
    std::lock_guard lock(m_mutex);
    m_answerFault = AnswerFault{command, std::nullopt};
}

void EpsonSim::onReceiptClosed(std::function<void(const Receipt&)> callback) {
    std::lock_guard lock(m_mutex);
    m_onClosed = std::move(callback);
}

std::vector<std::string> EpsonSim::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int EpsonSim::refusedRequests() const {
    std::lock_guard lock(m_mutex);
    return m_refused;
}

std::vector<EpsonSim::Receipt> EpsonSim::receipts() const {
    std::lock_guard lock(m_mutex);
    return m_receipts;
}

std::string EpsonSim::operatorName() const {
    std::lock_guard lock(m_mutex);
    return m_operatorName;
}

void EpsonSim::run() {
    while (!m_stop) {
        {
            std::lock_guard lock(m_mutex);
            if (m_hangUpRequested && !m_pty.hungUp()) {
                // Hung up under the lock and announced to every waiting hangUp().
                m_pty.hangUp();
                m_hungUp.notify_all();
            }
        }
        // Once hung up, the thread only sleeps until it is stopped.
        if (m_pty.hungUp()) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        const std::string got = m_pty.receive(20ms);
        const auto now = std::chrono::steady_clock::now();
        if (!got.empty()) {
            m_input += got;
            m_lastInput = now;
            handleInput();
        } else if (!m_input.empty() && now - m_lastInput > UnfinishedFrameLimit) {
            m_input.clear();
        }
    }
}

void EpsonSim::handleInput() {
    for (;;) {
        const std::size_t start = m_input.find("\xAA\x55");
        if (start == std::string::npos) {
            // Keep a last 0xAA: the 0x55 after it may still be on its way.
            m_input.erase(0, m_input.empty() || byteAt(m_input, m_input.size() - 1) != 0xAA
                                 ? m_input.size()
                                 : m_input.size() - 1);
            return;
        }
        m_input.erase(0, start);
        if (m_input.size() < HeaderBytes) return;
        // Header, n data bytes and the check byte; a poll with no data is 7 bytes.
        const std::size_t size = HeaderBytes + byteAt(m_input, 5) + 1;
        if (m_input.size() < size) return;
        const std::string frame = m_input.substr(0, size);
        m_input.erase(0, size);
        handleFrame(frame);
    }
}

void EpsonSim::handleFrame(const std::string& frame) {
    // The sum starts at byte 2; a damaged frame is still recorded, is counted as refused, and gets
    // no answer.
    const bool intact = byteSum(std::string_view(frame).substr(2)) == 0;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(frame);
        if (!intact) {
            ++m_refused;
            return;
        }
    }
    if (m_faults.silent) return;
    const std::uint8_t command = byteAt(frame, 4);
    // The faults meet commands, not busy polls: "lose 1" loses the answer to the next command rather than
    // to the poll in front of it.
    const bool poll = command == Poll;
    // A NAK skips the command entirely: nothing is carried out.
    if (!poll && m_faults.naks > 0) {
        --m_faults.naks;
        return;
    }
    const std::optional<Reply> reply =
        carryOut(command, std::string_view(frame).substr(HeaderBytes, frame.size() - HeaderBytes - 1));
    // No reply means the command was refused or not heard, and the printer stays silent.
    if (!reply) return;
    // A lost answer comes after carryOut, so the command has taken effect.
    if (!poll && m_faults.lostAnswers > 0) {
        --m_faults.lostAnswers;
        return;
    }

    std::string answer = "\xAA\x55";
    // Read after the command ran, so an Open answer already shows the receipt as open.
    answer += static_cast<char>(openReceipt() ? 0x01 : 0x00);
    answer += frame[3];
    answer += static_cast<char>(reply->command);
    answer += static_cast<char>(reply->data.size());
    answer += reply->data;
    answer += static_cast<char>(-byteSum(std::string_view(answer).substr(2)));
    {
        std::lock_guard lock(m_mutex);
        if (m_answerFault && m_answerFault->command == command) {
            // A cut longer than the answer leaves it whole; otherwise the check byte is raised by
            // one, so the sum is no longer 0.
            if (m_answerFault->cutAfter)
                answer.resize(std::min(answer.size(), *m_answerFault->cutAfter));
            else
                answer.back() = static_cast<char>(answer.back() + 1);
            m_answerFault.reset();
        }
    }
    m_pty.send(answer);
}

EpsonSim::Receipt* EpsonSim::openReceipt() {
    // The open receipt is the last one while it is not closed.
    return !m_receipts.empty() && !m_receipts.back().closed ? &m_receipts.back() : nullptr;
}

std::optional<EpsonSim::Reply> EpsonSim::carryOut(std::uint8_t command, std::string_view data) {
    // While busy, polls answer busy and every other command gets no answer.
    if (m_faults.busy) return command == Poll ? std::optional<Reply>(Reply{Busy, {}}) : std::nullopt;
    // The command that triggers busy is still carried out; only the ones after it meet the busy
    // printer.
    if (m_faults.busyAfter == command) {
        m_faults.busyAfter = -1;
        m_faults.busy = true;
    }
    if (command != Poll && m_faults.refusing(command)) return std::nullopt;
    if (command == Poll) {
        // Each poll during printing uses up one busy answer.
        if (m_busyLeft > 0) {
            --m_busyLeft;
            return Reply{Busy, {}};
        }
        return Reply{Poll, {}};
    }
    if (m_busyLeft > 0) return std::nullopt; // still printing: the command goes unheard

    // Held for the rest of the command; only Close releases it early.
    std::unique_lock lock(m_mutex);
    Receipt* receipt = openReceipt();
    const auto printed = [&]() -> std::optional<Reply> {
        // Each printing command restarts the busy countdown for the polls that follow.
        m_busyLeft = m_busyPolls;
        return Reply{command, {}};
    };
    switch (command) {
    case Status:
        return Reply{
            Status,
            {static_cast<char>(m_faults.paperOut ? 1 : 0), static_cast<char>(m_faults.memoryFull ? 1 : 0)}};
    case Open:
        if (cannotPrint() || receipt) return std::nullopt;
        // Numbered by position, so receipts run 1, 2, 3, … in order.
        m_receipts.push_back(Receipt{static_cast<int>(m_receipts.size()) + 1, {}, std::nullopt, false});
        return printed();
    case Sale:
        // Once a receipt has a total, no more sales are taken.
        if (cannotPrint() || !receipt || receipt->total) return std::nullopt;
        // 0x09 0x00 totals the receipt: it sums the line amounts, and the total it stores is what
        // Close requires.
        if (data == std::string_view("\x09\x00", 2)) {
            Decimal total;
            for (const Line& line : receipt->lines)
                total += line.amount;
            receipt->total = total;
            return printed();
        }
        // Byte 16 holds the name length, at most 20, and the name follows from byte 17; the price
        // is in bytes 1 to 4 and the quantity in bytes 5 to 8.
        if (data.size() != SaleBytes || byteAt(data, 0) != 2 || byteAt(data, 37) != 2 ||
            byteAt(data, 16) > NameBytes)
            return std::nullopt;
        {
            Line line;
            line.name = common::printerToUtf8(data.substr(17, byteAt(data, 16)));
            line.price = Decimal::fromUnits(bigEndian32(data, 1), 2);
            line.quantity = Decimal::fromUnits(bigEndian32(data, 5), 3);
            // For example, quantity 1500 gives 1.500, and 1.500 × 3.90 = 5.85.
            line.amount = (line.quantity * line.price).rounded(2);
            receipt->lines.push_back(std::move(line));
        }
        return printed();
    case Close: {
        if (cannotPrint() || !receipt || !receipt->total) return std::nullopt;
        receipt->closed = true;
        // The receipt and callback are copied and the lock is released, so the callback may call
        // receipts() and other locked getters.
        const Receipt closed = *receipt;
        const auto callback = m_onClosed;
        lock.unlock();
        if (callback) callback(closed);
        return printed();
    }
    case Duplicate:
        // A duplicate needs at least one receipt and none open.
        if (cannotPrint() || receipt || m_receipts.empty()) return std::nullopt;
        return printed();
    case DayReport:
        // Only these two data forms are taken, and only with no receipt open.
        if (cannotPrint() || receipt || (data != "\xFF\xFF" && data != std::string_view("\0\0", 2)))
            return std::nullopt;
        return printed();
    case DateTime: {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        // Local day, month, two-digit year, hour, minute and second, one byte each.
        return Reply{DateTime,
                     {static_cast<char>(local.tm_mday), static_cast<char>(local.tm_mon + 1),
                      static_cast<char>(local.tm_year % 100), static_cast<char>(local.tm_hour),
                      static_cast<char>(local.tm_min), static_cast<char>(local.tm_sec)}};
    }
    case OperatorName:
        if (data.empty()) {
            std::string name = common::utf8ToPrinter(m_operatorName);
            // Padded with zero bytes, or cut, to exactly 16 bytes between the two 0x00 0x01 pairs.
            name.resize(OperatorNameBytes, '\0');
            return Reply{OperatorName, std::string("\x00\x01", 2) + name + std::string("\x00\x01", 2)};
        }
        // Setting the name takes exactly 20 bytes; the name is bytes 2 to 17, cut at its first
        // zero byte.
        if (data.size() != 4 + OperatorNameBytes) return std::nullopt;
        m_operatorName = printerText(data.substr(2, OperatorNameBytes));
        return Reply{OperatorName, {}};
    default:
        return std::nullopt;
    }
}

std::string EpsonSim::render(const Receipt& receipt) {
    const std::string rule(ReceiptWidth, '-');
    std::string text = centred("ФИСКАЛЕН БОН");
    text += centred(common::formatText("№ %06d", receipt.number));
    text += rule + '\n';
    for (const Line& line : receipt.lines) {
        text += line.name + '\n';
        text += leftRight(common::formatText("    %.3f x %.2f", line.quantity, line.price),
                          common::formatText("%.2f", line.amount));
    }
    text += rule + '\n';
    // Totals appear only once the receipt is totaled, and the cash line always repeats the total.
    if (receipt.total) {
        text += leftRight("ОБЩО", common::formatText("%.2f", *receipt.total));
        text += leftRight("В БРОЙ", common::formatText("%.2f", *receipt.total));
    }
    text += centred(common::formatText("%d АРТИКУЛА", static_cast<int>(receipt.lines.size())));
    // The last line depends on whether the receipt was closed.
    text += centred(receipt.closed ? "БЛАГОДАРИМ ВИ!" : "*** НЕЗАВЪРШЕН ***");
    return text;
}

} // namespace velmora::devices::sim
