#include "pos/devices/ReceiptDevices.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "common/DateFormat.h"
#include "common/Text.h"
#include "pos/devices/CashExchange.h"
#include "pos/core/Operator.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

using common::formatText;
using devices::DeviceError;
using devices::vmCustomFiscalPrinter;

namespace {

// The one operator password the register gives the fiscal printers, whoever is logged in.
constexpr const char* FiscalPassword = "5713";
// Every line of the register is sold in tax group Б.
constexpr const char* TaxGroup = "2";

// What went wrong with the printer, in the operator's words.
std::string inWords(const DeviceError& e) {
    if (const auto* refused = dynamic_cast<const devices::DeviceRefused*>(&e))
        return "принтерът отказа: „" + refused->condition() + "“";
    const std::string what = e.what();
    if (what.find("Busy too long") != std::string::npos)
        return "принтерът остана зает твърде дълго и спря да отговаря";
    if (what.find("Aborted") != std::string::npos) return "касата беше спряна, докато принтерът печаташе";
    if (what.find("Timeout") != std::string::npos || what.find("NAK") != std::string::npos)
        return "принтерът не отговаря";
    return "грешка на принтера (" + what + ")";
}

// Whether a program of that name is in one of the folders of PATH.
bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Opens a port on its section of the settings file; the reason when it cannot be opened.
std::string openPort(devices::vmSerialPort& port, const std::string& iniPath, const char* section) {
    port.SetIniFileName(iniPath);
    port.SetIniSection(section);
    port.LoadFromIni();
    port.Open();
    return port.Enabled() ? std::string() : "портът " + port.PortName() + " не може да бъде отворен";
}

} // namespace

std::vector<std::string> ReceiptDevices::open(const std::string& iniPath, devices::DeviceDialogs& dialogs) {
    for (vmCustomFiscalPrinter* p : std::initializer_list<vmCustomFiscalPrinter*>{
             &m_comp.vm3530FP, &m_comp.vmEcrFP, &m_comp.vmEpsonFP, &m_comp.vmElkaX3, &m_comp.vmESCDatecs,
             &m_comp.vmESCElka})
        p->SetDialogs(&dialogs);
    std::vector<std::string> messages;

    if (m_settings.fpWorking) {
        vmCustomFiscalPrinter* printer = nullptr;
        switch (m_settings.fpType) {
        case 1:
            printer = &m_comp.vmElkaX3;
            m_fiscalName = "Elka";
            break;
        case 3:
        case 4:
            printer = &m_comp.vmEcrFP;
            m_fiscalName = "Datecs 500";
            break;
        case 5:
            printer = &m_comp.vm3530FP;
            m_fiscalName = "FP-3530";
            break;
        case 6:
            printer = &m_comp.vmEpsonFP;
            m_fiscalName = "Epson";
            break;
        case 2: // the receipt goes to the external cash program, not to a printer
        case 7: // the receipt goes to a file
            break;
        default:
            messages.push_back("Зададения тип фискално устройство не се поддържа!\n"
                               "                   Обърнете се към Brandel за информация.");
        }
        if (printer) {
            const std::string why = openPort(m_comp.vmPort, iniPath, "FP");
            printer->SetSerialPort(&m_comp.vmPort);
            printer->SetWorking(true);
            m_comp.FiscalPrinter = printer;
            m_fiscalState = why.empty() ? "работи" : "няма връзка";
            if (!why.empty())
                messages.push_back(formatText("Фискалният принтер %s не може да бъде използван: %s.\nКасата "
                                              "продължава без него; F10 ще опитва отново, докато принтерът не "
                                              "бъде свързан.",
                                              m_fiscalName, why));
            else if (m_settings.fpType == 5 || m_settings.fpType == 6) {
                onPrinter(*printer, [&] {
                    try {
                        resolveOpenReceipt(*printer); // a receipt the last run left open
                    } catch (const DeviceError& e) {
                        m_fiscalState = "не отговаря";
                        messages.push_back(
                            formatText("Фискалният принтер %s на порт %s не отговаря (%s).\n"
                                       "Проверете захранването, хартията и кабела; F10 ще опита "
                                       "отново.",
                                       m_fiscalName, m_comp.vmPort.PortName(), inWords(e)));
                    }
                });
            }
        }
    }

    if (m_settings.escPosWorking) {
        vmCustomFiscalPrinter* printer = nullptr;
        if (m_settings.escPosType == 1 || m_settings.escPosType == 2) {
            printer = &m_comp.vmESCDatecs;
            m_receiptName = "Datecs";
        } else if (m_settings.escPosType == 3) {
            printer = &m_comp.vmESCElka;
            m_receiptName = "Elka";
        } else {
            messages.push_back("Зададения тип принтер не се поддържа!\n"
                               "                   Обърнете се към Brandel за информация.");
        }
        if (printer) {
            const std::string why = openPort(m_comp.vmEscPrintPort, iniPath, "ESC_POS");
            printer->SetPreamable(m_settings.escPosPrefix.empty() ? 0 : static_cast<std::uint8_t>(m_settings.escPosPrefix[0]));
            printer->SetShiftLines(m_settings.shiftLine);
            printer->SetSerialPort(&m_comp.vmEscPrintPort);
            printer->SetWorking(true);
            m_comp.ReceiptPrinter = printer;
            m_receiptState = why.empty() ? "работи" : "няма връзка";
            if (!why.empty())
                messages.push_back(formatText("Принтерът за бонове %s не може да бъде използван: %s.",
                                              m_receiptName, why));
        }
    }
    return messages;
}

