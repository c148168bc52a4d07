#pragma once

#include "common/Decimal.h"
#include "devices/Comm.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::devices {

using common::Decimal;

// Which driver a receipt device is; WriteEscPos sends differently per kind.
enum class DeviceKind : std::uint8_t {
    ElkaFiscal = 0,        // vmElkaXX3
    Datecs500 = 1,         // vmFPDatecs500
    FP3530 = 2,            // vmFP3530
    Epson = 4,             // vmEpsonFP
    DatecsTextPrinter = 6, // vmLabelPrinter
    ElkaTextPrinter = 7,   // vmESCPrinterElka
};

// Width in which header and footer lines of the text printers are centred.
inline constexpr int BonLineWidth = 31;
// The longest text WriteEscPos sends in one line, in bytes of the printer's code page.
inline constexpr std::size_t MaxEscPosText = 256;

// The line as the printer receives it: the preamble (when not 0), the text cut to MaxEscPosText bytes,
// CR, LF; the text is UTF-8 and goes out in Windows-1251, or in the printer code page when asked.
std::string escPosLine(std::string_view utf8, std::uint8_t preamble, bool printerCodePage);
// The text after `width - length` / 2 blanks (rounded down); text at least as wide gets none. Only a
// prefix: the printer does not need the blanks after the text.
std::string centredLine(std::string_view utf8, int width = BonLineWidth);

