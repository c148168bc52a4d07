/*
 * Simulates a fiscal printer on a pseudo-terminal. A thread started by the constructor reads
 * bytes, cuts them into request frames, checks each frame's layout and check digits, carries the
 * command out under m_mutex and writes back an answer frame holding reply data and a status block.
 * Receipts, counters, status bits and the open receipt are shared with the test thread through
 * m_mutex, while m_input is used only by the printer thread. The path is run, takeFrame, handle,
 * execute, answerFrame, send. Faults in m_faults decide whether a frame is NAKed, answered late
 * after SYNs, refused or left unanswered.
 */
#include "devices/sim/FP3530Sim.h"

#include "common/Text.h"

#include <algorithm>
#include <numeric>
#include <termios.h>

namespace velmora::devices::sim {

namespace {

using common::Decimal;
using namespace std::chrono_literals;

// Nak is sent back for a frame that cannot be used, and Syn is sent repeatedly while the printer
// stays busy.
constexpr char Preamble = 0x01, Terminator = 0x03, Separator = 0x04, Postamble = 0x05, Nak = 0x15, Syn = 0x16;
// Request: 0x01, length, sequence, command, data, 0x05, 4 check-sum digits, 0x03; length = data + 0x24.
constexpr int RequestLengthOffset = 0x24;
// Preamble, length, sequence, command, postamble, four check digits and terminator: 1+1+1+1+1+4+1
// = 10 bytes around the data.
constexpr std::size_t RequestBytesBesideData = 10;
// Answer length = data + 0x2B.
constexpr int AnswerLengthOffset = 0x2B;
// Well inside the driver's 100 ms read time-out even on a loaded machine.
constexpr auto BusyInterval = 30ms;
// Bytes of a frame that stop coming for this long are thrown away.
constexpr auto StaleInput = 500ms;
// Receipt width in characters, counted by utf8Length rather than in bytes, so Cyrillic text lines
// up like ASCII.
constexpr int LineWidth = 32;

// Status bits the printer sets on its own.
struct Bit {
    // Index into the Status bytes.
    int byte;
    // Bit number within that byte, 0 being the lowest.
    int bit;
};
// For example, ReceiptOpen {2, 3} means mask 0x08 in status byte 2.
constexpr Bit SyntaxError{0, 0}, GeneralError{0, 5}, NotAllowed{1, 1}, NoPaper{2, 0}, ReceiptOpen{2, 3},
    MemoryFull{4, 4};

// ORs the bit in and leaves all other bits as they were; NoPaper {2, 0} ORs 0x01 into status[2].
void setBit(FP3530Sim::Status& status, Bit bit) {
    status[static_cast<std::size_t>(bit.byte)] |= static_cast<std::uint8_t>(1u << bit.bit);
}

// The four check-sum digits of `covered`: the sum of its bytes, nibble by nibble, each + '0'.
std::string checkDigits(std::string_view covered) {
    // Only the low 16 bits of the byte sum are kept. Each nibble is added to '0', so nibbles above
    // 9 give ':' to '?'. A sum of 0x01A3 gives "01:3".
    const unsigned sum =
        std::accumulate(covered.begin(), covered.end(), 0u,
                        [](unsigned total, char c) { return total + static_cast<unsigned char>(c); }) &
        0xFFFF;
    return {static_cast<char>('0' + (sum >> 12)), static_cast<char>('0' + ((sum >> 8) & 0xF)),
            static_cast<char>('0' + ((sum >> 4) & 0xF)), static_cast<char>('0' + (sum & 0xF))};
}

// Answer layout: preamble, length (data + 0x2B), sequence, command, data, separator, status bytes,
// postamble, check digits over everything from the length byte to the postamble, and terminator.
std::string answerFrame(std::uint8_t sequence, std::uint8_t command, std::string_view data,
                        const FP3530Sim::Status& status) {
    std::string body;
    body += static_cast<char>(data.size() + AnswerLengthOffset);
    body += static_cast<char>(sequence);
    body += static_cast<char>(command);
    body += data;
    body += Separator;
    body.append(status.begin(), status.end());
    body += Postamble;
    return Preamble + body + checkDigits(body) + Terminator;
}

// Sums in answers are whole counts of hundredths taken with unitsAt(2), not decimal strings.
std::string hundredths(const Decimal& amount) {
    return std::to_string(amount.unitsAt(2));
}

// Splits on every comma and keeps empty fields, so "a,,b" gives three fields and an empty text
// gives one empty field. When no comma is found, substr takes the rest.
std::vector<std::string> commaFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// `left` and `right` on one line of the receipt's width (right-aligned when there is room).
std::string leftRight(std::string_view left, std::string_view right) {
    // Pads between the two parts so the line fills LineWidth. "ОБЩО" (4) and "12.50" (5) get 23
    // blanks. Text that is too long still gets one blank.
    const auto used = static_cast<int>(common::utf8Length(left) + common::utf8Length(right));
    return std::string(left) + std::string(static_cast<std::size_t>(std::max(1, LineWidth - used)), ' ') +
           std::string(right);
}

// Pads only on the left. A 12-character title gets (32 - 12) / 2 = 10 blanks. Text of 32
// characters or more gets none.
std::string centred(std::string_view text) {
    const int blanks = std::max(0, LineWidth - static_cast<int>(common::utf8Length(text))) / 2;
    return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text);
}

std::string money(const Decimal& amount) {
    return amount.toString(2);
}

// Kind 'P' is cash. Any other kind prints as "ПЛАЩАНЕ " followed by its letter.
std::string paymentName(char kind) {
    return kind == 'P' ? "В БРОЙ" : std::string("ПЛАЩАНЕ ") + kind;
}

// Bits per second of a termios speed; 0 when unknown.
long bitsPerSecond(speed_t speed) {
    // Maps termios speed codes to bit rates. An unlisted code gives 0, and pace then does not
    // sleep.
    static const std::pair<speed_t, long> speeds[] = {
        {B110, 110},       {B300, 300},       {B600, 600},       {B1200, 1200},   {B2400, 2400},
        {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400}, {B57600, 57600},
        {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
    };
    for (const auto& [code, bits] : speeds)
        if (code == speed) return bits;
    return 0;
}

} // namespace

// Adds up the sale amounts, starting from a default-constructed Decimal.
Decimal FP3530SimReceipt::total() const {
    Decimal sum;
    for (const Sale& sale : sales)
        sum += sale.amount;
    return sum;
}

Decimal FP3530SimReceipt::paid() const {
    Decimal sum;
    for (const Payment& payment : payments)
        sum += payment.amount;
    return sum;
}

// Each printed line ends with a newline, including the blank lines that paper feed adds.
std::string FP3530SimReceipt::render() const {
    std::string out;
    for (const std::string& line : printed)
        out += line + '\n';
    return out;
}

// run starts at once from the initializer list. Members are built in declaration order, so
// everything run touches must already exist when m_thread is constructed.
FP3530Sim::FP3530Sim() : m_thread([this] { run(); }) {}

FP3530Sim::~FP3530Sim() {
    stop();
}

// The loop in run sees m_stop within one 50 ms receive wait. The joinable check lets hangUp and
// the destructor both call this.
void FP3530Sim::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

// The thread is joined first, so nothing reads or writes the pty as it hangs up. After this the
// simulator answers nothing.
void FP3530Sim::hangUp() {
    stop();
    m_pty.hangUp();
}

// at() throws std::out_of_range for a byte outside Status. Clearing a bit here does not clear bits
// that statusLocked derives from faults or from an open receipt.
void FP3530Sim::setStatusBit(int byte, int bit, bool on) {
    std::lock_guard lock(m_mutex);
    auto& value = m_statusBits.at(static_cast<std::size_t>(byte));
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    value = static_cast<std::uint8_t>(on ? value | mask : value & ~mask);
}

// Consumed once, by exchange(0) in handle: the next answer is preceded by that many SYNs.
void FP3530Sim::setBusyBytes(int count) {
    m_busyBytes = count;
}

void FP3530Sim::setCanVoid(bool canVoid) {
    std::lock_guard lock(m_mutex);
    m_canVoid = canVoid;
}

void FP3530Sim::setLinePacing(bool on) {
    m_linePacing = on;
}

// Called on the printer thread, outside the lock, after the frame that closed the receipt has been
// handled.
void FP3530Sim::setOnReceiptClosed(std::function<void(const FP3530SimReceipt&)> callback) {
    std::lock_guard lock(m_mutex);
    m_onReceiptClosed = std::move(callback);
}

FP3530Sim::Status FP3530Sim::status() const {
    std::lock_guard lock(m_mutex);
    return statusLocked();
}

// The caller must hold m_mutex. Combines the bits set by hand with derived ones: paper out adds
// NoPaper and GeneralError, full memory adds MemoryFull, and an open fiscal receipt adds
// ReceiptOpen.
FP3530Sim::Status FP3530Sim::statusLocked() const {
    Status status = m_statusBits;
    if (m_faults.paperOut) {
        setBit(status, NoPaper);
        setBit(status, GeneralError);
    }
    if (m_faults.memoryFull) setBit(status, MemoryFull);
    if (m_open && m_open->fiscal) setBit(status, ReceiptOpen);
    return status;
}

long FP3530Sim::documentCounter() const {
    std::lock_guard lock(m_mutex);
    return m_documentCounter;
}

std::vector<FP3530SimReceipt> FP3530Sim::receipts() const {
    std::lock_guard lock(m_mutex);
    return m_receipts;
}

// Returns a copy taken under the lock, empty when no receipt is open.
std::optional<FP3530SimReceipt> FP3530Sim::openReceipt() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

std::vector<std::string> FP3530Sim::frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<std::uint8_t> FP3530Sim::commands() const {
    std::lock_guard lock(m_mutex);
    return m_commands;
}

int FP3530Sim::duplicatesPrinted() const {
    std::lock_guard lock(m_mutex);
    return m_duplicates;
}

int FP3530Sim::linesFed() const {
    std::lock_guard lock(m_mutex);
    return m_linesFed;
}

Decimal FP3530Sim::cashInDrawer() const {
    std::lock_guard lock(m_mutex);
    return m_cash;
}

// Sleeps as long as the bytes would take on the line at ten bits a byte. At 9600 baud one byte
// gives 10,000,000 / 9600 = 1041 µs after integer division. Nothing happens when pacing is off,
// tcgetattr fails or the speed is not in the table.
void FP3530Sim::pace(std::size_t bytes) {
    if (!m_linePacing || bytes == 0) return;
    termios line{};
    if (::tcgetattr(m_pty.slaveFd(), &line) != 0) return;
    const long speed = bitsPerSecond(::cfgetospeed(&line));
    if (speed == 0) return;
    // Ten bits a byte: start bit, eight data bits, stop bit.
    std::this_thread::sleep_for(
        std::chrono::microseconds(static_cast<long long>(bytes) * 10'000'000 / speed));
}

// Writes byte by byte with pace(1) before each, so a long answer trickles out at line speed
// instead of arriving all at once.
void FP3530Sim::send(std::string_view bytes) {
    m_bytesExchanged += bytes.size();
    for (const char byte : bytes) {
        pace(1);
        m_pty.send(std::string_view(&byte, 1));
    }
}

// The 50 ms receive time-out keeps m_stop checked even when nothing arrives. A partial frame left
// untouched for longer than StaleInput is dropped. The sleep while hung up keeps the loop from
// spinning.
void FP3530Sim::run() {
    auto lastArrival = std::chrono::steady_clock::now();
    while (!m_stop) {
        const std::string got = m_pty.receive(50ms);
        const auto now = std::chrono::steady_clock::now();
        if (got.empty()) {
            if (!m_input.empty() && now - lastArrival > StaleInput) m_input.clear();
            if (m_pty.hungUp()) std::this_thread::sleep_for(50ms);
            continue;
        }
        lastArrival = now;
        m_bytesExchanged += got.size();
        pace(got.size());
        // Under the silent fault, bytes are counted and paced but not even buffered, so no half
        // frame is left behind when the fault is switched off.
        if (m_faults.silent) continue; // nothing answered, nothing done
        m_input += got;
        // Handles every whole frame in the buffer. The callback and the closed receipts are taken
        // under the lock, but the callback runs after it is released, so it can call the locking
        // getters without deadlocking on the non-recursive mutex.
        while (const std::optional<std::string> frame = takeFrame()) {
            handle(*frame);
            std::vector<FP3530SimReceipt> closed;
            std::function<void(const FP3530SimReceipt&)> callback;
            {
                std::lock_guard lock(m_mutex);
                closed.swap(m_justClosed);
                callback = m_onReceiptClosed;
            }
            if (callback)
                for (const FP3530SimReceipt& receipt : closed)
                    callback(receipt);
        }
    }
}

// Drops everything before the first preamble, then needs the length byte to know the frame size. A
// length byte of 0x27 means 3 data bytes and a 13-byte frame. Returns nothing until that many
// bytes have come.
std::optional<std::string> FP3530Sim::takeFrame() {
    const std::size_t start = m_input.find(Preamble);
    if (start == std::string::npos) {
        m_input.clear();
        return std::nullopt;
    }
    m_input.erase(0, start);
    if (m_input.size() < 2) return std::nullopt;
    const int dataLength = static_cast<unsigned char>(m_input[1]) - RequestLengthOffset;
    // A length below 0x24 cannot be a frame. Only the preamble byte is dropped before searching
    // again, so a real preamble later in the buffer is still found.
    if (dataLength < 0) {
        // No frame can be that short: refuse it and look for the next preamble.
        m_input.erase(0, 1);
        send(std::string(1, Nak));
        return takeFrame();
    }
    const std::size_t size = RequestBytesBesideData + static_cast<std::size_t>(dataLength);
    if (m_input.size() < size) return std::nullopt;
    std::string frame = m_input.substr(0, size);
    m_input.erase(0, size);
    return frame;
}

// Records the frame before any checks, so malformed frames also appear in frames().
void FP3530Sim::handle(const std::string& frame) {
    {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(frame);
    }
    const std::size_t dataLength = frame.size() - RequestBytesBesideData;
    // With 3 data bytes the checked span runs from the length byte to the postamble at index 7.
    // The check digits are at 8 to 11 and the terminator at 12.
    const std::string_view covered = std::string_view(frame).substr(1, 3 + dataLength + 1);
    const bool wellFormed = frame[4 + dataLength] == Postamble && frame.back() == Terminator &&
                            frame.substr(5 + dataLength, 4) == checkDigits(covered);
    if (!wellFormed) {
        send(std::string(1, Nak));
        return;
    }
    // A well-formed frame is NAKed without being carried out, and one from the count is used up.
    if (m_faults.naks > 0) {
        --m_faults.naks;
        send(std::string(1, Nak));
        return;
    }
    const auto sequence = static_cast<std::uint8_t>(frame[2]);
    std::string answer;
    {
        std::lock_guard lock(m_mutex);
        // A frame with the same sequence as the last carried-out one is treated as a resend. A new
        // command must therefore use a different sequence from its predecessor, or it is never
        // executed.
        if (m_lastSequence == sequence) {
            answer = m_lastAnswer; // a resend: answered again, not carried out again
        } else {
            answer = execute(sequence, static_cast<std::uint8_t>(frame[3]),
                             std::string_view(frame).substr(4, dataLength));
            m_lastSequence = sequence;
            m_lastAnswer = answer;
        }
    }
    // The command has already been carried out and its answer cached, so a resend with the same
    // sequence gets that answer without doing the command again.
    if (m_faults.lostAnswers > 0) {
        --m_faults.lostAnswers;
        return;
    }
    // One-shot SYNs, 30 ms apart, before the answer. They stop early if the simulator is stopping.
    for (int busy = m_busyBytes.exchange(0); busy > 0 && !m_stop; --busy) {
        send(std::string(1, Syn));
        std::this_thread::sleep_for(BusyInterval);
    }
    // busyAfter is compared with the command byte and set to -1, so it fires once. The answer is
    // then held back until busy is switched off or the simulator stops.
    if (m_faults.busyAfter == static_cast<unsigned char>(frame[3])) {
        m_faults.busyAfter = -1;
        m_faults.busy = true;
    }
    // Busy until told otherwise: SYN after SYN, then the answer.
    while (m_faults.busy && !m_stop) {
        send(std::string(1, Syn));
        std::this_thread::sleep_for(BusyInterval);
    }
    send(answer);
}

// Requires m_mutex held and m_open set. The counter goes up first, so the receipt gets the new
// number. Copies go to m_receipts and to m_justClosed, which run drains for the callback.
void FP3530Sim::closeReceiptLocked() {
    ++m_documentCounter;
    m_open->number = m_documentCounter;
    m_open->closed = true;
    m_open->printed.push_back(centred((m_open->fiscal ? "ФИСКАЛЕН БОН № " : "СЛУЖЕБЕН БОН № ") +
                                      std::to_string(m_documentCounter)));
    m_receipts.push_back(*m_open);
    m_justClosed.push_back(*m_open);
    m_open.reset();
}

// Runs with m_mutex held. Every command is recorded, even a refused one. Error bits gathered here
// are ORed into the live status of the answer.
std::string FP3530Sim::execute(std::uint8_t sequence, std::uint8_t command, std::string_view printerData) {
    m_commands.push_back(command);
    Status errors{};
    std::string reply; // answer data, UTF-8
    const std::string data = common::printerToUtf8(printerData);
    const bool fiscalOpen = m_open && m_open->fiscal;
    const bool nonFiscalOpen = m_open && !m_open->fiscal;
    const auto refuse = [&](Bit bit) { setBit(errors, bit); };
    const auto answerWith = [&](const Status& extra) {
        Status status = statusLocked();
        for (std::size_t i = 0; i < status.size(); ++i)
            status[i] |= extra[i];
        return answerFrame(sequence, command, {}, status);
    };
    // A refusal fault wins over everything else. Its answer carries no data, only the status with
    // the chosen bit.
    if (const std::optional<SimFaults::Refusal> refusal = m_faults.refusing(command)) {
        setBit(errors, Bit{refusal->byte, refusal->bit});
        return answerWith(errors);
    }
    // Without paper nothing is printed: every command that prints is refused.
    static constexpr std::uint8_t Printing[] = {0x30, 0x31, 0x35, 0x36, 0x38, 0x26, 0x2A, 0x27, 0x2C, 0x6D};
    if (m_faults.paperOut &&
        std::find(std::begin(Printing), std::end(Printing), command) != std::end(Printing)) {
        refuse(NoPaper);
        return answerWith(errors);
    }

    switch (command) {
    // Needs three fields with the first two non-empty. The reply is counter + 1, the number close
    // will assign: with the counter at 41, "БОН № 42" is printed and close later returns 42.
    case 0x30: { // open a fiscal receipt: operator, password, till
        const std::vector<std::string> fields = commaFields(data);
        if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) {
            refuse(SyntaxError);
        } else if (m_open) {
            refuse(NotAllowed);
        } else {
            m_open.emplace();
            m_open->printed.push_back(centred("БОН № " + std::to_string(m_documentCounter + 1)));
            reply = std::to_string(m_documentCounter + 1);
        }
        break;
    }
    // Tax letters 0x80 to 0x83 become groups 1 to 4. A second line "2*1.50" sets quantity and
    // price, anything else is printed as it came. The amount is always the one sent and is not
    // recomputed. Sales are refused once a payment exists.
    case 0x31: { // sale: text [LF second line] TAB group letter amount
        const std::size_t tab = printerData.rfind('\t');
        if (!fiscalOpen || (m_open && !m_open->payments.empty())) {
            refuse(NotAllowed);
            break;
        }
        if (tab == std::string_view::npos || tab + 1 >= printerData.size()) {
            refuse(SyntaxError);
            break;
        }
        const auto letter = static_cast<unsigned char>(printerData[tab + 1]);
        const std::optional<Decimal> amount = Decimal::parse(printerData.substr(tab + 2));
        if (letter < 0x80 || letter > 0x83 || !amount) {
            refuse(SyntaxError);
            break;
        }
        FP3530SimReceipt::Sale sale;
        sale.taxGroup = letter - 0x7F;
        sale.amount = *amount;
        sale.quantity = Decimal::fromInt(1);
        sale.price = *amount;
        const std::string text = common::printerToUtf8(printerData.substr(0, tab));
        const std::size_t lineFeed = text.find('\n');
        sale.name = text.substr(0, lineFeed);
        if (lineFeed != std::string::npos) {
            const std::string second = text.substr(lineFeed + 1);
            const std::size_t times = second.find('*');
            const auto quantity = Decimal::parse(second.substr(0, times));
            const auto price =
                times == std::string::npos ? std::nullopt : Decimal::parse(second.substr(times + 1));
            if (quantity && price) {
                sale.quantity = *quantity;
                sale.price = *price;
            } else {
                sale.secondLine = second;
            }
        }
        const std::string letterText = common::printerToUtf8(std::string(1, static_cast<char>(letter)));
        const std::string amountText = money(sale.amount) + ' ' + letterText;
        if (!sale.secondLine.empty()) {
            m_open->printed.push_back(sale.name);
            m_open->printed.push_back(leftRight(sale.secondLine, amountText));
        } else if (lineFeed != std::string::npos) {
            m_open->printed.push_back(sale.name);
            m_open->printed.push_back(
                leftRight("   " + sale.quantity.toString(3) + " x " + money(sale.price), amountText));
        } else {
            m_open->printed.push_back(leftRight(sale.name, amountText));
        }
        m_open->sales.push_back(sale);
        break;
    }
    // Reply: the total, then four group sums. Sales of 1.00 in group 1 and 2.50 in group 3 give
    // "350,100,0,250,0".
    case 0x33: { // subtotal: the total and the groups' sums, in hundredths
        if (!fiscalOpen) {
            refuse(NotAllowed);
            break;
        }
        std::array<Decimal, 4> groups;
        for (const auto& sale : m_open->sales)
            groups[static_cast<std::size_t>(sale.taxGroup - 1)] += sale.amount;
        reply = hundredths(m_open->total());
        for (const Decimal& sum : groups)
            reply += ',' + hundredths(sum);
        break;
    }
    // An empty tender pays what is due in cash, otherwise the form is kind, '+', amount. With a
    // total of 12.50, "P+20.00" prints РЕСТО 7.50 and replies "P,750". Cash in the drawer grows by
    // the whole tendered cash amount.
    case 0x35: { // payment: [rows] TAB [kind '+' amount]; nothing after TAB pays what is due in cash
        const std::size_t tab = data.rfind('\t');
        if (!fiscalOpen) {
            refuse(NotAllowed);
            break;
        }
        if (tab == std::string::npos) {
            refuse(SyntaxError);
            break;
        }
        const std::string tender = data.substr(tab + 1);
        const Decimal due = m_open->total() - m_open->paid();
        FP3530SimReceipt::Payment payment{'P', due};
        if (!tender.empty()) {
            const std::optional<Decimal> amount =
                tender.size() > 2 && tender[1] == '+' ? Decimal::parse(tender.substr(2)) : std::nullopt;
            if (!amount) {
                refuse(SyntaxError);
                break;
            }
            payment = {tender[0], *amount};
        }
        // ОБЩО is printed only before the first payment, so split payments show the total once.
        if (m_open->payments.empty()) m_open->printed.push_back(leftRight("ОБЩО", money(m_open->total())));
        m_open->payments.push_back(payment);
        m_open->printed.push_back(leftRight(paymentName(payment.kind), money(payment.amount)));
        const Decimal left = m_open->total() - m_open->paid();
        if (left <= Decimal{}) {
            if (!left.isZero()) m_open->printed.push_back(leftRight("РЕСТО", money(-left)));
            reply = "P," + hundredths(-left);
        } else {
            reply = "D," + hundredths(left);
        }
        if (payment.kind == 'P') m_cash += payment.amount;
        break;
    }
    case 0x36: // free text on a fiscal receipt
        if (!fiscalOpen) {
            refuse(NotAllowed);
            break;
        }
        m_open->texts.push_back(data);
        m_open->printed.push_back(data);
        break;
    // Needs at least one payment and paid at least equal to the total. The reply is the number
    // just assigned.
    case 0x38: // close a fiscal receipt, once it is paid
        if (!fiscalOpen || m_open->payments.empty() || m_open->paid() < m_open->total()) {
            refuse(NotAllowed);
            break;
        }
        closeReceiptLocked();
        reply = std::to_string(m_documentCounter);
        break;
    case 0x26: // open a non-fiscal receipt
        if (m_open) {
            refuse(NotAllowed);
            break;
        }
        m_open.emplace();
        m_open->fiscal = false;
        m_open->printed.push_back(centred("СЛУЖЕБЕН БОН"));
        break;
    case 0x2A: // text on a non-fiscal receipt
        if (!nonFiscalOpen) {
            refuse(NotAllowed);
            break;
        }
        m_open->texts.push_back(data);
        m_open->printed.push_back(data);
        break;
    // Non-fiscal receipts take numbers from the same counter as fiscal ones.
    case 0x27: // close a non-fiscal receipt
        if (!nonFiscalOpen) {
            refuse(NotAllowed);
            break;
        }
        closeReceiptLocked();
        break;
    // Voiding is possible only when allowed by setCanVoid and while nothing has been paid. With no
    // fiscal receipt the reply is "0,0,0,0,0,0,0".
    case 0x67: { // the open receipt: can-void flag, group sums in hundredths, two more fields
        std::array<Decimal, 4> groups;
        bool canVoid = false;
        if (fiscalOpen) {
            for (const auto& sale : m_open->sales)
                groups[static_cast<std::size_t>(sale.taxGroup - 1)] += sale.amount;
            canVoid = m_canVoid && m_open->payments.empty();
        }
        reply = canVoid ? "1" : "0";
        for (const Decimal& sum : groups)
            reply += ',' + hundredths(sum);
        reply += ",0,0";
        break;
    }
    // With no fiscal receipt open the reply is "0,0,0,0".
    case 0x4C: // fiscal close status: open flag, items sold, amount, paid (hundredths)
        reply = fiscalOpen ? "1," + std::to_string(m_open->sales.size()) + ',' + hundredths(m_open->total()) +
                                 ',' + hundredths(m_open->paid())
                           : "0,0,0,0";
        break;
    // Needs exactly two fields, the first a whole number. The second field is not checked. Fed
    // lines always count, and they add blank printed lines only while a receipt is open.
    case 0x2C: { // paper feed: lines, paper
        const std::vector<std::string> fields = commaFields(data);
        const auto lines = fields.size() == 2 ? Decimal::parse(fields[0]) : std::nullopt;
        if (!lines || !lines->isWhole()) {
            refuse(SyntaxError);
            break;
        }
        m_linesFed += static_cast<int>(lines->truncatedToInt());
        if (m_open)
            for (std::int64_t i = 0; i < lines->truncatedToInt(); ++i)
                m_open->printed.emplace_back();
        break;
    }
    // Needs no open receipt and at least one closed one, fiscal or not. Only the count goes up.
    case 0x6D: // duplicate of the last fiscal receipt
        if (m_open || m_receipts.empty()) {
            refuse(NotAllowed);
            break;
        }
        ++m_duplicates;
        break;
    // Refused with "F", not with a status bit, while any receipt is open or when the drawer would
    // go below zero: 10.00 in the drawer and "-15.00" gives "F".
    case 0x46: { // cash in (positive) or out (negative): "P" and the cash, or "F" when refused
        const std::optional<Decimal> amount = Decimal::parse(data);
        if (!amount) {
            refuse(SyntaxError);
            break;
        }
        if (m_open || m_cash + *amount < Decimal{}) {
            reply = "F";
            break;
        }
        m_cash += *amount;
        reply = "P," + hundredths(m_cash);
        break;
    }
    case 0x71: // the last document number
        reply = std::to_string(m_documentCounter);
        break;
    // Unknown commands are not refused: they get an empty reply and the current status.
    default: // status (0x4A) and every other command: the status alone
        break;
    }

    // The reply is written in UTF-8 above and converted to the printer's encoding only here.
    Status status = statusLocked();
    for (std::size_t i = 0; i < status.size(); ++i)
        status[i] |= errors[i];
    return answerFrame(sequence, command, common::utf8ToPrinter(reply), status);
}

} // namespace velmora::devices::sim