std::string ReceiptDevices::statusText() const {
    std::string text;
    if (!m_fiscalName.empty())
        text = "ФП " + m_fiscalName + ": " + m_fiscalState;
    if (!m_receiptName.empty())
        text += (text.empty() ? "" : "   ") + std::string("Принтер ") + m_receiptName + ": " + m_receiptState;
    return text;
}

bool ReceiptDevices::allWorking() const {
    return (m_fiscalName.empty() || m_fiscalState == "работи") && (m_receiptName.empty() || m_receiptState == "работи");
}

vmCustomFiscalPrinter* ReceiptDevices::fiscalPrinterForRoute() const {
    vmCustomFiscalPrinter* printer = m_comp.FiscalPrinter;
    switch (m_settings.fpType) {
    case 1:
    case 3:
    case 4:
        return printer;
    case 5:
        return printer && printer->Kind() == devices::DeviceKind::FP3530 ? printer : nullptr;
    case 6:
        return printer && printer->Kind() == devices::DeviceKind::Epson ? printer : nullptr;
    default:
        return nullptr;
    }
}

ReceiptResult ReceiptDevices::printFiscalReceipt(const TBon& bill, const Operator& op) {
    if (!m_settings.fpWorking)
        return {ReceiptOutcome::NoPrinter, {}};
    if (bill.summary.empty())
        return {ReceiptOutcome::NotPrinted, "Сметката е без стоки: няма какво да се отпечата."};
    vmCustomFiscalPrinter* printer = fiscalPrinterForRoute();
    switch (m_settings.fpType) {
    case 1:
    case 3:
    case 4:
        if (!printer) // the start-up message said so: the bill is stored without a receipt
            return {ReceiptOutcome::NoPrinter, {}};
        break;
    case 5:
    case 6:
        if (!printer)
            return {ReceiptOutcome::NotPrinted,
                    formatText("Фискалният принтер (FP, тип %d) не е свързан.", m_settings.fpType)};
        break;
    case 2:
    case 7:
        return handOver(bill);
    default:
        return {ReceiptOutcome::NoPrinter, {}};
    }
    if (!portReady(*printer))
        return {ReceiptOutcome::NotPrinted,
                formatText("Фискалният принтер %s не е свързан: портът %s не може да бъде отворен.", m_fiscalName,
                           printer->SerialPort() ? printer->SerialPort()->PortName() : std::string())};
    ReceiptResult result;
    onPrinter(*printer, [&] { result = printOn(*printer, bill, op); });
    m_fiscalState = result.outcome == ReceiptOutcome::Printed ? "работи" : "грешка";
    return result;
}