// What a driver raises when a command failed on the line (the text names the operation, in English).
class DeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command the printer answered and did not carry out (it said why in its status: no paper, not allowed
// now, ...): what() names the operation as DeviceError does, condition() is the printer's own words.
class DeviceRefused : public DeviceError {
public:
    DeviceRefused(const std::string& operation, std::string condition)
        : DeviceError(operation), m_condition(std::move(condition)) {}
    const std::string& condition() const { return m_condition; }

private:
    std::string m_condition;
};

// The one seam through which a driver shows a message to the operator or asks a Yes/No question (the
// status of a printer, a receipt left open by a previous run). Without one nothing is shown and every
// question is answered No.
class DeviceDialogs {
public:
    virtual ~DeviceDialogs() = default;
    virtual void showMessage(std::string_view text) = 0;
    virtual bool ask(std::string_view text, std::string_view caption) = 0;
};

// What a fiscal printer says it last did, asked before a receipt and again when the answer to a
// command of the receipt was lost: whether a fiscal receipt is open and the number of its last document.
struct ReceiptState {
    bool receiptOpen = false;
    long lastDocument = -1;
};

// What CloseOpenedBon did with the receipt it found open.
enum class OpenReceiptResolution {
    NoneOpen,    // none was open (or the printer could not be asked)
    ClosedEmpty, // it held no sums and was closed
    Annulled,    // its sums were taken back and it was closed
    Paid,        // it could not be annulled and was paid and closed on the operator's word
    LeftOpen,    // the operator said No, or the printer's state let nothing be done
};

// The one interface through which the register drives every receipt device: fiscal printers and the
// serial text printers. Texts are UTF-8; amounts, prices and quantities are exact decimals. The base
// operations answer "not done" (false, 0) so that a role without a device does nothing.
class vmCustomFiscalPrinter {
public:
    virtual ~vmCustomFiscalPrinter();
    vmCustomFiscalPrinter(const vmCustomFiscalPrinter&) = delete;
    vmCustomFiscalPrinter& operator=(const vmCustomFiscalPrinter&) = delete;

    vmSerialPort* SerialPort() const { return m_serialPort; }
    // Registers the device's link with the new port and unregisters it from the old one. The port's
    // callbacks run on its watcher thread and call virtual operations, so every driver class detaches
    // with SetSerialPort(nullptr) in its own destructor, before the object is half destroyed.
    void SetSerialPort(vmSerialPort* port);
    bool Working() const { return m_working; }
    void SetWorking(bool working) { m_working = working; }
    const std::vector<std::string>& BonHeader() const { return m_bonHeader; }
    void SetBonHeader(std::vector<std::string> lines) { m_bonHeader = std::move(lines); }
    const std::vector<std::string>& BonFooter() const { return m_bonFooter; }
    void SetBonFooter(std::vector<std::string> lines) { m_bonFooter = std::move(lines); }
    std::uint8_t Preamable() const { return m_preamable; }
    void SetPreamable(std::uint8_t preamble) { m_preamable = preamble; }
    int ShiftLines() const { return m_shiftLines; }
    void SetShiftLines(int lines) { m_shiftLines = lines; }
    DeviceKind Kind() const { return m_kind; }
    DeviceDialogs* Dialogs() const { return m_dialogs; }
    void SetDialogs(DeviceDialogs* dialogs) { m_dialogs = dialogs; }

    // Header: empty lines stay empty, a line starting with "/c" is the rest centred, others as they are.
    // Footer: every line centred. True when every line went out (also for no lines); stops at the first
    // line the printer did not take.
    virtual bool PrintBonFooter();
    virtual bool PrintBonHeader();
    // Port callbacks, on the port's watcher thread.
    virtual void RxChar(vmCustomComm& sender, int count);
    virtual void TxEmpty(vmCustomComm& sender);
    virtual bool InitFiscalPrinter();
    virtual bool OpenFiscalBon(std::string_view operatorNumber, std::string_view password,
                               std::string_view text, int till);
    virtual bool SellItem(std::string_view plu, std::string_view name, const Decimal& quantity,
                          const Decimal& price, std::string_view taxGroup);
    virtual Decimal SubTotal();
    virtual bool Total(const Decimal& amount, std::string_view payment);
    virtual bool CloseFiscalBon();
    virtual bool OpenNonFiscalBon();
    virtual bool PrintNonFiscalText(std::string_view text);
    virtual bool CloseNonFiscalBon();
    virtual bool InMoney(const Decimal& amount);
    virtual bool OutMoney(const Decimal& amount);
    // Resolves a fiscal receipt a previous run left open (asking the operator where the printer needs a
    // decision); true when the printer is ready for a new receipt. The base has nothing to resolve.
    virtual bool CloseOpenedBon();
    // What the last CloseOpenedBon did, and the amount the receipt held when it found it.
    OpenReceiptResolution LastResolution() const { return m_resolution; }
    const Decimal& LastResolvedAmount() const { return m_resolvedAmount; }
    // What the printer says it last did; nothing when it cannot tell (it does not answer, or its protocol
    // has no such question).
    virtual std::optional<ReceiptState> QueryReceiptState();

    // Asked from another thread while a command waits on the printer (the program is told to stop): the
    // driver gives up at its next wait with DeviceError instead of waiting on. Cleared by the caller.
    void RequestAbort(bool abort) { m_abort = abort; }
    bool AbortRequested() const { return m_abort; }

    // Sends one text line (also short control sequences such as a paper cut). True when the whole line
    // went out; false when the device has no open port, the line refused it, or the kind sends nothing.
    // Kind 6 sends the first length + 2 bytes one at a time (with a preamble the LF is not among them,
    // which the Datecs-style printers in use expect); kind 7 writes the whole line at once.
    bool WriteEscPos(std::string_view text);

protected:
    vmCustomFiscalPrinter(DeviceKind kind, bool printerCodePage);
    // Through the dialogs seam, when there is one.
    void showMessage(std::string_view text) const;
    bool ask(std::string_view text, std::string_view caption) const;
    void setResolution(OpenReceiptResolution resolution, const Decimal& amount = {}) {
        m_resolution = resolution;
        m_resolvedAmount = amount;
    }

private:
    void forgetPort() { m_serialPort = nullptr; }

    DeviceKind m_kind;
    bool m_printerCodePage;
    vmSerialPort* m_serialPort = nullptr;
    vmComLink m_link;
    bool m_working = false;
    std::vector<std::string> m_bonHeader;
    std::vector<std::string> m_bonFooter;
    std::uint8_t m_preamable = 0;
    int m_shiftLines = 0;
    DeviceDialogs* m_dialogs = nullptr;
    std::atomic<bool> m_abort{false};
    OpenReceiptResolution m_resolution = OpenReceiptResolution::NoneOpen;
    Decimal m_resolvedAmount;
};

} // namespace velmora::devices
