#include "devices/vmEpsonFP.h"

#include "common/Text.h"

#include <limits>
#include <stdexcept>
#include <thread>

namespace velmora::devices {

namespace epson {

namespace {

// The value times `factor`, truncated toward zero, when it fits in 32 bits. The decimal is exact, so
// 1.15 × 100 is 115, not the 114 a double-precision product would truncate to.
std::optional<std::int32_t> truncatedUnits(const Decimal& value, std::int64_t factor) {
    try {
        const std::int64_t units = (value * Decimal::fromInt(factor)).truncatedToInt();
        if (units < std::numeric_limits<std::int32_t>::min() ||
            units > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(units);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

void putBigEndian32(std::string& into, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        into[offset + static_cast<std::size_t>(i)] = static_cast<char>(bits >> (24 - 8 * i));
}

// The text in the printer code page, cut or zero-filled to exactly `size` bytes.
std::string printerField(std::string_view utf8, std::size_t size) {
    std::string field = common::utf8ToPrinter(utf8);
    field.resize(size, '\0');
    return field;
}

} // namespace

std::uint8_t checkByte(std::string_view bytes) {
    unsigned sum = 0;
    for (const char c : bytes)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(0u - sum);
}

std::string requestFrame(std::uint8_t sessionByte, std::uint8_t sequence, std::uint8_t command,
                         std::string_view data) {
    std::string frame{'\xAA',
                      '\x55',
                      static_cast<char>(sessionByte),
                      static_cast<char>(sequence),
                      static_cast<char>(command),
                      static_cast<char>(data.size())};
    frame += data;
    frame += static_cast<char>(checkByte(std::string_view(frame).substr(2)));
    return frame;
}

std::string pollFrame(std::uint8_t sequence) {
    return requestFrame(0, sequence, CmdPoll);
}

std::optional<std::string> saleData(std::string_view utf8Name, const Decimal& quantity,
                                    const Decimal& price) {
    const auto hundredths = truncatedUnits(price, 100);
    const auto thousandths = truncatedUnits(quantity, 1000);
    if (!hundredths || !thousandths) return std::nullopt;
    std::string name = common::utf8ToPrinter(utf8Name);
    if (name.size() > SaleNameSize) name.resize(SaleNameSize);

    std::string data(SaleDataSize, '\0');
    data[0] = 2;
    putBigEndian32(data, 1, *hundredths);
    putBigEndian32(data, 5, *thousandths);
    data[16] = static_cast<char>(name.size());
    data.replace(17, name.size(), name);
    data[37] = 2;
    return data;
}

std::string operatorNameData(std::string_view utf8Name) {
    return std::string("\x00\x01", 2) + printerField(utf8Name, OperatorNameSize) + std::string("\x00\x01", 2);
}

std::optional<Answer> parseAnswer(std::string_view frame) {
    if (frame.size() <= HeaderSize) return std::nullopt;
    const std::size_t length = static_cast<std::uint8_t>(frame[5]);
    if (frame.size() != HeaderSize + length + 1) return std::nullopt;
    if (checkByte(frame.substr(2)) != 0) return std::nullopt; // the check byte included, the sum is 0
    return Answer{static_cast<std::uint8_t>(frame[2]), static_cast<std::uint8_t>(frame[3]),
                  static_cast<std::uint8_t>(frame[4]), std::string(frame.substr(HeaderSize, length))};
}

} // namespace epson

using namespace epson;

vmEpsonFP::vmEpsonFP() : vmCustomFiscalPrinter(DeviceKind::Epson, true) {}

bool vmEpsonFP::readBytes(std::string& into, std::size_t count) {
    for (; count > 0; --count) {
        char byte = 0;
        if (SerialPort()->Read(&byte, 1, true) != 1) return false;
        into += byte;
    }
    return true;
}

std::optional<Answer> vmEpsonFP::transact(const std::string& frame) {
    vmSerialPort* port = SerialPort();
    if (!port) return std::nullopt;
    port->PurgeInOut(); // what is left of an earlier answer is not this frame's answer
    const int size = static_cast<int>(frame.size());
    if (port->Write(frame.data(), size) != size) return std::nullopt;
    std::this_thread::sleep_for(AnswerPause);

    std::string bytes;
    if (!readBytes(bytes, HeaderSize)) return std::nullopt;
    if (!readBytes(bytes, static_cast<std::uint8_t>(bytes[5]) + 1u)) return std::nullopt; // data, check byte

    std::optional<Answer> answer = parseAnswer(bytes);
    if (answer) m_sessionByte = answer->sessionByte;
    return answer;
}

bool vmEpsonFP::waitReady() {
    // A printer that stayed busy past the limit once is given a second more, not the whole limit again:
    // every step of a receipt would otherwise wait it anew.
    const auto deadline =
        std::chrono::steady_clock::now() + (m_stillBusy ? std::chrono::milliseconds(1000) : m_busyTimeout);
    for (;;) {
        if (AbortRequested()) return false;
        // Every poll, the repeated ones too, is a fresh poll frame with the next sequence number: echoing
        // the busy answer's header back would send the printer command 0x71, which it does not list,
        // while a fresh poll asks it the same question as the first one did.
        const std::optional<Answer> answer = transact(pollFrame(m_sequence++));
        if (!answer || answer->command != AnswerBusy) {
            m_stillBusy = false;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_stillBusy = true;
            return false;
        }
    }
}

std::optional<Answer> vmEpsonFP::exec(std::uint8_t command, std::string_view data) {
    if (AbortRequested() || !waitReady()) return std::nullopt;
    return transact(requestFrame(m_sessionByte, m_sequence++, command, data));
}

bool vmEpsonFP::waitReadyIfDone(bool done) {
    if (done) waitReady();
    return done;
}

bool vmEpsonFP::OpenFiscalBon(std::string_view, std::string_view, std::string_view, int) {
    const bool done = exec(CmdOpenReceipt).has_value();
    if (!done && !m_stillBusy && !AbortRequested()) GetStatus();
    return done;
}

bool vmEpsonFP::SellItem(std::string_view, std::string_view name, const Decimal& quantity,
                         const Decimal& price, std::string_view) {
    const std::optional<std::string> data = saleData(name, quantity, price);
    if (!data) return false;
    const bool done = exec(CmdSale, *data).has_value();
    waitReady();
    return done;
}

bool vmEpsonFP::Total(const Decimal&, std::string_view) {
    return waitReadyIfDone(exec(CmdSale, std::string_view("\x09\x00", 2)).has_value());
}

bool vmEpsonFP::CloseFiscalBon() {
    return waitReadyIfDone(exec(CmdCloseReceipt).has_value());
}

bool vmEpsonFP::GetStatus() {
    const std::optional<Answer> answer = exec(CmdStatus);
    if (!answer) return false;
    m_status = answer->data;
    return m_status.size() >= 2 && m_status[0] == 0 && m_status[1] == 0;
}

bool vmEpsonFP::PrintDuplicate() {
    return waitReadyIfDone(exec(CmdDuplicate).has_value());
}

bool vmEpsonFP::ReportDayFinans(std::string_view option) {
    std::string data;
    if (option == "1")
        data = "\xFF\xFF";
    else if (option == "3")
        data = std::string(2, '\0');
    else
        return false; // no other report is known, and a guessed one could be a fiscal closing
    return waitReadyIfDone(exec(CmdDayReport, data).has_value());
}

std::string vmEpsonFP::GetDateTime() {
    exec(CmdDateTime);
    return {};
}

std::string vmEpsonFP::GetOperatorName(int) {
    const std::optional<Answer> answer = exec(CmdSetOperatorName);
    if (!answer || answer->data.size() <= 2) return {};
    const std::string name = answer->data.substr(2, OperatorNameSize);
    return common::printerToUtf8(name.substr(0, name.find('\0')));
}

bool vmEpsonFP::SetOperatorName(int, std::string_view name) {
    const bool done = exec(CmdSetOperatorName, operatorNameData(name)).has_value();
    GetStatus();
    return done;
}

} // namespace velmora::devices