void ReceiptDevices::onPrinter(vmCustomFiscalPrinter& printer, const std::function<void()>& work) {
    printer.RequestAbort(false);
    m_work->run(work, [&printer] { printer.RequestAbort(true); });
    printer.RequestAbort(false);
}

std::optional<PrinterState> ReceiptDevices::printerState() {
    vmCustomFiscalPrinter* printer = m_settings.fpWorking ? fiscalPrinterForRoute() : nullptr;
    if (!printer || !portReady(*printer)) return std::nullopt;
    std::optional<devices::ReceiptState> state;
    onPrinter(*printer, [&] { state = printer->QueryReceiptState(); });
    if (!state) return std::nullopt;
    return PrinterState{state->receiptOpen, state->lastDocument, m_annulled, m_paid};
}

void ReceiptDevices::resolveOpenReceipt(vmCustomFiscalPrinter& printer) {
    printer.CloseOpenedBon();
    const auto resolution = printer.LastResolution();
    using devices::OpenReceiptResolution;
    if (resolution != OpenReceiptResolution::Annulled && resolution != OpenReceiptResolution::ClosedEmpty &&
        resolution != OpenReceiptResolution::Paid)
        return;
    // The receipt just closed is the printer's last document.
    const auto state = printer.QueryReceiptState();
    if (!state || state->lastDocument < 0) return;
    if (resolution == OpenReceiptResolution::Paid)
        m_paid.emplace_back(state->lastDocument, printer.LastResolvedAmount());
    else
        m_annulled.push_back(state->lastDocument);
}

bool ReceiptDevices::portReady(vmCustomFiscalPrinter& printer) {
    devices::vmSerialPort* port = printer.SerialPort();
    if (port && !port->Enabled())
        port->Open();
    return port && port->Enabled();
}

ReceiptResult ReceiptDevices::printOn(vmCustomFiscalPrinter& printer, const TBon& bill, const Operator& op) {
    bool opened = false;
    const Decimal due = bill.total + bill.serviceAmount(op.serviceAllowed);
    try {
        // A receipt still open on the printer (refused half-way, or left by an earlier run) is resolved
        // first, the operator deciding, so that this bill's lines never go into it. A printer that cannot
        // tell goes on: its open command is refused while a receipt is open.
        auto state = printer.QueryReceiptState();
        if (state && state->receiptOpen) {
            resolveOpenReceipt(printer);
            state = printer.QueryReceiptState();
            if (state && state->receiptOpen) // it may be this very bill's, kept open at its last F10
                return {
                    ReceiptOutcome::LeftOpen,
                    "На фискалния принтер има незавършен бон от по-рано и той остана отворен. Новата сметка "
                    "не "
                    "се маркира в него.\nПриключете или анулирайте бона (при следващото F10 касата ще попита "
                    "отново) и натиснете F10."};
        }
        if (state && onReceiptStarting) onReceiptStarting(state->lastDocument);
        printer.InitFiscalPrinter();
        if (!printer.OpenFiscalBon(std::to_string(op.id), FiscalPassword, "", 1))
            return settleFailure(printer, false, "принтерът не отвори бон", due);
        opened = true;
        const bool elka = m_settings.fpType == 1;
        if (elka && m_settings.shortFiscalBon) {
            printer.SellItem("1", "ОБЩА СУМА", Decimal::fromInt(1), bill.total, TaxGroup);
        } else {
            // A line the printer refuses must not leave a receipt shorter than the bill: the receipt is
            // annulled where the printer can, else left open for the operator, and the bill stays.
            for (const auto& item : bill.summary)
                if (!printer.SellItem(item.codeText(), elka ? common::utf8Left(item.receiptText, 12) : item.receiptText,
                                      item.quantity, item.price, TaxGroup))
                    return refusedLine(item.receiptText);
        }
        const Decimal service = bill.serviceAmount(op.serviceAllowed);
        if (!service.isZero())
            printer.SellItem("000000", formatText("Сервиз %.2f", bill.serviceRate), Decimal::fromInt(1), service,
                             TaxGroup);
        // The FP-3530 and the Epson are told the amount paid; the others pay the whole receipt.
        const bool paidAmount = m_settings.fpType == 5 || m_settings.fpType == 6;
        if (!printer.Total(paidAmount ? bill.total + service : Decimal(), paidAmount ? "P" : ""))
            return settleFailure(printer, true, "принтерът не прие плащането", due);
        if (!printer.CloseFiscalBon()) return settleFailure(printer, true, "принтерът не приключи бона", due);
    } catch (const DeviceError& e) {
        return settleFailure(printer, opened, inWords(e), due);
    }
    return {ReceiptOutcome::Printed, {}};
}

