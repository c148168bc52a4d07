/*
 * Drives a fiscal printer over a serial port with framed request/answer exchanges. requestFrame
 * wraps each command's data in a length byte, a sequence number, a postamble and a four-byte check
 * sum; readAnswer reads the reply byte by byte, copes with busy, NAK and stray start bytes, and
 * parseAnswer verifies it. ExecCommand is the one path to the printer: it stores the answer's
 * status bytes in m_status and its data, as UTF-8, in m_answerText, and the public operations read
 * that data through answerField. Failures become DeviceError through execOrRaise. Receipt steps go
 * through execReceiptStep, which also turns a refusal flagged in the status into DeviceRefused,
 * while StatusModeScope decides whether a status condition is shown to the operator.
 */
#include "devices/vmFP3530.h"

#include "common/Text.h"

#include <charconv>
#include <chrono>
#include <thread>

namespace velmora::devices {

namespace fp3530 {

// Adds the bytes into a 16-bit sum that wraps past 0xFFFF, then writes its four nibbles, most
// significant first, each as 0x30 plus the nibble. A sum of 0x01A3 gives the bytes 0x30 0x31 0x3A
// 0x33, so nibbles above 9 come out past the digit '9'.
std::string checkSumField(std::string_view covered) {
    std::uint16_t sum = 0;
    for (const char c : covered)
        sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
    std::string field(4, '\0');
    for (int i = 0; i < 4; ++i)
        field[static_cast<std::size_t>(i)] = static_cast<char>(0x30 + ((sum >> (12 - 4 * i)) & 0x0F));
    return field;
}

// The check sum covers everything from the length byte to the postamble, both included; the
// preamble and the terminator lie outside it. The length byte is the data size plus
// RequestLengthBase, and ExecCommand keeps the data within MaxRequestData before calling.
std::string requestFrame(std::uint8_t sequence, std::uint8_t command, std::string_view printerData) {
    std::string covered;
    covered += static_cast<char>(printerData.size() + RequestLengthBase);
    covered += static_cast<char>(sequence);
    covered += static_cast<char>(command);
    covered += printerData;
    covered += static_cast<char>(Postamble);
    return static_cast<char>(Preamble) + covered + checkSumField(covered) + static_cast<char>(Terminator);
}

// Only the total size and the check sum are checked. The preamble, separator, postamble and
// terminator bytes are taken as they stand, and the sequence is not compared with the request's.
std::optional<Answer> parseAnswer(std::string_view frame) {
    // Preamble, length, sequence, command, separator, status, postamble, check sum, terminator.
    constexpr std::size_t FrameBytesBesideData = 1 + 3 + 1 + StatusSize + 1 + 4 + 1;
    if (frame.size() < FrameBytesBesideData) return std::nullopt;
    // A length byte below AnswerLengthBase counts as no data rather than a negative length, so
    // such a frame must be exactly FrameBytesBesideData bytes long.
    const int dataLength = std::max(0, static_cast<unsigned char>(frame[1]) - AnswerLengthBase);
    if (frame.size() != FrameBytesBesideData + static_cast<std::size_t>(dataLength)) return std::nullopt;
    // Length, sequence and command (3), then the data, the separator, the status and the
    // postamble: the bytes the check sum was computed over, starting at offset 1.
    const std::size_t coveredLength = 3 + static_cast<std::size_t>(dataLength) + 1 + StatusSize + 1;
    if (checkSumField(frame.substr(1, coveredLength)) != frame.substr(1 + coveredLength, 4))
        return std::nullopt;
    Answer answer;
    answer.sequence = static_cast<std::uint8_t>(frame[2]);
    answer.command = static_cast<std::uint8_t>(frame[3]);
    answer.data = frame.substr(4, static_cast<std::size_t>(dataLength));
    // The status starts one byte past the data, skipping the separator at offset 4 + dataLength.
    for (std::size_t i = 0; i < StatusSize; ++i)
        answer.status[i] = static_cast<std::uint8_t>(frame[4 + static_cast<std::size_t>(dataLength) + 1 + i]);
    return answer;
}

// Each entry names a status byte, a bit in it, a code and the operator's message. Order matters:
// firstStatusCondition and refusalCondition return the first entry whose bit is set, so the
// earlier of two set conditions is the one reported.
const std::array<StatusCondition, 13> StatusConditions{{
    {0, 0, 0x20000008, "Синтактична грешка!"},
    {0, 1, 0x20000009, "Невалидна команда!"},
    {0, 4, 0x2000000a, "Неизправност в печатащото устройство!"},
    {1, 4, 0x2000000b, "Разрушена RAM! RESET!"},
    {1, 3, 0x2000000c, "Печатането е прекратено или рестартирано!"},
    {1, 2, 0x2000000d, "Нулиране на оперативната памет!"},
    {1, 1, 0x2000000e, "Комадата не е позволена в текущия фискален режим!"},
    {2, 0, 0x2000000f, "Няма хартия!"},
    {4, 0, 0x20000010, "Грешка призапис във фискалната памет!"},
    {4, 4, 0x20000011, "Фискалната памет е пълна!"},
    {5, 2, 0x20000012, "Последното фискално затваряне е приключило неуспешно!"},
    {5, 0, 0x20000013, "Фискалната памет е режим 'READ ONLY'!"},
    {1, 0, 0x20000014, "Аритметично препълване!"},
}};

// Null when no bit in the table is set; status bits outside the table are ignored here.
const StatusCondition* firstStatusCondition(const Status& status) {
    for (const StatusCondition& condition : StatusConditions)
        if (status[static_cast<std::size_t>(condition.byte)] & (1u << condition.bit)) return &condition;
    return nullptr;
}

// False only for the four codes listed below; every other entry, including any code missing from
// this switch, counts as a refusal of the command just sent.
bool refuses(const StatusCondition& condition) {
    // Reports of what happened earlier (the memory was reset, printing was restarted, the last day
    // closing failed) come with commands the printer did carry out.
    switch (condition.code) {
    case 0x2000000b: // RAM destroyed
    case 0x2000000c: // printing aborted or restarted
    case 0x2000000d: // working memory reset
    case 0x20000012: // the last fiscal closing failed
        return false;
    default:
        return true;
    }
}

// Unlike firstStatusCondition, this skips the conditions that report earlier events, so a set
// printing-restarted bit does not hide an arithmetic overflow set alongside it.
const StatusCondition* refusalCondition(const Status& status) {
    for (const StatusCondition& condition : StatusConditions)
        if (refuses(condition) && (status[static_cast<std::size_t>(condition.byte)] & (1u << condition.bit)))
            return &condition;
    return nullptr;
}

} // namespace fp3530

namespace {

using namespace fp3530;
using common::formatText;

// Every answer is read this long after its frame went out, and a NAK is followed by this pause.
constexpr auto AnswerPause = std::chrono::milliseconds(300);
// A command fails at the third failed attempt (time-outs and NAKs counted together).
constexpr int MaxFailures = 3;
// The most bytes dropped after an answer that did not start with a preamble.
constexpr std::size_t MaxDrainedBytes = 4096;
// Free text the printer prints on a fiscal receipt is shorter than this.
constexpr std::size_t FreeTextLimit = 29;

// Command codes.
constexpr std::uint8_t CmdClearDisplay = 0x21, CmdDownDisplayText = 0x23, CmdOpenNonFiscal = 0x26,
                       CmdCloseNonFiscal = 0x27, CmdNonFiscalText = 0x2A, CmdPaperFeed = 0x2C,
                       CmdUpDisplayText = 0x2F, CmdOpenFiscal = 0x30, CmdSale = 0x31, CmdSubTotal = 0x33,
                       CmdTotal = 0x35, CmdFiscalText = 0x36, CmdCloseFiscal = 0x38, CmdSetDateTime = 0x3D,
                       CmdGetDateTime = 0x3E, CmdShowTime = 0x3F, CmdDayReport = 0x45, CmdCashInOut = 0x46,
                       CmdFMDetailByBlock = 0x49, CmdStatus = 0x4A, CmdFiscalCloseStatus = 0x4C,
                       CmdFMShortByDate = 0x4F, CmdFMDetailByDate = 0x5E, CmdFMShortByBlock = 0x5F,
                       CmdDisplayFullControl = 0x64, CmdSetOperatorName = 0x66, CmdBonInfo = 0x67,
                       CmdClearOperatorSums = 0x68, CmdOperatorReport = 0x69, CmdOpenDrawer = 0x6A,
                       CmdDuplicate = 0x6D, CmdDayInfo = 0x6E, CmdGetOperatorName = 0x70,
                       CmdLastDocument = 0x71;

// Status bits CloseOpenedBon reads besides the conditions table.
bool generalError(const Status& s) {
    return s[0] & 0x20;
}
bool fiscalReceiptOpen(const Status& s) {
    return s[2] & 0x08;
}
bool fiscalMemoryError(const Status& s) {
    return s[4] & 0x20;
}

// A comma field of an answer in hundredths as an amount; 0 when it is not a number.
Decimal hundredths(std::string_view field) {
    // Parses the field as a decimal and scales it by 0.01, so "1250" becomes 12.50. A field that
    // does not parse, including an empty one, gives a zero Decimal instead of failing.
    const std::optional<Decimal> value = Decimal::parse(field);
    return value ? *value * Decimal::fromUnits(1, 2) : Decimal{};
}

std::optional<long> wholeNumber(std::string_view text) {
    // Surrounding blanks are trimmed first, then the whole remainder must be the number: " 42 "
    // gives 42, while "42a", empty text and an out-of-range value give nothing.
    const std::string trimmed = common::trim(text);
    long value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (error != std::errc{} || end != trimmed.data() + trimmed.size() || trimmed.empty())
        return std::nullopt;
    return value;
}

std::string dayMonthYear(const common::Date& date) {
    // Day, month and the last two digits of the year, each zero-padded to two digits, in the form
    // the fiscal memory reports below send.
    return formatText("%02d%02d%02d", date.day, date.month, date.year % 100);
}

} // namespace

vmFP3530::vmFP3530() : vmCustomFiscalPrinter(DeviceKind::FP3530, true) {}

std::uint8_t vmFP3530::nextSequence() {
    // Advances before use, so a new frame never carries the previous frame's number; after
    // LastSequence it starts again at FirstSequence.
    m_sequence = m_sequence < LastSequence ? static_cast<std::uint8_t>(m_sequence + 1) : FirstSequence;
    return m_sequence;
}

bool vmFP3530::ExecCommand(std::uint8_t command, std::string_view data) {
    // Checked before anything is converted or sent, and before the sequence number advances.
    if (!Working()) throw DeviceError("FP component not working");
    if (AbortRequested()) throw DeviceError("OpenFiscalBon. Aborted.");
    // Cleared for each command so that readAnswer's final check sees only the errors of this
    // exchange.
    m_errorCode = 0;
    std::string printerData = common::utf8ToPrinter(data);
    // The cut counts bytes in the printer code page, after conversion, and drops whatever lies
    // past MaxRequestData.
    if (printerData.size() > MaxRequestData) printerData.resize(MaxRequestData);
    // Built once: a resend carries the same sequence number, so the printer does not carry it out twice.
    const std::string frame = requestFrame(nextSequence(), command, printerData);
    // Shared with readAnswer across every resend of this frame; readAnswer decides how time-outs
    // and NAKs add to it.
    int failures = 0;
    for (;;) {
        vmSerialPort* port = SerialPort();
        // Anything left in the queues from an earlier exchange is discarded, so the next byte read
        // belongs to this frame's answer.
        if (port) port->PurgeInOut();
        // A missing port or a short write raises at once; only a time-out or a NAK sends the frame
        // again.
        if (!port ||
            port->Write(frame.data(), static_cast<int>(frame.size())) != static_cast<int>(frame.size()))
            throw DeviceError("OpenFiscalBon. Writing command failed.");
        // Cleared before every attempt, so a failed exchange leaves no stale answer text for
        // answerField.
        m_answerText.clear();
        std::this_thread::sleep_for(AnswerPause);
        // Answered and NotAnswered end the command with true and false, while Retry loops back to
        // purge and write the same frame again. Every other failure leaves readAnswer as an
        // exception.
        switch (readAnswer(failures)) {
        case Attempt::Answered:
            return true;
        case Attempt::NotAnswered:
            return false;
        case Attempt::Retry:
            break;
        }
    }
}

vmFP3530::Attempt vmFP3530::readAnswer(int& failures) {
    vmSerialPort& port = *SerialPort();
    std::string frame;
    std::optional<std::chrono::steady_clock::time_point> busySince;
    // Appends exactly `count` bytes of the answer, or says they did not all come.
    const auto take = [&](std::size_t count) {
        std::string part(count, '\0');
        // Each read waits for its bytes; getting fewer bytes than asked counts as a failure.
        if (port.Read(part.data(), static_cast<int>(count), true) != static_cast<int>(count)) return false;
        frame += part;
        return true;
    };
    for (;;) {
        if (!take(1)) {
            const bool timedOut = port.LastError() == ReadTimedOut;
            // A time-out is retried only when no failure came before it. A first time-out moves
            // failures from 0 to 1 and resends, while a second time-out, or one after a NAK,
            // raises. Read errors other than a time-out raise without setting an error code.
            if (timedOut && failures++ == 0) return Attempt::Retry;
            if (timedOut) m_errorCode = AnswerTimedOut;
            throw DeviceError("OpenFiscalBon. Timeout.");
        }
        const auto first = static_cast<std::uint8_t>(frame.back());
        if (first == Syn) {
            // Busy: the answer follows, unless the printer never stops being busy.
            frame.clear();
            if (AbortRequested()) throw DeviceError("OpenFiscalBon. Aborted.");
            const auto now = std::chrono::steady_clock::now();
            // The busy clock starts at the first SYN of this attempt and later ones do not reset
            // it, so m_busyTimeout bounds the whole busy stretch, not the gap between SYNs.
            if (!busySince) busySince = now;
            if (now - *busySince > m_busyTimeout) {
                m_errorCode = AnswerTimedOut;
                throw DeviceError("OpenFiscalBon. Busy too long.");
            }
            continue;
        }
        if (first == Nak) {
            // With no time-out, the first and second NAK each resend after a pause and the third
            // raises with NakReceived. After a first time-out, the second NAK already raises.
            if (++failures < MaxFailures) {
                std::this_thread::sleep_for(AnswerPause);
                return Attempt::Retry;
            }
            m_errorCode = NakReceived;
            throw DeviceError("OpenFiscalBon. NAK Recieved.");
        }
        if (first != Preamble) {
            // What follows is dropped; a bound keeps a line that never stops from holding the register.
            char drop;
            std::size_t dropped = 0;
            // Reading stops at the first byte that does not come, or after MaxDrainedBytes.
            while (dropped < MaxDrainedBytes && port.Read(&drop, 1, true) == 1)
                ++dropped;
            m_errorCode = BadStartByte;
            throw DeviceError("OpenFiscalBon. Bad preamable.");
        }
        break;
    }
    // A frame cut short in its header gives a false result rather than an exception, so
    // ExecCommand returns false for it.
    if (!take(1) || !take(1) || !take(1)) return Attempt::NotAnswered; // length, sequence, command
    // Not clamped: a length byte below AnswerLengthBase makes this negative, so no data is read,
    // which matches parseAnswer's zero.
    const int dataLength = static_cast<unsigned char>(frame[1]) - AnswerLengthBase;
    if (dataLength > 0 && !take(static_cast<std::size_t>(dataLength)))
        throw DeviceError("OpenFiscalBon. Error reading data field.");
    if (!take(1)) throw DeviceError("OpenFiscalBon. Reading delimiter failed.");
    if (!take(StatusSize)) throw DeviceError("OpenFiscalBon. Reading status failed.");
    // The status is stored as soon as it arrives, before the postamble and check sum are read or
    // verified. So m_status and the condition shown come from this answer even when the frame
    // fails afterwards.
    for (std::size_t i = 0; i < StatusSize; ++i)
        m_status[i] = static_cast<std::uint8_t>(frame[frame.size() - StatusSize + i]);
    showStatusCondition();
    if (!take(1)) throw DeviceError("OpenFiscalBon. Reading postamable failed.");
    if (!take(4)) throw DeviceError("OpenFiscalBon. Reading checksum failed.");
    if (!take(1)) throw DeviceError("OpenFiscalBon. Reading terminator failed.");
    const std::optional<Answer> answer = parseAnswer(frame);
    if (!answer) return Attempt::NotAnswered;
    m_answerText = common::printerToUtf8(answer->data);
    // Answered only while no error code has been set during this command; the answer text is kept
    // either way.
    return m_errorCode == 0 ? Attempt::Answered : Attempt::NotAnswered;
}

void vmFP3530::showStatusCondition() {
    // Quiet shows nothing at all; in the other modes only the first set condition in table order
    // is looked at.
    if (m_statusMode == StatusMode::Quiet) return;
    const StatusCondition* condition = firstStatusCondition(m_status);
    // A receipt step that was refused says so by its failure; the operator is told once, by the caller.
    if (condition && m_statusMode == StatusMode::RefusalFails && refuses(*condition)) return;
    if (condition) showMessage(condition->message);
}

void vmFP3530::execOrRaise(std::uint8_t command, std::string_view data, const char* failure) {
    // ExecCommand raises for most failures itself; this also turns its false (an answer cut short
    // or failing its check) into DeviceError with the caller's text. Status conditions alone never
    // make this raise.
    if (!ExecCommand(command, data)) throw DeviceError(failure);
}

namespace {
// Sets how the answers' status is treated for the time of one step.
class StatusModeScope {
public:
    // Saves the current mode and sets `during`; the destructor puts the saved mode back, also when
    // the step raises. Copying is deleted because a copy would restore the mode a second time.
    StatusModeScope(vmFP3530::StatusMode& mode, vmFP3530::StatusMode during) : m_mode(mode), m_before(mode) {
        m_mode = during;
    }
    ~StatusModeScope() { m_mode = m_before; }
    StatusModeScope(const StatusModeScope&) = delete;
    StatusModeScope& operator=(const StatusModeScope&) = delete;

private:
    vmFP3530::StatusMode& m_mode;
    vmFP3530::StatusMode m_before;
};
} // namespace

void vmFP3530::execReceiptStep(std::uint8_t command, std::string_view data, const char* failure) {
    {
        // The inner block ends the scope before the refusal check, so the mode is already restored
        // when DeviceRefused is raised.
        const StatusModeScope scope(m_statusMode, StatusMode::RefusalFails);
        execOrRaise(command, data, failure);
    }
    // Looks at the status of this step's own answer, which readAnswer stored. Conditions that only
    // report earlier events let the step succeed.
    if (const StatusCondition* condition = refusalCondition(m_status))
        throw DeviceRefused(failure, condition->message);
}

// Returns the field at `index` among the comma-separated parts of the last answer text. With
// "P,120,35", index 0 gives "P", index 2 gives "35" (the last find returns npos, so substr runs to
// the end), and index 3 gives empty text.
std::string vmFP3530::answerField(std::size_t index) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = m_answerText.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return m_answerText.substr(start, m_answerText.find(',', start) - start);
}

