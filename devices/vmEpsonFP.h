#pragma once

#include "devices/vmCustomFiscalPrinter.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::devices {

// The frames of the Epson fiscal printer. A request and an answer share one layout:
//   0xAA 0x55, a session byte, the sequence number, the command code, the number of data bytes n, the
//   data, and a check byte that makes the bytes from the session byte to the check byte add up to 0.
namespace epson {

inline constexpr std::size_t HeaderSize = 6;
inline constexpr std::size_t MaxData = 255; // the length byte holds at most this

inline constexpr std::uint8_t CmdSetOperatorName = 0x1A; // also asks the name when sent without data
inline constexpr std::uint8_t CmdStatus = 0x2C;
inline constexpr std::uint8_t CmdOpenReceipt = 0x2D;
inline constexpr std::uint8_t CmdSale = 0x2E; // a sale line, or the total with the data 0x09 0x00
inline constexpr std::uint8_t CmdCloseReceipt = 0x2F;
inline constexpr std::uint8_t CmdDuplicate = 0x31;
inline constexpr std::uint8_t CmdDayReport = 0x33;
inline constexpr std::uint8_t CmdDateTime = 0x3D;
inline constexpr std::uint8_t CmdPoll = 0x70; // "are you ready?"; answered with 0x70 (ready) or 0x71 (busy)
inline constexpr std::uint8_t AnswerBusy = 0x71;

inline constexpr std::size_t SaleDataSize = 38;
inline constexpr std::size_t SaleNameSize = 20;
inline constexpr std::size_t OperatorNameSize = 16;

// 0 minus the sum of the bytes, modulo 256.
std::uint8_t checkByte(std::string_view bytes);
// A whole request frame; `data` holds at most MaxData bytes.
std::string requestFrame(std::uint8_t sessionByte, std::uint8_t sequence, std::uint8_t command,
                         std::string_view data = {});
// The busy poll: session byte 0, no data.
std::string pollFrame(std::uint8_t sequence);

// The 38 data bytes of a sale line: 2, the price in hundredths and the quantity in thousandths (32 bits,
// most significant byte first, truncated toward zero from the exact decimal), 7 zeros, the length of the
// name, the name in the printer code page cut to 20 bytes and zero-filled, 2. Nothing when the price or
// the quantity does not fit in 32 bits.
std::optional<std::string> saleData(std::string_view utf8Name, const Decimal& quantity, const Decimal& price);
// The 20 data bytes that set the operator's name: 0x00 0x01, the name in the printer code page in 16
// zero-filled bytes, 0x00 0x01.
std::string operatorNameData(std::string_view utf8Name);

struct Answer {
    std::uint8_t sessionByte = 0;
    std::uint8_t sequence = 0;
    std::uint8_t command = 0;
    std::string data;
};
// The answer in `frame` when it is exactly one whole frame whose check byte is right; nothing otherwise.
// The start bytes and the sequence are not checked: the printer's answers are taken as they come.
std::optional<Answer> parseAnswer(std::string_view frame);

} // namespace epson

// The Epson fiscal printer: synchronous request/answer exchanges on the calling thread. Every exchange
// waits for the printer to stop being busy, sends its frame, pauses 200 ms and reads the answer byte by
// byte; a missing byte or a wrong check byte in the answer makes it fail. Failures are false results
// only: the bill code decides what to tell the operator. The driver does not look at Working. Once an
// abort is requested every exchange fails without sending.
//
// InitFiscalPrinter, SubTotal, InMoney, OutMoney and the non-fiscal receipt keep the base results (false,
// 0); CloseOpenedBon is the base's true without sending (the printer has nothing to resolve), and
// QueryReceiptState the base's nothing (the protocol has no document number).
class vmEpsonFP : public vmCustomFiscalPrinter {
public:
    vmEpsonFP();
    ~vmEpsonFP() override { SetSerialPort(nullptr); }

    // The arguments are not sent. When the exchange fails, GetStatus refreshes StatusData so that the
    // caller can tell why.
    bool OpenFiscalBon(std::string_view operatorNumber, std::string_view password, std::string_view text,
                       int till) override;
    // Price and quantity exactly as saleData puts them; plu and tax group are not sent. The printer is
    // polled until ready afterwards, whether the line was taken or not.
    bool SellItem(std::string_view plu, std::string_view name, const Decimal& quantity, const Decimal& price,
                  std::string_view taxGroup) override;
    // The printer pays the whole amount in its default way; amount and payment are not sent.
    bool Total(const Decimal& amount, std::string_view payment) override;
    bool CloseFiscalBon() override;

    // True when the printer answered and the first two bytes of its status are 0 (an answer with fewer
    // than two status bytes tells nothing good: false).
    bool GetStatus();
    // The data of the last status answer that arrived whole.
    const std::string& StatusData() const { return m_status; }
    bool PrintDuplicate();
    // Option "1" sends 0xFF 0xFF, option "3" 0x00 0x00; any other option is refused without sending.
    bool ReportDayFinans(std::string_view option);
    // The answer is not decoded: empty text in every case.
    std::string GetDateTime();
    // The 16 name bytes from offset 2 of the answer data, up to the first zero, as UTF-8; empty when the
    // exchange failed or the answer has no name. The operator number is not sent.
    std::string GetOperatorName(int operatorNumber);
    // The operator number is not sent; GetStatus follows.
    bool SetOperatorName(int operatorNumber, std::string_view name);

    // Operations this printer does from its own keyboard: true without sending.
    bool SetDateTime(std::string_view) { return true; }
    bool ReportOperatorX() { return true; }
    bool ReportFMDetailByBlock(int, int) { return true; }
    bool ReportFMDetailByDate(std::string_view, std::string_view) { return true; }
    bool ReportFMShortByBlock(int, int) { return true; }
    bool ReportFMShortByDate(std::string_view, std::string_view) { return true; }

    // The sequence number the next frame carries: 7 after construction, +1 for every frame sent.
    std::uint8_t SequenceNumber() const { return m_sequence; }
    // How long the printer may keep answering "busy" before an exchange gives up without sending. Past
    // it, the next exchanges give it a second and give up while the printer is still busy.
    void SetBusyTimeout(std::chrono::milliseconds timeout) { m_busyTimeout = timeout; }

    // The pause between a frame and the reading of its answer, which the printer needs.
    static constexpr std::chrono::milliseconds AnswerPause{200};

private:
    // Waits until ready, sends the command and reads its whole answer.
    std::optional<epson::Answer> exec(std::uint8_t command, std::string_view data = {});
    // Polls until the printer stops answering "busy". False only when it is still busy after the busy
    // time-out; a printer that does not answer the poll is left to fail the exchange itself.
    bool waitReady();
    // Sends one frame (the queues discarded first), pauses, and reads one whole answer.
    std::optional<epson::Answer> transact(const std::string& frame);
    // Appends `count` bytes read one at a time, each waited for; false when one does not come.
    bool readBytes(std::string& into, std::size_t count);
    // After a printing command that was taken: polls until the printer has printed it. Returns `done`.
    bool waitReadyIfDone(bool done);

    std::uint8_t m_sequence = 7;
    std::uint8_t m_sessionByte = 0; // byte 2 of the last answer, carried into the next command
    std::string m_status;
    std::chrono::milliseconds m_busyTimeout{std::chrono::seconds(60)};
    bool m_stillBusy = false; // the last wait ended with the printer busy past the limit
};

} // namespace velmora::devices