ReceiptResult ReceiptDevices::refusedLine(const std::string& name) {
    const std::string refused = "Фискалният принтер отказа реда „" + name + "“ (хартия, памет?).";
    // The printers that refuse a line this way (the FP-3530 raises instead, see settleFailure) cannot
    // annul a receipt: it is left to the operator, and their own open command refuses the next bill
    // while it stays open.
    return {ReceiptOutcome::NotPrinted, refused + " Незавършеният бон остава отворен на принтера: приключете го "
                                                  "от принтера, после натиснете F10 отново."};
}

ReceiptResult ReceiptDevices::handOver(const TBon& bill) {
    if (m_settings.fpType == 7) {
        const std::string path = m_settings.exportPath + "sell.bon";
        if (!writeWhole(path, sellBonText(bill, m_settings.shortFiscalBon))) {
            std::fputs("Cannot open file.\n", stderr);
            return {ReceiptOutcome::NotPrinted, "Файлът " + path + " не може да бъде записан."};
        }
        return {ReceiptOutcome::Printed, {}};
    }
    const std::string path = m_settings.exportPath + "CASHFILE.INP";
    if (!writeWhole(path, cashFileText(bill))) {
        std::fputs("Cannot open CASHFILE file.\n", stderr);
        return {ReceiptOutcome::NotPrinted, "Файлът " + path + " не може да бъде записан."};
    }
    // The program is given a moment before it reads the file, as it has always been.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::vector<std::string> command;
    const std::string& program = m_settings.cashProgram;
    const bool windowsProgram = program.size() > 4 && common::toUpper(program.substr(program.size() - 4)) == ".EXE";
    if (windowsProgram && onPath("wine"))
        command.push_back("wine");
    command.push_back(program);
    std::istringstream arguments(m_settings.cashArguments);
    for (std::string a; arguments >> a;)
        command.push_back(a);
    if (const int error = startDetached(command))
        return {ReceiptOutcome::Printed, formatText("Грешка при стартитане на CASHFILE.EXE. Номер: %d", error)};
    return {ReceiptOutcome::Printed, {}};
}

void ReceiptDevices::homeReceiptPort() {
    devices::vmSerialPort& port = m_comp.vmEscPrintPort;
    port.Close();
    port.LoadFromIni();
    port.Open();
}

void ReceiptDevices::printGuestBill(const TBon& bill, const Operator& op, bool afterReceipt) {
    vmCustomFiscalPrinter* printer = m_comp.ReceiptPrinter;
    if (!printer || (afterReceipt && !m_settings.printSmetka) || bill.summary.empty())
        return;
    homeReceiptPort(); // whatever a stand ticket left
    std::vector<std::string> header = m_settings.headerLines();
    header.push_back("");
    header.push_back(formatText("Оператор: %-18s", op.name));
    header.push_back(formatText("No:%06d %21s", bill.billNumber,
                                common::formatDateTime("hh:nn dd/mm/yyyy", common::Timestamp::now())));
    header.push_back(formatText("Маса:%02d   Клиент:%02d", bill.table, bill.guest));
    printer->SetBonHeader(header);
    printer->SetBonFooter(m_settings.footerLines());
    printer->InitFiscalPrinter();
    if (!printer->OpenFiscalBon("", "", "", 1))
        return;
    if (bill.cardApplied) {
        printer->WriteEscPos("Карта на :");
        printer->WriteEscPos("  " + bill.cardHolder);
        printer->WriteEscPos(formatText("Отстъпка : %.2f%%", bill.cardDiscount));
        printer->WriteEscPos(std::string(30, '-'));
    }
    for (const auto& item : bill.summary)
        if (!printer->SellItem(item.codeText(), item.receiptText, item.quantity, item.price, TaxGroup))
            break;
    const Decimal service = bill.serviceAmount(op.serviceAllowed);
    if (!service.isZero())
        printer->SellItem("000000", formatText("Сервиз %.2f", bill.serviceRate), Decimal::fromInt(1), service, TaxGroup);
    printer->Total(Decimal(), "");
    printer->CloseFiscalBon();
    if (m_settings.cutPaper)
        printer->WriteEscPos("\x1B\x6D");
}