void vmFP3530::printFreeLines(const std::vector<std::string>& lines) {
    // The false result for a line that is too long is ignored, so a header or footer line of 29 or
    // more characters simply does not appear.
    for (const std::string& line : lines)
        PrintFiscalFreeText(line); // a line too long for the printer is left out
}

std::string vmFP3530::saleData(std::string_view text, const Decimal& amount, std::string_view taxGroup,
                               const char* failure) const {
    // The group letter is 0xBF + the group's number in Windows-1251: "1" is А, "2" Б, "3" В, "4" Г.
    const std::optional<long> group = wholeNumber(taxGroup);
    // The upper bound 0x40 keeps 0xBF plus the group within one byte (0xFF). A group that is not a
    // whole number raises before anything is sent.
    if (!group || *group < 0 || *group > 0x40) throw DeviceError(failure);
    // The letter is converted from Windows-1251 to UTF-8 here; ExecCommand later converts the
    // whole text to the printer code page.
    const std::string letter = common::fromCp1251(std::string(1, static_cast<char>(0xBF + *group)));
    // For text "Bread", amount 3 and group "1", the data is "Bread", a tab, the letter А and
    // "3.00".
    return std::string(text) + '\t' + letter + formatText("%.2f", amount);
}

bool vmFP3530::InitFiscalPrinter() {
    if (!Working()) throw DeviceError("FP component not working");
    // Clears the stored status without talking to the printer.
    m_status = {};
    return true;
}

