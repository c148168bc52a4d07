#pragma once

#include "common/DateTime.h"
#include "devices/vmCustomFiscalPrinter.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::devices {

// The FP-3530 frame protocol: one request frame out, one answer frame (or a NAK / SYN byte) back.
namespace fp3530 {

inline constexpr std::uint8_t Preamble = 0x01, Terminator = 0x03, Separator = 0x04, Postamble = 0x05,
                              Nak = 0x15, Syn = 0x16;
// The length byte is the number of data bytes plus this, in a request and in an answer.
inline constexpr std::uint8_t RequestLengthBase = 0x24, AnswerLengthBase = 0x2B;
// Sequence numbers run from FirstSequence up to LastSequence and wrap to FirstSequence.
inline constexpr std::uint8_t FirstSequence = 0x20, LastSequence = 0x7F;
// The printer's buffer takes this many data bytes of a request; longer data is cut.
inline constexpr std::size_t MaxRequestData = 93;
inline constexpr std::size_t StatusSize = 6;
using Status = std::array<std::uint8_t, StatusSize>;

// The check-sum field: the 16-bit sum of `covered`, four nibbles, most significant first, each + 0x30.
std::string checkSumField(std::string_view covered);
// 0x01, length, sequence, command, data (already in the printer code page), 0x05, check sum, 0x03.
std::string requestFrame(std::uint8_t sequence, std::uint8_t command, std::string_view printerData);

struct Answer {
    std::uint8_t sequence = 0;
    std::uint8_t command = 0;
    std::string data; // in the printer code page
    Status status{};
};
// A whole answer frame as read from the line; nothing when it is cut short or its check sum is wrong.
// The separator, postamble and terminator bytes are not compared, as the printer's own tools do not.
std::optional<Answer> parseAnswer(std::string_view frame);

// Error codes of the driver: one per status condition and three of the exchange itself.
inline constexpr std::int32_t AnswerTimedOut = 0x20000015, NakReceived = 0x20000016,
                              BadStartByte = 0x20000017;

struct StatusCondition {
    int byte;
    int bit;
    std::int32_t code;
    const char* message;
};
// The conditions the driver tells the operator about, in the order it tests them.
extern const std::array<StatusCondition, 13> StatusConditions;
// The first condition set in `status`, or nothing.
const StatusCondition* firstStatusCondition(const Status& status);
// Whether the printer sets the condition when it does not carry a command out (no paper, not allowed now,
// ...), as opposed to reporting something that happened before (the memory was reset, ...).
bool refuses(const StatusCondition& condition);
// The first condition set in `status` that refuses, or nothing.
const StatusCondition* refusalCondition(const Status& status);

} // namespace fp3530

// The FP-3530 fiscal printer. Every command is synchronous: the frame goes out, 300 ms later the answer is
// read. A command whose exchange fails raises DeviceError: the exchange's own failures ("OpenFiscalBon.
// Timeout.", "OpenFiscalBon. NAK Recieved.", ...) whatever the command, or the command's failure text
// ("Error in SellItem") when the answer came but was not valid. Status conditions the printer reports
// are shown through the dialogs seam and do not fail the command, except in the answers to the steps of a
// receipt (open, sale, payment, close): a condition there that refuses (no paper, not allowed now, ...)
// means the step was not done, and the step raises DeviceRefused instead of showing it. A printer that
// keeps answering "busy" (SYN) longer than BusyTimeout() fails the command as a silent one does. Texts
// are UTF-8.
class vmFP3530 : public vmCustomFiscalPrinter {
public:
    vmFP3530();
    ~vmFP3530() override { SetSerialPort(nullptr); }

    // Published properties.
    bool DoubleBon() const { return m_doubleBon; }
    void SetDoubleBon(bool on) { m_doubleBon = on; }
    int LineFeedTotal() const { return m_lineFeedTotal; }
    void SetLineFeedTotal(int lines) { m_lineFeedTotal = lines; }
    const std::vector<std::string>& SalesHeader() const { return m_salesHeader; }
    void SetSalesHeader(std::vector<std::string> lines) { m_salesHeader = std::move(lines); }
    const std::vector<std::string>& SalesFooter() const { return m_salesFooter; }
    void SetSalesFooter(std::vector<std::string> lines) { m_salesFooter = std::move(lines); }
    const std::string& TotalFirstRow() const { return m_totalFirstRow; }
    void SetTotalFirstRow(std::string_view text) { m_totalFirstRow = text; }
    const std::string& TotalSecondRow() const { return m_totalSecondRow; }
    void SetTotalSecondRow(std::string_view text) { m_totalSecondRow = text; }

    // Receipt operations of the interface.
    bool InitFiscalPrinter() override;
    bool OpenFiscalBon(std::string_view operatorNumber, std::string_view password, std::string_view text,
                       int till) override;
    bool SellItem(std::string_view plu, std::string_view name, const Decimal& quantity, const Decimal& price,
                  std::string_view taxGroup) override;
    Decimal SubTotal() override;
    bool Total(const Decimal& amount, std::string_view payment) override;
    bool CloseFiscalBon() override;
    bool OpenNonFiscalBon() override;
    bool PrintNonFiscalText(std::string_view text) override;
    bool CloseNonFiscalBon() override;
    bool InMoney(const Decimal& amount) override;
    bool OutMoney(const Decimal& amount) override;
    // Closes, annuls or pays a fiscal receipt the printer still has open, asking the operator first when
    // it holds sums. Raises the failing command's error.
    bool CloseOpenedBon() override;
    // Whether a fiscal receipt is open (status byte 2 bit 3) and the last document number; nothing when
    // the printer does not answer. Never raises.
    std::optional<ReceiptState> QueryReceiptState() override;

