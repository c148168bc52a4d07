/*
 * Simulates an Elka cash register on a pseudo-terminal. The constructor starts a thread that reads
 * bytes, cuts out frames whose check byte holds, carries out each command against the receipt
 * state and answers with a frame carrying the next sequence number. The thread holds m_mutex while
 * it handles what it read, so receipts() and requests() copy a consistent snapshot and sendRaw
 * never lands inside an answer. Key codes drive a small state machine: a quantity is typed and
 * taken, article 1 is sold at that quantity on the open receipt, and payment closes the receipt
 * and calls the callback.
 */
#include "devices/sim/ElkaSim.h"

#include "common/Text.h"

#include <chrono>

namespace velmora::devices::sim {

using common::Decimal;
using namespace std::chrono_literals;

namespace {

constexpr char Start0 = static_cast<char>(0xAA), Start1 = 0x55;
// Byte 4 of the header is n, the number of data bytes; the check byte follows the data.
constexpr std::size_t HeaderSize = 5; // start bytes, sequence, command, n
// A frame begun and not finished within this time is dropped, so that the next one is read cleanly.
constexpr auto FrameGap = 100ms;

constexpr std::uint8_t CmdStatus = 0x2C, CmdOpenReceipt = 0x50, CmdProgramArticle = 0x46, CmdKeyCodes = 0x2D;
constexpr char KeyQuantity = 0x1C, KeyDecimalPoint = 0x1E, KeyMultiply = 0x1A, KeyArticle = 0x0F,
               KeyPayment = 0x20;
constexpr std::size_t ArticleDataSize = 36, ArticlePriceAt = 2, ArticleNameAt = 16, ArticleNameSize = 12;

// The answer to a command carried out; refusals are 0x00 followed by a Refusal code instead.
const std::string Done("\xFF\xFF", 2);

std::uint8_t at(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// The sum of the bytes after the two start bytes, modulo 256: 0 for a whole frame whose check byte holds.
std::uint8_t sumAfterStart(std::string_view frame) {
    std::uint8_t sum = 0;
    // Starts at index 2, past 0xAA 0x55. For example, sequence 1, command 0x2C and n 0 sum to
    // 0x2D, so a check byte of 0xD3 brings the sum to 0 modulo 256.
    for (std::size_t i = 2; i < frame.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + at(frame, i));
    return sum;
}

std::string refused(ElkaSim::Refusal why) {
    // The braces build a two-character string, so the leading zero byte is kept rather than ending
    // a C string.
    return {'\0', static_cast<char>(why)};
}

constexpr int ReceiptWidth = 32;

std::string centred(std::string_view utf8) {
    // Counts characters, not bytes, so Cyrillic text centres like Latin. For example, "ELKA" gets
    // (32 − 4) / 2 = 14 blanks; text wider than 32 gets none.
    const int length = static_cast<int>(common::utf8Length(utf8));
    return std::string(static_cast<std::size_t>(std::max(0, (ReceiptWidth - length) / 2)), ' ') +
           std::string(utf8) + '\n';
}

// The left text and the right text at the two edges of the receipt.
std::string edges(std::string_view left, std::string_view right) {
    // Pads to the receipt's width with at least one blank; a 4-character left text and "12.50" on
    // the right get 23 blanks between them.
    const int used = static_cast<int>(common::utf8Length(left) + common::utf8Length(right));
    return std::string(left) + std::string(static_cast<std::size_t>(std::max(1, ReceiptWidth - used)), ' ') +
           std::string(right) + '\n';
}

} // namespace

// The thread starts here and calls run() at once, so every member it touches must already be
// constructed.
ElkaSim::ElkaSim(std::function<void(const Receipt&)> onReceiptClosed)
    : m_onReceiptClosed(std::move(onReceiptClosed)), m_thread([this] { run(); }) {}

ElkaSim::~ElkaSim() {
    // run() sees the flag after its current receive of at most 20 ms, and the join waits for that.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void ElkaSim::hangUp() {
    // The thread is stopped before the line hangs up, so no answer can go out afterwards; the
    // destructor's joinable check then skips a second join.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_pty.hangUp();
}

bool ElkaSim::sendRaw(std::string_view bytes) {
    // Taken under m_mutex, the lock the thread holds while it sends an answer, so the raw bytes
    // never split a frame.
    std::lock_guard lock(m_mutex);
    return m_pty.send(bytes);
}

std::vector<ElkaSim::Receipt> ElkaSim::receipts() const {
    std::lock_guard lock(m_mutex);
    return m_receipts;
}

std::vector<ElkaSim::Request> ElkaSim::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> ElkaSim::renders() const {
    // receipts() copies under the lock once; rendering then runs on the copy without the lock.
    std::vector<std::string> texts;
    for (const Receipt& receipt : receipts())
        texts.push_back(renderElkaReceipt(receipt));
    return texts;
}

void ElkaSim::run() {
    auto lastByte = std::chrono::steady_clock::now();
    while (!m_stop) {
        // The receive waits without the lock, so callers are blocked only while bytes are handled.
        const std::string got = m_pty.receive(20ms);
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(m_mutex);
        // The gap is measured before the new bytes are appended, so a frame whose pieces arrive
        // more than 100 ms apart loses its first part.
        if (now - lastByte > FrameGap) m_input.clear(); // bytes before a pause: a frame left unfinished
        if (!got.empty()) {
            lastByte = now;
            m_input += got;
            takeFrames();
        }
    }
}

void ElkaSim::takeFrames() {
    for (;;) {
        const std::size_t start = m_input.find(std::string{Start0, Start1});
        if (start == std::string::npos) {
            // Noise; keep a last 0xAA, which may begin a frame.
            m_input = !m_input.empty() && m_input.back() == Start0 ? std::string(1, Start0) : std::string();
            return;
        }
        // Bytes before the start pair are noise and are dropped.
        m_input.erase(0, start);
        if (m_input.size() < HeaderSize) return;
        // Header, n data bytes and the check byte; a status request with n = 0 is 6 bytes.
        const std::size_t size = HeaderSize + at(m_input, 4) + 1;
        if (m_input.size() < size) return;
        const std::string frame = m_input.substr(0, size);
        m_input.erase(0, size);
        if (sumAfterStart(frame) != 0) continue; // the register does not answer a damaged frame
        // A silent register or a NAK fault leaves no trace in m_requests and carries nothing out.
        if (m_faults.silent) continue;
        if (m_faults.naks > 0) { // not taken: nothing done, nothing answered
            --m_faults.naks;
            continue;
        }
        const Request request{at(frame, 2), at(frame, 3), frame.substr(HeaderSize, size - HeaderSize - 1)};
        m_requests.push_back(request);
        const std::string data = carryOut(request);
        // A lost answer still records the request and carries it out. Since answer() is skipped,
        // the sequence number does not advance.
        if (m_faults.lostAnswers > 0) {
            --m_faults.lostAnswers;
            continue;
        }
        answer(request.command, data);
    }
}

std::string ElkaSim::carryOut(const Request& request) {
    switch (request.command) {
    case CmdStatus:
        return status();
    case CmdOpenReceipt:
        return openReceipt();
    case CmdProgramArticle:
        return programArticle(request.data);
    case CmdKeyCodes:
        return pressKeys(request.data);
    default:
        return refused(BadInput);
    }
}

void ElkaSim::answer(std::uint8_t command, std::string_view data) {
    // Advanced before use, so the first answer carries 1; being a byte, it wraps from 255 to 0.
    ++m_sequence;
    std::string frame{Start0, Start1, static_cast<char>(m_sequence), static_cast<char>(command),
                      static_cast<char>(data.size())};
    frame += data;
    // Negating the sum makes the sum of every byte after the start pair 0 modulo 256.
    frame += static_cast<char>(-sumAfterStart(frame));
    m_pty.send(frame);
}

std::string ElkaSim::status() {
    const std::uint32_t total =
        m_receiptOpen ? static_cast<std::uint32_t>(m_receipts.back().total.unitsAt(2)) : 0;
    const int readyAfter = m_readyAfterPolls;
    // Not ready while no quantity is taken or the setting is negative. With readyAfterPolls 2, the
    // first two polls after a quantity show 0 (counter 0, then 1) and the third shows 1.
    const bool ready = m_quantity && readyAfter >= 0 && m_statusPollsSinceQuantity >= readyAfter;
    // Counted after the check, so readyAfterPolls 0 reports ready on the first poll.
    if (m_quantity) ++m_statusPollsSinceQuantity;
    const int lastNumber = m_receipts.empty() ? 0 : m_receipts.back().number;
    const std::uint8_t bits =
        (m_faults.paperOut ? StatusPaperOut : 0) | (m_faults.memoryFull ? StatusMemoryFull : 0);
    std::string data;
    // The total in four bytes, most significant first.
    for (const int shift : {24, 16, 8, 0})
        data += static_cast<char>((total >> shift) & 0xFF);
    data += static_cast<char>(bits);
    data += static_cast<char>(ready ? 1 : 0);
    data += static_cast<char>((lastNumber >> 8) & 0xFF);
    data += static_cast<char>(lastNumber & 0xFF);
    data += '\0';
    data += static_cast<char>(m_receiptOpen ? 1 : 0);
    return data;
}

std::string ElkaSim::openReceipt() {
    // An already open receipt is refused before paper or memory faults.
    if (m_receiptOpen) return refused(ReceiptAlreadyOpen);
    if (m_faults.paperOut) return refused(NoPaper);
    if (m_faults.memoryFull) return refused(FiscalMemoryFull);
    Receipt receipt;
    // Receipts are numbered consecutively from 1.
    receipt.number = m_receipts.empty() ? 1 : m_receipts.back().number + 1;
    m_receipts.push_back(receipt);
    m_receiptOpen = true;
    return Done;
}

std::string ElkaSim::programArticle(std::string_view data) {
    if (data.size() != ArticleDataSize) return refused(BadInput);
    // Bytes 0 and 1 must be 0x00 0x01, the only article this register keeps.
    if (at(data, 0) != 0 || at(data, 1) != 1) return refused(UnknownArticle);
    std::uint32_t price = 0;
    // Bytes 2 to 5 hold the price in hundredths, most significant first.
    for (std::size_t i = ArticlePriceAt; i < ArticlePriceAt + 4; ++i)
        price = price << 8 | at(data, i);
    std::string name = common::printerToUtf8(data.substr(ArticleNameAt, ArticleNameSize));
    // A name of all blanks gives npos; npos + 1 is 0, so the whole string is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    // Programming replaces the one article this register keeps.
    m_articleName = name;
    m_articlePrice = price;
    return Done;
}

std::string ElkaSim::pressKeys(std::string_view data) {
    // The first byte must count the keys that follow: three keys make four data bytes, the first
    // of them 3. Empty data is refused before at() reads it.
    if (data.empty() || at(data, 0) != data.size() - 1) return refused(BadInput);
    for (const char key : data.substr(1)) {
        // Keys before a refused one remain in effect; the ones after it are not pressed.
        std::string outcome = pressKey(key);
        if (outcome != Done) return outcome;
    }
    return Done;
}

std::string ElkaSim::pressKey(char key) {
    if (key >= '0' && key <= '9') {
        // While a quantity is being typed, digits extend it; otherwise they type the article
        // number.
        if (m_quantityTyped)
            *m_quantityTyped += key;
        else
            m_articleNumberTyped += key;
        return Done;
    }
    switch (key) {
    case KeyQuantity:
        // Starting a quantity drops any half-typed one.
        m_quantityTyped = "";
        return Done;
    case KeyDecimalPoint:
        if (!m_quantityTyped) return refused(BadInput);
        *m_quantityTyped += '.';
        return Done;
    case KeyMultiply: {
        if (!m_quantityTyped) return refused(BadInput);
        const std::optional<Decimal> quantity = Decimal::parse(*m_quantityTyped);
        // The typed text is dropped even when refused. For example, 0x1C '2' 0x1E '5' 0x1A takes
        // 2.5; 0x1C 0x1A parses an empty text and is refused.
        m_quantityTyped.reset();
        if (!quantity || *quantity <= Decimal{}) return refused(BadInput);
        m_quantity = quantity;
        m_statusPollsSinceQuantity = 0;
        return Done;
    }
    case KeyArticle:
        return sellArticle();
    case KeyPayment:
        return pay();
    default:
        return refused(BadInput);
    }
}

std::optional<ElkaSim::Refusal> ElkaSim::refusalToSell() const {
    if (!m_receiptOpen) return NoOpenReceipt;
    if (m_faults.paperOut) return NoPaper;
    if (m_faults.memoryFull) return FiscalMemoryFull;
    // The typed number must be exactly "1", so "01" or nothing typed is refused, as is a sale
    // before article 1 is programmed.
    if (m_articleNumberTyped != "1" || !m_articlePrice) return UnknownArticle;
    return std::nullopt;
}

std::string ElkaSim::sellArticle() {
    const std::optional<Refusal> refusal = refusalToSell();
    const Decimal quantity = m_quantity.value_or(Decimal::fromInt(1));
    // Cleared before the refusal is returned, so a refused sale does not carry its number or
    // quantity into the next try.
    m_articleNumberTyped.clear();
    m_quantity.reset();
    if (refusal) return refused(*refusal);
    const Decimal price = Decimal::fromUnits(*m_articlePrice, 2);
    // For example, a price of 390 hundredths is 3.90, and 0.333 × 3.90 = 1.2987 is rounded to
    // 1.30.
    const Decimal amount = (quantity * price).rounded(2);
    Receipt& receipt = m_receipts.back();
    receipt.lines.push_back({m_articleName, quantity, price, amount});
    receipt.total += amount;
    return Done;
}

std::string ElkaSim::pay() {
    if (!m_receiptOpen) return refused(NoOpenReceipt);
    if (m_faults.paperOut) return refused(NoPaper);
    Receipt& receipt = m_receipts.back();
    receipt.paidInCash = receipt.total;
    receipt.closed = true;
    m_receiptOpen = false;
    // The callback runs on the thread with m_mutex held, so calling receipts(), requests(),
    // renders() or sendRaw from it would block forever.
    if (m_onReceiptClosed) m_onReceiptClosed(receipt);
    return Done;
}

std::string renderElkaReceipt(const ElkaSim::Receipt& receipt) {
    const std::string rule(ReceiptWidth, '-');
    std::string text =
        centred("ELKA") + centred(common::formatText("КАСОВ БОН № %04d", receipt.number)) + rule + '\n';
    for (const ElkaSim::Line& line : receipt.lines)
        text += line.name + '\n' +
                edges(common::formatText("  %.3f x %.2f", line.quantity, line.price),
                      common::formatText("%.2f", line.amount));
    text += rule + '\n';
    // An unfinished receipt ends after the lines with the note and carries no totals.
    if (!receipt.closed) return text + centred("*** НЕЗАВЪРШЕН БОН ***");
    text += edges("ОБЩО", common::formatText("%.2f", receipt.total));
    text += edges("В БРОЙ", common::formatText("%.2f", receipt.paidInCash));
    return text + rule + '\n' + centred("ФИСКАЛЕН БОН");
}

} // namespace velmora::devices::sim