bool vmFP3530::OpenFiscalBon(std::string_view operatorNumber, std::string_view password, std::string_view,
                             int till) {
    // The data is the operator, password and till separated by commas; the text argument is not
    // sent. Header lines are printed only after the printer has taken the opening.
    execReceiptStep(CmdOpenFiscal, formatText("%s,%s,%d", operatorNumber, password, till),
                    "Error openinig OpenFiscalBon");
    printFreeLines(m_salesHeader);
    return true;
}

bool vmFP3530::SellItem(std::string_view, std::string_view name, const Decimal& quantity,
                        const Decimal& price, std::string_view taxGroup) {
    const char* failure = "Error in SellItem";
    // A quantity of exactly 1 sends the name alone. Otherwise a second line shows the quantity (3
    // decimals) and the price (2 decimals), and the amount sent is their product: 2.5 at 1.20
    // sends "3.00". The plu is not sent.
    const std::string text =
        quantity == Decimal::fromInt(1)
            ? std::string(name)
            : std::string(name) + '\n' + formatText("       %.03f   *   %.02f", quantity, price);
    execReceiptStep(CmdSale, saleData(text, quantity * price, taxGroup, failure), failure);
    return true;
}

bool vmFP3530::SellItemEx(std::string_view, std::string_view firstLine, std::string_view secondLine,
                          const Decimal& amount, std::string_view taxGroup) {
    const char* failure = "Error in SellItemEx";
    const std::string text = std::string(firstLine) + '\n' + std::string(secondLine);
    execReceiptStep(CmdSale, saleData(text, amount, taxGroup, failure), failure);
    return true;
}

