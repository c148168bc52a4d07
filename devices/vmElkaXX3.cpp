/*
 * Builds and checks the Elka register's frames and drives the register through them. The elka
 * helpers turn names, prices and quantities into article data and key codes. Exec sends one frame,
 * waits AnswerPause, reads the header, then n data bytes and the check byte, and keeps the answer
 * and its sequence byte for the next request. SellItem chains article programming, the quantity
 * keys, status polls, the article key and further polls, all through Exec.
 */
#include "devices/vmElkaXX3.h"

#include "common/Text.h"

#include <chrono>
#include <limits>
#include <stdexcept>
#include <thread>

namespace velmora::devices {

namespace elka {

// Example: sequence 1, command 0x2C, no data gives a sum of 45 and a check byte of 211. Adding the
// check byte to the summed bytes always gives 0 modulo 256.
std::uint8_t checkByte(std::uint8_t sequence, std::uint8_t command, std::string_view data) {
    unsigned sum = sequence + command + static_cast<unsigned>(data.size());
    for (const char c : data)
        sum += static_cast<unsigned char>(c);
    // Unsigned subtraction wraps, so the cast keeps 0 minus the sum modulo 256.
    return static_cast<std::uint8_t>(0u - sum);
}

std::string frame(std::uint8_t sequence, std::uint8_t command, std::string_view data) {
    // The length travels in one byte, so more data than 255 bytes cannot be framed.
    if (data.size() > MaxFrameData) throw std::length_error("Elka frame data too long");
    std::string bytes{static_cast<char>(FrameStart0), static_cast<char>(FrameStart1),
                      static_cast<char>(sequence), static_cast<char>(command),
                      static_cast<char>(data.size())};
    bytes += data;
    bytes += static_cast<char>(checkByte(sequence, command, data));
    return bytes;
}

std::optional<Answer> parseAnswer(std::string_view bytes) {
    // The size check comes first, so reading byte 4 is always within the frame.
    if (bytes.size() < FrameHeaderSize + 1) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::size_t n = byte(4);
    // The size must match exactly, so bytes after the check byte reject the answer too.
    if (byte(0) != FrameStart0 || byte(1) != FrameStart1 || bytes.size() != FrameHeaderSize + n + 1)
        return std::nullopt;
    Answer answer{byte(2), byte(3), std::string(bytes.substr(FrameHeaderSize, n))};
    if (checkByte(answer.sequence, answer.command, answer.data) != byte(FrameHeaderSize + n))
        return std::nullopt;
    return answer;
}

std::string keyCodesData(std::string_view keys) {
    return static_cast<char>(keys.size()) + std::string(keys);
}

common::Decimal typedQuantity(const common::Decimal& quantity) {
    return quantity.rounded(3);
}

std::string quantityKeys(const common::Decimal& quantity) {
    // Example: 1.5 becomes "1.500", which is sent as 0x1C, '1', 0x1E, '5', '0', '0', 0x1A.
    std::string keys = common::formatText("%0.03f", typedQuantity(quantity));
    for (char& c : keys)
        if (c == '.') c = KeyDecimalPoint;
    return KeyQuantity + keys + KeyMultiply;
}

std::optional<std::uint32_t> priceInHundredths(const common::Decimal& price) {
    const std::int64_t hundredths = price.unitsAt(2);
    if (hundredths < 0 || hundredths > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(hundredths);
}

std::string articleNameField(std::string_view utf8Name) {
    // The name is cut to 12 characters before padding, so the field is always 12 characters wide.
    return common::utf8ToPrinter(common::formatText("%-12s", common::utf8Left(utf8Name, ArticleNameSize)));
}

std::string articleData(std::string_view nameField, std::uint32_t priceHundredths) {
    // Layout: 0x00 and the article number, then four price bytes with the most significant first
    // (250 hundredths gives 00 00 00 FA), six fixed bytes and four zero bytes, which puts the name
    // at offset 16.
    std::string data{0x00, static_cast<char>(SaleArticle)};
    for (const int shift : {24, 16, 8, 0})
        data += static_cast<char>((priceHundredths >> shift) & 0xFF);
    data += std::string{0x00, 0x10, 0x00, 0x01, 0x00, 0x01};
    data += std::string(4, '\0');
    data += std::string(nameField.substr(0, ArticleNameSize));
    data.resize(ArticleDataSize, '\0'); // eight zero bytes after the name
    return data;
}

std::int64_t lineAmountInHundredths(const common::Decimal& quantity, std::uint32_t priceHundredths) {
    // The typed quantity is used, not the caller's. Example: 0.3335 is typed as 0.334, and 0.334 ×
    // 199 = 66.466 rounds to 66.
    return (typedQuantity(quantity) * common::Decimal::fromInt(priceHundredths)).unitsAt(0);
}

} // namespace elka

namespace {

// The register answers a request after this pause, not before.
constexpr auto AnswerPause = std::chrono::milliseconds(200);
constexpr auto PollPause = std::chrono::milliseconds(100);
// Status polls of one sale line: the wait for the quantity and the wait for the total share them.
constexpr int MaxPolls = 10;
// Both of the first two data bytes of the key-codes answer must be this value for a sale to count.
constexpr std::uint8_t Sold = 0xFF;

} // namespace

vmElkaXX3::vmElkaXX3() : vmCustomFiscalPrinter(DeviceKind::ElkaFiscal, true) {}

bool vmElkaXX3::Exec(elka::Command command, std::string_view data) {
    m_answer = {}; // what a failed exchange leaves must not pass for an answer
    vmSerialPort* port = SerialPort();
    if (!port) return false;
    const std::string request = elka::frame(m_sequence, command, data);
    // Purging first keeps leftovers of an earlier exchange from being read as this answer.
    port->PurgeInOut();
    if (port->Write(request.data(), static_cast<int>(request.size())) != static_cast<int>(request.size()))
        return false;
    std::this_thread::sleep_for(AnswerPause);

    // The header comes first because its byte 4 gives n, the size of the rest of the answer.
    std::string answer(elka::FrameHeaderSize, '\0');
    for (char& byte : answer)
        if (port->Read(&byte, 1, true) != 1) return false;
    const int n = static_cast<std::uint8_t>(answer[4]);
    answer.resize(elka::FrameHeaderSize + static_cast<std::size_t>(n) + 1);
    // With n of 0, only the check byte follows the header.
    if (n > 0 && port->Read(&answer[elka::FrameHeaderSize], n, true) != n) return false;
    if (port->Read(&answer.back(), 1, true) != 1) return false;

    std::optional<elka::Answer> parsed = elka::parseAnswer(answer);
    if (!parsed) return false; // a frame with a wrong check byte counts as no answer
    m_answer = std::move(*parsed);
    // The register's sequence byte goes into the next request.
    m_sequence = m_answer.sequence;
    return true;
}

std::optional<std::uint8_t> vmElkaXX3::answerByte(std::size_t index) const {
    if (index >= m_answer.data.size()) return std::nullopt;
    return static_cast<std::uint8_t>(m_answer.data[index]);
}

bool vmElkaXX3::GetStatus() {
    return Exec(elka::Status);
}

bool vmElkaXX3::OpenFiscalBon(std::string_view, std::string_view, std::string_view, int) {
    m_runningTotal = 0;
    // Whether the receipt opened is read from the status, so a lost answer here does not matter.
    Exec(elka::OpenReceipt);
    // answerByte gives nothing for a short answer, and nothing never equals 1.
    return GetStatus() && answerByte(elka::StatusReceiptOpen) == 1;
}

bool vmElkaXX3::ProgrammArticle(std::string_view name, const Decimal& price) {
    const std::optional<std::uint32_t> hundredths = elka::priceInHundredths(price);
    return hundredths && programArticle(elka::articleNameField(name), *hundredths);
}

bool vmElkaXX3::SellItem(std::string_view, std::string_view name, const Decimal& quantity,
                         const Decimal& price, std::string_view) {
    // A quantity the register refuses would leave its article key to sell one piece.
    const Decimal typed = elka::typedQuantity(quantity);
    // Example: 0.0004 rounds to 0.000, so nothing is sold.
    if (typed.isZero()) return true;
    if (typed.isNegative()) return false;
    const std::optional<std::uint32_t> hundredths = elka::priceInHundredths(price);
    // Selling after a failed step would sell the article programmed before, or another quantity.
    if (!hundredths || !programArticle(elka::articleNameField(name), *hundredths) ||
        !sendKeys(elka::quantityKeys(quantity)))
        return false;

    // A single counter serves both waits, so the second wait gets only the polls the first left: 4
    // used leaves 6.
    int polls = 0;
    const auto poll = [&] {
        ++polls;
        std::this_thread::sleep_for(PollPause);
        return GetStatus();
    };
    // The wait ends once data byte 5 reads 1 or the polls run out.
    while (answerByte(elka::StatusQuantityReady) != 1 && polls < MaxPolls)
        poll();

    // Typing '1' and then the article key sells article 1, which was programmed just above.
    const char sellArticle[] = {static_cast<char>('0' + elka::SaleArticle), elka::KeyArticle};
    const bool sold =
        sendKeys({sellArticle, sizeof sellArticle}) && answerByte(0) == Sold && answerByte(1) == Sold;
    if (!sold) return false;

    // The total is added only after the register accepted the sale; the 32-bit sum wraps like the
    // register's.
    m_runningTotal += static_cast<std::uint32_t>(elka::lineAmountInHundredths(quantity, *hundredths));
    std::uint32_t registerTotal = 0;
    while (registerTotal != m_runningTotal && polls < MaxPolls) {
        // A failed or short status still uses up one of the polls, and the last total read is
        // kept.
        if (!poll() || m_answer.data.size() < elka::StatusTotal + 4) continue;
        registerTotal = 0;
        // The four bytes are read most significant first into the register's total in hundredths.
        for (std::size_t i = elka::StatusTotal; i < elka::StatusTotal + 4; ++i)
            registerTotal = registerTotal << 8 | static_cast<std::uint8_t>(m_answer.data[i]);
    }
    return true;
}

bool vmElkaXX3::Total(const Decimal&, std::string_view) {
    // Only the payment key is sent; the amount and payment arguments are not used.
    return sendKeys(std::string(1, elka::KeyPayment));
}

bool vmElkaXX3::CloseFiscalBon() {
    return true;
}

std::optional<ReceiptState> vmElkaXX3::QueryReceiptState() {
    if (!GetStatus()) return std::nullopt;
    const std::optional<std::uint8_t> open = answerByte(elka::StatusReceiptOpen);
    if (!open) return std::nullopt;
    // Only the open flag is known, so the document number is always -1.
    return ReceiptState{*open == 1, -1};
}

} // namespace velmora::devices