TextReceiptOutcome ReceiptDevices::printTextReceipt(const TextReceipt& receipt) {
    vmCustomFiscalPrinter* printer = m_comp.ReceiptPrinter;
    if (!printer)
        return TextReceiptOutcome::NoPrinter;
    try {
        homeReceiptPort(); // whatever a stand ticket left
        printer->SetBonHeader(receipt.header);
        printer->SetBonFooter(receipt.footer);
        printer->InitFiscalPrinter(); // the text printers have nothing to initialise and say so
        bool sent = printer->OpenFiscalBon("", "", "", 1);
        for (std::size_t i = 0; sent && i < receipt.lines.size(); ++i)
            sent = printer->WriteEscPos(receipt.lines[i]);
        sent = sent && printer->CloseFiscalBon() && (!m_settings.cutPaper || printer->WriteEscPos("\x1B\x6D"));
        return sent ? TextReceiptOutcome::Printed : TextReceiptOutcome::Failed;
    } catch (const DeviceError&) {
        return TextReceiptOutcome::Failed;
    }
}

ReceiptResult ReceiptDevices::settleFailure(vmCustomFiscalPrinter& printer, bool opened,
                                            const std::string& why, const Decimal& due) {
    std::optional<devices::ReceiptState> state;
    try {
        state = printer.QueryReceiptState();
    } catch (const DeviceError&) {
    }
    const std::string reason = "Фискалният бон не е отпечатан: " + why + ".\nСметката остава на екрана.";
    if (!state) {
        if (!opened) // nothing was sold on the printer: at worst an empty receipt is open, resolved next time
            return {ReceiptOutcome::NotPrinted, reason};
        return {ReceiptOutcome::Unknown, "Фискалният принтер спря да отговаря по време на бона (" + why +
                                             "): не е ясно дали бонът е отпечатан."};
    }
    if (state->receiptOpen) {
        // Still open on the printer: resolved as at start-up, the operator deciding; the bill stays.
        try {
            resolveOpenReceipt(printer);
            state = printer.QueryReceiptState();
        } catch (const DeviceError&) {
        }
        // Paid as it stood on the operator's word: whole, the receipt of this bill came out; short of
        // lines, it is not the bill's receipt, and the bill stays.
        const bool paid = opened && printer.LastResolution() == devices::OpenReceiptResolution::Paid &&
                          state && !state->receiptOpen;
        if (paid && printer.LastResolvedAmount() == due) return {ReceiptOutcome::Printed, {}};
        if (paid)
            return {ReceiptOutcome::NotPrinted,
                    reason + common::formatText(" Започнатият бон е платен, както беше: %.2f вместо %.2f.",
                                                printer.LastResolvedAmount(), due)};
        if (state && !state->receiptOpen)
            return {ReceiptOutcome::NotPrinted, reason + " Започнатият бон на принтера е анулиран."};
        return {
            opened ? ReceiptOutcome::LeftOpen : ReceiptOutcome::NotPrinted,
            reason +
                " Започнатият бон остава отворен на принтера; при следващото F10 касата ще попита какво да "
                "прави с него."};
    }
    // Opened by this bill and no longer open: the printer closed it, only its answer was lost.
    if (opened)
        return {ReceiptOutcome::Printed, {}};
    return {ReceiptOutcome::NotPrinted, reason};
}

} // namespace velmora::pos