Decimal vmFP3530::SubTotal() {
    // The first field of the answer is the subtotal in hundredths, so "1234" gives 12.34; a field
    // that does not parse raises.
    execOrRaise(CmdSubTotal, "10", "Error in SubTotal");
    const std::optional<Decimal> total = Decimal::parse(answerField(0));
    if (!total) throw DeviceError("Error in SubTotal");
    return *total * Decimal::fromUnits(1, 2);
}

bool vmFP3530::Total(const Decimal& amount, std::string_view payment) {
    // Footer lines are printed before the total command, after one fed line.
    if (!m_salesFooter.empty()) {
        PaperFeed(1, 1);
        printFreeLines(m_salesFooter);
    }
    // Without a payment, only a newline and a tab are sent and the amount is not used. With a
    // payment, the data is the two configured rows, a tab, the payment text, '+' and the amount
    // with two decimals, such as "P+10.00" for payment "P" and amount 10.
    const std::string data = payment.empty() ? std::string("\n\t")
                                             : m_totalFirstRow + '\n' + m_totalSecondRow + '\t' +
                                                   std::string(payment) + '+' + formatText("%.02f", amount);
    execReceiptStep(CmdTotal, data, "Error in Total");
    return true;
}

bool vmFP3530::PrintFiscalFreeText(std::string_view text) {
    // Counted in UTF-8 characters, not bytes: 28 characters are sent, while 29 return false and
    // send nothing. Unlike receipt steps, a refusal flagged in the status does not raise here.
    if (common::utf8Length(text) >= FreeTextLimit) return false;
    execOrRaise(CmdFiscalText, text, "Error in PrintFiscalFreeText");
    return true;
}