    // The printer's own commands.
    bool SellItemEx(std::string_view plu, std::string_view firstLine, std::string_view secondLine,
                    const Decimal& amount, std::string_view taxGroup);
    // False without sending for 29 characters or more.
    bool PrintFiscalFreeText(std::string_view text);
    bool PrintDuplicate();
    // False without sending unless 0 <= lines <= 99 and 0 <= paper <= 3.
    bool PaperFeed(int lines, int paper);
    bool ReportDayFinans(std::string_view option);
    bool ReportOperatorX();
    bool ClearSumOperator(std::string_view operatorNumber, std::string_view password);
    bool ReportFMDetailByBlock(int first, int last);
    bool ReportFMDetailByDate(const common::Date& from, const common::Date& to);
    bool ReportFMShortByBlock(int first, int last);
    bool ReportFMShortByDate(const common::Date& from, const common::Date& to);
    // The name after the answer's last comma; empty when the answer was not valid.
    std::string GetOperatorName(int operatorNumber);
    bool SetOperatorName(int operatorNumber, std::string_view name);
    std::string GetDateTime();
    bool SetDateTime(std::string_view text);
    // Asks for the status; Status() holds it afterwards.
    bool VerifyPrinterStatus();
    // The open receipt's can-void flag and group sums; LastAnswer() holds them afterwards.
    bool GetBonInfo();
    // The open receipt's flag, items, amount and paid amount; LastAnswer() holds them afterwards.
    bool GetStatusFiscalClose(std::string_view option);
    bool OpenCase();
    bool ClearDisplay();
    bool SetDownDispText(std::string_view text);
    bool SetUpDispText(std::string_view text);
    bool ShowDispTime();
    bool SetDispFullCtrl(std::string_view text);
    bool GetDayInfo();
    // -1 when the answer is not a number.
    long GetLastDocNum();

    // How long the printer may answer "busy" to one command. Printing a receipt or a report keeps it busy
    // for seconds; a minute of SYN bytes, each within the read time-out, is a printer that hangs.
    std::chrono::milliseconds BusyTimeout() const { return m_busyTimeout; }
    void SetBusyTimeout(std::chrono::milliseconds timeout) { m_busyTimeout = timeout; }

    // How the status of an answer is treated (see the class comment).
    enum class StatusMode { Show, RefusalFails, Quiet };

    // The last answer's data (UTF-8) and status bytes; 0 or the code of the exchange's last failure.
    const std::string& LastAnswer() const { return m_answerText; }
    const fp3530::Status& Status() const { return m_status; }
    std::int32_t ErrorCode() const { return m_errorCode; }
    // The text kept by ReportDayFinans and GetDayInfo.
    const std::string& ReportText() const { return m_reportText; }

    // One exchange: the command with its data (UTF-8) out, the answer in. True when the answer came whole
    // with a correct check sum; false when its header or check sum was not; raises the exchange's failures.
    bool ExecCommand(std::uint8_t command, std::string_view data = {});

private:
    void annulGroups(const std::array<Decimal, 4>& groupSums);
    // Runs the command and raises `failure` unless the exchange succeeded.
    void execOrRaise(std::uint8_t command, std::string_view data, const char* failure);
    // A step of a fiscal receipt: as execOrRaise, and DeviceRefused when the status says it was refused.
    void execReceiptStep(std::uint8_t command, std::string_view data, const char* failure);
    // One attempt's answer after the frame went out: NotAnswered when its header or check sum was not
    // valid, Retry when the frame is to go out again.
    enum class Attempt { Answered, NotAnswered, Retry };
    Attempt readAnswer(int& failures);
    std::uint8_t nextSequence();
    // The sale's data field: text, TAB, the group letter, the amount.
    std::string saleData(std::string_view text, const Decimal& amount, std::string_view taxGroup,
                         const char* failure) const;
    bool cashInOut(const Decimal& signedAmount, const char* refusedMessage, const char* refusedError,
                   const char* failure);
    void printFreeLines(const std::vector<std::string>& lines);
    void showStatusCondition();
    std::string answerField(std::size_t index) const;

    bool m_doubleBon = false;
    int m_lineFeedTotal = 0;
    std::vector<std::string> m_salesHeader;
    std::vector<std::string> m_salesFooter;
    std::string m_totalFirstRow = " ";
    std::string m_totalSecondRow = " ";

    std::uint8_t m_sequence = fp3530::FirstSequence;
    StatusMode m_statusMode = StatusMode::Show;
    std::chrono::milliseconds m_busyTimeout{std::chrono::seconds(60)};
    std::int32_t m_errorCode = 0;
    fp3530::Status m_status{};
    std::string m_answerText;
    std::string m_reportText;
};

} // namespace velmora::devices
