/*
 * Builds and parses the frames a Datecs register exchanges. To send, text is turned into the
 * register's character set, closed with 0x0D and a CRC, and wrapped in each direction's start and
 * idle bytes. To receive, FrameReader passes each byte to an IncomingMessage, whose running CRC
 * ends at zero when the frame is intact. IdleStream paces the idle bytes at the line's baud rate.
 */
#include "devices/DatecsFrame.h"

#include "common/Text.h"
#include "devices/Comm.h"

#include <algorithm>
#include <array>
#include <thread>

namespace velmora::devices::datecs {

namespace {

// The register's code of each Cyrillic letter, in Windows-1251 order (А … Я); upper and lower case alike.
constexpr std::array<std::uint8_t, 32> CyrillicCodes = {
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7E, 0x7B, 0x7F, 0x7C, 0x7D};

} // namespace

// The old low byte moves up, with the parity of the old high byte in its top bit, and the new byte
// enters below, XORed with the parity byte. Example: crc 0x0100 and byte 0 give parity 0x01, so
// the result is 0x8001.
std::uint16_t crcStep(std::uint16_t crc, std::uint8_t byte) {
    const std::uint8_t high = crc >> 8;
    // Bit i of the parity byte is the XOR of bits i to 7 of the high byte.
    std::uint8_t parity = 0;
    std::uint8_t running = 0;
    for (int i = 7; i >= 0; --i) {
        running ^= (high >> i) & 1;
        parity |= running << i;
    }
    const std::uint8_t low = static_cast<std::uint8_t>(crc) ^ static_cast<std::uint8_t>((parity & 1) << 7);
    return static_cast<std::uint16_t>(low << 8 | (byte ^ parity));
}

std::uint16_t messageCrc(std::string_view translated) {
    std::uint16_t crc = 0;
    for (const char c : translated)
        crc = crcStep(crc, static_cast<std::uint8_t>(c));
    // The 0x0D and two zero bytes leave room for the CRC, so a receiver that feeds the real CRC
    // bytes in their place ends at 0.
    crc = crcStep(crc, FrameEnd);
    crc = crcStep(crc, 0);
    return crcStep(crc, 0);
}

std::uint8_t toRegisterByte(std::uint8_t cp1251) {
    // 0xC0–0xFF fold to 0x80–0xBF, so both cases of a Cyrillic letter share one table index (the
    // low five bits). For example, 0xFF becomes 0xBF, index 31, code 0x7D. Lower-case Latin
    // 0x61–0x7F drops to upper case, and 0x60 becomes a space.
    const std::uint8_t v = cp1251 >= 0xC0 ? cp1251 - 0x40 : cp1251;
    if (v < 0x60) return v;
    if (v == 0x60) return ' ';
    if (v < 0x80) return v - 0x20;
    return CyrillicCodes[v & 0x1F];
}

std::string toRegisterText(std::string_view utf8) {
    std::string text = common::toCp1251(utf8);
    for (char& c : text)
        c = static_cast<char>(toRegisterByte(static_cast<std::uint8_t>(c)));
    return text;
}

std::string fromRegisterText(std::string_view registerText) {
    std::string cp1251(registerText);
    for (char& c : cp1251) {
        const auto b = static_cast<std::uint8_t>(c);
        // Each value from 0x60 to 0x7F appears once in the table, so every byte in that range
        // comes back as an upper-case letter; 0x7E, for example, becomes 0xDB.
        if (b < 0x60 || b > 0x7F) continue;
        for (std::size_t letter = 0; letter < CyrillicCodes.size(); ++letter)
            if (CyrillicCodes[letter] == b) c = static_cast<char>(0xC0 + letter);
    }
    return common::fromCp1251(cp1251);
}

std::string framedMessage(std::string_view translated) {
    const std::uint16_t crc = messageCrc(translated);
    std::string framed(translated);
    framed += FrameEnd;
    framed += static_cast<char>(crc >> 8);
    framed += static_cast<char>(crc & 0xFF);
    return framed;
}

std::string driverFrame(std::string_view utf8Message) {
    return std::string("\xFF\xFF\x0A") + framedMessage(toRegisterText(utf8Message)) + "\xFF\xFF";
}

std::string answerFrame(std::string_view utf8Answer) {
    return std::string("\xFF\x0A") + framedMessage(toRegisterText(utf8Answer)) + "\xFF";
}

std::string registerFrame(std::string_view translated) {
    return FrameStart + framedMessage(translated);
}

std::vector<std::string> messageFields(std::string_view message) {
    std::vector<std::string> fields;
    // Text after the last ';' is dropped: "A;B;C" gives "A" and "B", and an empty message gives no
    // fields.
    for (std::size_t end; (end = message.find(';')) != std::string_view::npos; message.remove_prefix(end + 1))
        fields.emplace_back(message.substr(0, end));
    return fields;
}

std::string field(const std::vector<std::string>& fields, std::size_t n) {
    // n = 0 and any n past the end both give an empty string.
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

bool IncomingMessage::take(std::uint8_t byte) {
    // The CRC counts every byte, including the 0x0D and the bytes dropped past MaxMessage, so an
    // overflowed message can still check intact.
    m_crc = crcStep(m_crc, byte);
    if (byte == FrameEnd) return true;
    if (m_text.size() < MaxMessage)
        m_text += static_cast<char>(byte);
    else
        m_overflowed = true;
    return false;
}

FrameReader::Result FrameReader::feed(std::uint8_t byte) {
    switch (m_state) {
    case State::Outside:
        if (byte == FrameStart) {
            m_message.clear();
            m_state = State::Message;
        }
        return Result::Pending;
    case State::Message:
        // A 0x0A restarts the message only here; in the CRC states it is taken as a CRC byte.
        if (byte == FrameStart)
            m_message.clear();
        else if (m_message.take(byte))
            m_state = State::CrcHigh;
        return Result::Pending;
    case State::CrcHigh:
        m_message.takeCrc(byte);
        m_state = State::CrcLow;
        return Result::Pending;
    case State::CrcLow:
        m_message.takeCrc(byte);
        m_state = State::Outside;
        return m_message.intact() ? Result::Good : Result::BadCrc;
    }
    return Result::Pending;
}

void setRts(vmCustomComm& port, bool on) {
    try {
        port.SetRTSState(on);
    } catch (const CommError&) {
        // no modem lines on this device, or the port closed meanwhile
    }
}

bool writeBytes(vmCustomComm& port, std::string_view bytes) {
    return port.Write(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

std::string readAnnounced(vmCustomComm& port, int count) {
    // The count is clamped to 0..MaxMessage, so an announced 300 asks for 255 bytes. A closed
    // port's -1 gives an empty string.
    std::string bytes(std::min(static_cast<std::size_t>(std::max(count, 0)), MaxMessage), '\0');
    const int got = port.Read(bytes.data(), static_cast<int>(bytes.size()), false);
    bytes.resize(static_cast<std::size_t>(std::max(got, 0)));
    return bytes;
}

void IdleStream::sendNext(vmCustomComm& port, const std::function<std::optional<int>()>& nextAddress) {
    constexpr int IdleBytesPerAddress = 17;
    constexpr int BitsPerByte = 10; // start, 8 data bits, stop
    // Waits until the previous bytes have had time to leave the line. The default time point is in
    // the past, so the first call does not wait.
    std::this_thread::sleep_until(m_lineFree);
    std::string bytes;
    if (!m_addressSent) {
        if (const std::optional<int> address = nextAddress()) {
            // Address 7 gives 0x11 0x11 '0' '7'. The count restarts, so the idle byte sent with
            // the address is the first of the next 17.
            bytes = common::formatText("\x11\x11%02d", *address);
            m_idleCount = 0;
            m_addressSent = true;
        }
    }
    bytes += Idle;
    setRts(port, false);
    writeBytes(port, bytes);
    if (++m_idleCount >= IdleBytesPerAddress) m_addressSent = false;
    // The max with 1 keeps an unknown rate from dividing by zero. At 9600 baud, five bytes take
    // 5208 µs and one takes 1041 µs.
    const int bitsPerSecond = std::max(1, baudRateValue(port.BaudRate()));
    m_lineFree = std::chrono::steady_clock::now() +
                 std::chrono::microseconds(1'000'000LL * BitsPerByte * static_cast<long long>(bytes.size()) /
                                           bitsPerSecond);
}

} // namespace velmora::devices::datecs