bool vmFP3530::CloseFiscalBon() {
    execReceiptStep(CmdCloseFiscal, {}, "Error in CloseFiscalBon");
    // A duplicate and the extra paper feed exclude each other: with m_doubleBon set, no lines are
    // fed after closing.
    if (m_doubleBon) return PrintDuplicate();
    if (m_lineFeedTotal > 0) return PaperFeed(m_lineFeedTotal, 1);
    return true;
}

bool vmFP3530::PrintDuplicate() {
    execOrRaise(CmdDuplicate, "1", "Error in PrintDuplicate");
    return true;
}

bool vmFP3530::PaperFeed(int lines, int paper) {
    // Lines outside 0 to 99 or paper outside 0 to 3 return false without sending.
    if (lines < 0 || lines > 99 || paper < 0 || paper > 3) return false;
    execOrRaise(CmdPaperFeed, formatText("%d,%d", lines, paper), "Error in PaperFeed");
    return true;
}

bool vmFP3530::ReportDayFinans(std::string_view option) {
    execOrRaise(CmdDayReport, option, "Error in ReportDayFinans");
    // The answer text is kept as the report; the option is sent exactly as given.
    m_reportText = m_answerText;
    return true;
}

bool vmFP3530::ReportOperatorX() {
    execOrRaise(CmdOperatorReport, {}, "Error in ReportOperatorX");
    return true;
}

