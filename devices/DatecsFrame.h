#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::devices::datecs {

// What the Datecs 500-series registers and the computer exchange: semicolon-separated text messages in
// frames closed by a 16-bit CRC, in the register's own upper-case character set.

inline constexpr char Ack = 0x06, Nak = 0x15, AddressPrefix = 0x11, Hold = 0x13, Idle = '\xFF',
                      FrameStart = 0x0A, FrameEnd = 0x0D;
// The longest message either side keeps; the rest of a longer one is dropped.
inline constexpr std::size_t MaxMessage = 255;

// The CRC register after one more byte (polynomial 0x8001, most significant bit first, initial value 0).
std::uint16_t crcStep(std::uint16_t crc, std::uint8_t byte);
// The CRC a frame carries after `message` and its 0x0D: the register fed with both and two zero bytes.
// Fed with the message, 0x0D and the two CRC bytes instead, the register ends at 0.
std::uint16_t messageCrc(std::string_view translated);

// One Windows-1251 byte in the register's character set (letters upper case, Cyrillic at 0x60-0x7F).
std::uint8_t toRegisterByte(std::uint8_t cp1251);
// A UTF-8 text in the register's character set.
std::string toRegisterText(std::string_view utf8);
// A text in the register's character set as UTF-8 (Cyrillic letters come back upper case).
std::string fromRegisterText(std::string_view registerText);

// The message, its 0x0D and its CRC (high byte first): the part every frame shares. `translated` is
// already in the register's character set.
std::string framedMessage(std::string_view translated);
// What the driver sends to its register: 0xFF 0xFF, 0x0A, the framed message, 0xFF 0xFF.
std::string driverFrame(std::string_view utf8Message);
// What the server answers a register: 0xFF, 0x0A, the framed answer, 0xFF.
std::string answerFrame(std::string_view utf8Answer);
// What a register sends: 0x0A and the framed message.
std::string registerFrame(std::string_view translated);

// Field n (from 1) is the text before the n-th ";"; the texts the message has, in order (a text not
// followed by ";" is not a field).
std::vector<std::string> messageFields(std::string_view message);
// Field n of `fields`, empty when the message has no such field.
std::string field(const std::vector<std::string>& fields, std::size_t n);

// Fixed sequences.
inline constexpr std::string_view ReceiptRequest{"\xFF\xFF\x13\x13\x13\xFF\xFF\x13", 8}; // open or close
inline constexpr std::string_view Refusal = ReceiptRequest;     // the server refusing a query
inline constexpr std::string_view Rejection{"\x15\xFF\xFF", 3}; // a frame whose CRC is wrong
inline constexpr std::string_view HoldSequence{"\xFF\x13\x13\x13", 4};

// A message being received: its bytes (the first MaxMessage kept) and the CRC over everything taken.
class IncomingMessage {
public:
    void clear() {
        m_text.clear();
        m_crc = 0;
        m_overflowed = false;
    }
    // A byte of the message; true when it is the 0x0D that ends it.
    bool take(std::uint8_t byte);
    // One of the two CRC bytes after the 0x0D.
    void takeCrc(std::uint8_t byte) { m_crc = crcStep(m_crc, byte); }
    // After both CRC bytes: whether the frame came whole.
    bool intact() const { return m_crc == 0; }
    const std::string& text() const { return m_text; }
    // More than MaxMessage bytes came: text() is only the start of the message.
    bool overflowed() const { return m_overflowed; }

private:
    std::uint16_t m_crc = 0;
    std::string m_text;
    bool m_overflowed = false;
};

// Receives frames byte by byte: 0x0A starts one, 0x0D ends its message, two CRC bytes follow.
class FrameReader {
public:
    enum class Result { Pending, Good, BadCrc };
    // Bytes before a frame start are ignored. A 0x0A inside a message starts it again.
    Result feed(std::uint8_t byte);
    bool inFrame() const { return m_state != State::Outside; }
    // The message of the last frame, in the register's character set.
    const std::string& message() const { return m_message.text(); }
    void reset() { m_state = State::Outside; }

private:
    enum class State { Outside, Message, CrcHigh, CrcLow };
    State m_state = State::Outside;
    IncomingMessage m_message;
};

} // namespace velmora::devices::datecs

namespace velmora::devices {
class vmCustomComm;
}

namespace velmora::devices::datecs {
// Sets RTS where the line has one (a pseudo-terminal has none: nothing happens there).
void setRts(vmCustomComm& port, bool on);
// Writes a byte sequence; false when the port did not take all of it.
bool writeBytes(vmCustomComm& port, std::string_view bytes);

// The bytes a count callback announced, read without waiting, at most MaxMessage of them.
std::string readAnnounced(vmCustomComm& port, int count);

// The stream both ends keep on the line while nothing else happens, one byte per transmit-empty event:
// idle bytes 0xFF, and 0x11 0x11 with a register's address in two digits before every 17th. Touched on
// the port's watcher thread only.
class IdleStream {
public:
    explicit IdleStream(bool addressSent) : m_addressSent(addressSent) {}
    // The address sequence when one is due and `nextAddress` gives one, then an idle byte. The bytes
    // leave at the line's speed: a serial line reports its output empty once they are on the wire, a
    // pseudo-terminal at once, and the stream would then take all the processor it can get.
    void sendNext(vmCustomComm& port, const std::function<std::optional<int>()>& nextAddress);
    void markAddressSent() { m_addressSent = true; }
    // The next idle byte is preceded by an address.
    void markAddressDue() { m_addressSent = false; }
    // Counting towards the next address starts again.
    void restartCount() { m_idleCount = 0; }

private:
    bool m_addressSent;
    int m_idleCount = 0;
    std::chrono::steady_clock::time_point m_lineFree;
};
} // namespace velmora::devices::datecs