bool vmFP3530::ClearSumOperator(std::string_view operatorNumber, std::string_view password) {
    execOrRaise(CmdClearOperatorSums, formatText("%s,%s", operatorNumber, password),
                "Error in ClearSumOperator");
    return true;
}

bool vmFP3530::ReportFMDetailByBlock(int first, int last) {
    execOrRaise(CmdFMDetailByBlock, formatText("%d,%d", first, last), "Error in ReportFMDetailByBlock");
    return true;
}

bool vmFP3530::ReportFMDetailByDate(const common::Date& from, const common::Date& to) {
    execOrRaise(CmdFMDetailByDate, dayMonthYear(from) + ',' + dayMonthYear(to),
                "Error in ReportFMDetailByDate");
    return true;
}

bool vmFP3530::ReportFMShortByBlock(int first, int last) {
    execOrRaise(CmdFMShortByBlock, formatText("%d,%d", first, last), "Error in ReportFMShortByBlock");
    return true;
}

bool vmFP3530::ReportFMShortByDate(const common::Date& from, const common::Date& to) {
    execOrRaise(CmdFMShortByDate, dayMonthYear(from) + ',' + dayMonthYear(to),
                "Error in ReportFMShortByDate");
    return true;
}

std::string vmFP3530::GetOperatorName(int operatorNumber) {
    // A false from ExecCommand gives empty text; other failures still raise.
    if (!ExecCommand(CmdGetOperatorName, formatText("%d", operatorNumber))) return {};
    // The name is the part after the last comma, or the whole answer when it has no comma.
    const std::size_t comma = m_answerText.rfind(',');
    return comma == std::string::npos ? m_answerText : m_answerText.substr(comma + 1);
}

bool vmFP3530::SetOperatorName(int operatorNumber, std::string_view name) {
    execOrRaise(CmdSetOperatorName, formatText("%d,5713,%s", operatorNumber, name),
                "Error in SetOperatorName");
    return true;
}

std::string vmFP3530::GetDateTime() {
    execOrRaise(CmdGetDateTime, {}, "Error in GetDateTime.");
    // Returned as the printer sent it, without parsing.
    return m_answerText;
}

bool vmFP3530::SetDateTime(std::string_view text) {
    execOrRaise(CmdSetDateTime, text, "Error in SetDateTime");
    return true;
}

bool vmFP3530::VerifyPrinterStatus() {
    execOrRaise(CmdStatus, {}, "Error in VerifyPrinterStatus");
    return true;
}

bool vmFP3530::GetBonInfo() {
    execOrRaise(CmdBonInfo, {}, "Error in GetBonInfo");
    return true;
}

bool vmFP3530::GetStatusFiscalClose(std::string_view option) {
    execOrRaise(CmdFiscalCloseStatus, option, "Error in GetStatusFiscalClose");
    return true;
}

bool vmFP3530::OpenNonFiscalBon() {
    execOrRaise(CmdOpenNonFiscal, {}, "Error in OpenNonFiscalBon");
    return true;
}

bool vmFP3530::PrintNonFiscalText(std::string_view text) {
    execOrRaise(CmdNonFiscalText, text, "Error in PrintNonFiscalText");
    return true;
}

bool vmFP3530::CloseNonFiscalBon() {
    execOrRaise(CmdCloseNonFiscal, {}, "Error in CloseNonFiscalBon");
    return true;
}

bool vmFP3530::OpenCase() {
    execOrRaise(CmdOpenDrawer, {}, "Error in OpenCase");
    return true;
}

bool vmFP3530::ClearDisplay() {
    execOrRaise(CmdClearDisplay, {}, "Error in ClearDisplay");
    return true;
}

bool vmFP3530::SetDownDispText(std::string_view text) {
    execOrRaise(CmdDownDisplayText, text, "Error in SetDownDispText");
    return true;
}

bool vmFP3530::SetUpDispText(std::string_view text) {
    execOrRaise(CmdUpDisplayText, text, "Error in SetUpDispText");
    return true;
}

bool vmFP3530::ShowDispTime() {
    execOrRaise(CmdShowTime, {}, "Error in ShowDispTime");
    return true;
}

bool vmFP3530::SetDispFullCtrl(std::string_view text) {
    execOrRaise(CmdDisplayFullControl, text, "Error in SetDispFullCtrl");
    return true;
}

bool vmFP3530::cashInOut(const Decimal& signedAmount, const char* refusedMessage, const char* refusedError,
                         const char* failure) {
    // The amount goes out signed with two decimals; OutMoney passes its amount negated, so 50 is
    // sent as "-50.00".
    execOrRaise(CmdCashInOut, formatText("%.2f", signedAmount), failure);
    // "P" in the first field of the answer means the printer took the amount. "F" shows the
    // message and raises, and any other answer returns false.
    const std::string verdict = answerField(0);
    if (verdict == "P") return true;
    if (verdict == "F") {
        showMessage(refusedMessage);
        throw DeviceError(refusedError);
    }
    return false;
}

bool vmFP3530::InMoney(const Decimal& amount) {
    return cashInOut(amount, "Не може да бъде въведана желата сума!\n Има отворен бон!",
                     "Error in InMoney.Bon Opened!", "Error in InMoney.");
}

bool vmFP3530::OutMoney(const Decimal& amount) {
    return cashInOut(-amount,
                     "Не може да бъде въведана желата сума!\n Има отворен бон или сумата е по-голяма от "
                     "наличната!",
                     "Error in OutMoney.Bon Opened or Wrong sum!", "Error in OutMoney.");
}

bool vmFP3530::GetDayInfo() {
    execOrRaise(CmdDayInfo, {}, "Error in GetDayInfo");
    m_reportText = m_answerText;
    return true;
}

long vmFP3530::GetLastDocNum() {
    execOrRaise(CmdLastDocument, {}, "Error in GetLastDocNum");
    // -1 when the answer is not a whole number.
    return wholeNumber(m_answerText).value_or(-1);
}

std::optional<ReceiptState> vmFP3530::QueryReceiptState() {
    // The caller tells the operator what the answer means; the status is not shown on the way.
    const StatusModeScope scope(m_statusMode, StatusMode::Quiet);
    try {
        VerifyPrinterStatus();
        ReceiptState state;
        // Read right after the status exchange, because GetLastDocNum's own answer replaces
        // m_status next.
        state.receiptOpen = fiscalReceiptOpen(m_status);
        state.lastDocument = GetLastDocNum();
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Takes back what the open receipt holds in each tax group, by a negative sale line per group.
void vmFP3530::annulGroups(const std::array<Decimal, 4>& groupSums) {
    // Group i is sent as tax group i+1, which saleData turns into the letter named here.
    static const char* const groupNames[] = {"А", "Б", "В", "Г"};
    const Decimal nothing = Decimal::fromUnits(1, 3);
    for (std::size_t i = 0; i < groupSums.size(); ++i) {
        // Groups holding at most 0.001 get no line.
        if (groupSums[i] <= nothing) continue;
        // Each line has quantity 1 and the group's sum as a negative price, so the line's amount
        // is the negative of the group's sum. A refused line raises through SellItem and stops the
        // remaining groups.
        SellItem("1000000", std::string("АНУЛИРАНЕ ДГ ") + groupNames[i], Decimal::fromInt(1), -groupSums[i],
                 std::to_string(i + 1));
    }
}

bool vmFP3530::CloseOpenedBon() {
    // Starts from NoneOpen; each later outcome below overwrites it.
    setResolution(OpenReceiptResolution::NoneOpen);
    VerifyPrinterStatus();
    // Copied because every later command overwrites m_status with the status of its own answer.
    const fp3530::Status status = m_status;
    if (fiscalReceiptOpen(status)) setResolution(OpenReceiptResolution::LeftOpen);
    if (fiscalMemoryError(status)) showMessage("Грешка във фискалната памет!");
    if (generalError(status)) showMessage("Грешка! Принтера е OFFLINE или няма хартия.");
    // With either error the receipt is left as it is, after one or two messages, and the result is
    // still true.
    if (fiscalMemoryError(status) || generalError(status)) return true;
    if (!fiscalReceiptOpen(status)) return true;

    GetBonInfo();
    // A non-zero first field in the receipt info means the receipt can be annulled; fields 1 to 4
    // are the sums of groups А to Г in hundredths.
    const bool canVoid = wholeNumber(answerField(0)).value_or(0) != 0;
    std::array<Decimal, 4> groupSums;
    for (std::size_t i = 0; i < groupSums.size(); ++i)
        groupSums[i] = hundredths(answerField(1 + i));
    GetStatusFiscalClose({});
    // Fields 1 and 2 of the closing status are the item count and the amount due; fields that do
    // not parse count as 0.
    const long items = wholeNumber(answerField(1)).value_or(0);
    const Decimal amount = hundredths(answerField(2));

    const Decimal nothing = Decimal::fromUnits(1, 3); // sums at most 0.001 count as none
    // A receipt with nothing due is paid with an empty payment and closed without asking.
    if (amount <= nothing) {
        showMessage(
            "ВНИМАНИЕ! Има отворен фискален бон без натрупани суми.\nФискалния бон ще бъде затворен.");
        Total({}, {});
        CloseFiscalBon();
        setResolution(OpenReceiptResolution::ClosedEmpty);
        return true;
    }
    if (canVoid) {
        const std::string question =
            formatText("ВНИМАНИЕ! Има отворен фискален бон с натрупани суми:\n"
                       "             ОБЩО:%.2f, ДГ А:%.2f, ДГ Б:%.2f, ДГ В:%.2f, ДГ Г:%.2f\n"
                       "             Брой продадени артикули :%d.\n"
                       "Да АНУЛИРАМ ли продажбата ?",
                       amount, groupSums[0], groupSums[1], groupSums[2], groupSums[3], items);
        // Declining leaves the receipt open, with the LeftOpen resolution set earlier.
        if (!ask(question, "Потвърждение")) return true;
        annulGroups(groupSums);
    } else {
        const std::string question =
            formatText("ВНИМАНИЕ! Има отворен фискален бон с натрупани суми:             \t\t\n"
                       "ОБЩО:%.2f, ДГ А:%.2f, ДГ Б:%.2f, ДГ В:%.2f, ДГ Г:%.2f\n"
                       "Брой продадени артикули :                 %d.\n"
                       "Продажбата не може да бъде анулирана!\n"
                       "Да извърша ли плащането?",
                       amount, groupSums[0], groupSums[1], groupSums[2], groupSums[3], items);
        if (!ask(question, "Потвърждение")) return true;
    }
    // Annulled or not, the receipt is paid and closed: an empty payment pays what is due in cash.
    Total(amount, {});
    CloseFiscalBon();
    // The amount due is recorded together with the resolution.
    setResolution(canVoid ? OpenReceiptResolution::Annulled : OpenReceiptResolution::Paid, amount);
    return true;
}

} // namespace velmora::devices
