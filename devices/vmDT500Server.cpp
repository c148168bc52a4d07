/*
 * Serves registers that speak the framing of DatecsFrame over one serial line. When the
 * transmitter empties, the server addresses the configured registers in turn. receiveByte
 * assembles each incoming frame through the Receive states and checks its CRC. ParceQuery then
 * routes the intact message to the matching TCashItem's callbacks: article lookups by code or
 * barcode, operations and ends of receipts. m_receive, m_polling and m_articleAnswered are shared
 * by RxChar, TxEmpty and Tick. A frame that outlives its deadline is dropped so that polling can
 * resume. vmCustomFiscalServer only passes the port's callbacks on to its virtual hooks.
 */
#include "devices/vmDT500Server.h"

#include "common/Text.h"
#include "devices/DatecsFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace velmora::devices {

using common::formatText;
namespace dt = datecs;

namespace {

// The text, zero-terminated and cut to the field's size.
template <std::size_t N> void putText(char (&field)[N], std::string_view text) {
    // N - 1 leaves room for the terminator: a text of N or more bytes keeps its first N - 1 bytes.
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

template <std::size_t N> std::string textOf(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its end without a terminator still gives at most N
    // bytes.
    return std::string(field, strnlen(field, N));
}

std::string quantityOrOne(const std::string& quantity) {
    return quantity.empty() ? std::string("1.000") : quantity;
}

bool allDigits(std::string_view text) {
    // An empty text counts as not digits, so isQuantity rejects an empty whole part (".5", "-")
    // and an empty decimal part ("5.").
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A quantity as registers write it: an optional sign, at most nine digits, at most four decimals. Anything
// else ("1e308", "NaN", "1,5") is no quantity a handler could book.
bool isQuantity(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // "-12.5" passes, while "1234567890" (ten digits) and "1.23456" (five decimals) fail.
    return allDigits(whole) && whole.size() <= 9 &&
           (point == std::string_view::npos || allDigits(decimals)) && decimals.size() <= 4;
}

// Article codes are re-formatted to six digits: a longer one names no article.
bool isArticleCode(std::string_view text) {
    if (!allDigits(text)) return false;
    const std::size_t firstSignificant = text.find_first_not_of('0');
    // Leading zeros do not count: "0000123" passes with three significant digits, "000" passes,
    // and "1234567" fails.
    return firstSignificant == std::string_view::npos || text.size() - firstSignificant <= 6;
}

} // namespace

// ---- vmCustomFiscalServer ----

vmCustomFiscalServer::vmCustomFiscalServer() {
    m_link.OnRxChar = [this](vmCustomComm& sender, int count) { RxChar(sender, count); };
    m_link.OnTxEmpty = [this](vmCustomComm& sender) { TxEmpty(sender); };
    m_link.OnTick = [this](vmCustomComm& sender) { Tick(sender); };
    // Clearing the pointer on destruction keeps SerialPort() from returning a port that no longer
    // exists.
    m_link.OnPortDestroyed = [this] { m_serialPort = nullptr; };
}

vmCustomFiscalServer::~vmCustomFiscalServer() {
    SetSerialPort(nullptr);
}

void vmCustomFiscalServer::SetSerialPort(vmSerialPort* port) {
    m_serialPort = moveLink(m_link, m_serialPort, port);
}

void vmCustomFiscalServer::RxChar(vmCustomComm&, int) {}
void vmCustomFiscalServer::TxEmpty(vmCustomComm&) {}
void vmCustomFiscalServer::Tick(vmCustomComm&) {}

// ---- the registers ----

void PLUINFO::setCode(std::string_view utf8) {
    putText(code, common::toCp1251(utf8));
}

void PLUINFO::setName(std::string_view utf8) {
    putText(name, common::toCp1251(utf8));
}

void TCashItem::DoPLUQuery(vmDT500Server& sender, const std::string& plu, const std::string& qty,
                           PLUINFO& info, bool& ok) {
    if (OnPLUQuery) OnPLUQuery(sender, plu, qty, info, ok);
}

void TCashItem::DoBarcodeQuery(vmDT500Server& sender, const std::string& barcode, const std::string& qty,
                               PLUINFO& info, bool& ok) {
    if (OnBarcodeQuery) OnBarcodeQuery(sender, barcode, qty, info, ok);
}

void TCashItem::DoEndBon(vmDT500Server& sender, const BONINFO& info) {
    if (OnEndBon) OnEndBon(sender, info);
}

void TCashItem::DoOperation(vmDT500Server& sender, const std::string& total, const std::string& percent) {
    if (OnOperation) OnOperation(sender, total, percent);
}

TCashItem& TCashCollection::Add() {
    m_items.push_back(std::make_unique<TCashItem>(Count()));
    return *m_items.back();
}

// ---- vmDT500Server ----

vmDT500Server::vmDT500Server() = default;

std::chrono::milliseconds vmDT500Server::FrameTimeLimit(int bitsPerSecond) {
    constexpr long long LongestFrame = 1 + dt::MaxMessage + 1 + 2; // 0x0A, message, 0x0D, CRC
    constexpr long long BitsPerByte = 10;                          // start, 8 data bits, stop
    constexpr long long RegisterPauses = 250;
    // A rate of 0 or less counts as 1 bps, which avoids a division by zero and gives a very long
    // limit.
    const long long bps = std::max(bitsPerSecond, 1);
    // At 9600 bps one byte takes 10 * 1000 / 9600 ≈ 1.04 ms. The limit is therefore about 2.08 ms
    // per byte of the longest frame plus 250 ms, with the division rounding down.
    return std::chrono::milliseconds(2 * LongestFrame * BitsPerByte * 1000 / bps + RegisterPauses);
}

void vmDT500Server::StartCommunication() {
    // Polling restarts from the first register in CashRegs.
    m_pollIndex = 0;
    m_polling = true;
    if (vmSerialPort* port = SerialPort()) dt::writeBytes(*port, dt::Refusal);
}

void vmDT500Server::ResetCommunication() {
    vmSerialPort* port = SerialPort();
    if (!port) return;
    // The buffers are purged before the reset sequence, so stale bytes do not go out ahead of it.
    port->PurgeInOut();
    dt::writeBytes(*port, "\x13\x13\x13\xFF\xFF\xFF");
}

void vmDT500Server::SendReject(int index, bool polling) {
    m_pollIndex = index;
    m_polling = polling;
    if (vmSerialPort* port = SerialPort()) dt::writeBytes(*port, dt::Refusal);
}

// The first register whose CashID matches is returned; when none matches, the result is nullptr.
TCashItem* vmDT500Server::FindCashRegister(std::string_view cashId, std::string_view) {
    for (int i = 0; i < CashRegs.Count(); ++i)
        if (CashRegs[i].CashID == cashId) return &CashRegs[i];
    return nullptr;
}

void vmDT500Server::TxEmpty(vmCustomComm& sender) {
    // While m_polling is false, for example while a frame is being received, a drained transmitter
    // starts no poll.
    if (!m_polling) return;
    // The lambda chooses the register to address in a round robin over CashRegs. A stored index
    // out of range starts again at 0, so with three registers the order is 0, 1, 2, 0.
    // m_lastPolled records the register that later frame faults are reported against.
    m_idle.sendNext(sender, [this]() -> std::optional<int> {
        if (CashRegs.empty()) return std::nullopt;
        int index = m_pollIndex;
        if (index < 0 || index >= CashRegs.Count()) index = 0;
        m_pollIndex = (index + 1) % CashRegs.Count();
        m_lastPolled = CashRegs[index].CashNumber;
        return CashRegs[index].CashNumber;
    });
}

void vmDT500Server::RxChar(vmCustomComm& sender, int count) {
    for (const char c : dt::readAnnounced(sender, count)) {
        // Noise that keeps coming after a frame start is dropped as soon as its time is up.
        if (frameOpen() && std::chrono::steady_clock::now() >= m_frameDeadline) dropUnfinishedFrame(sender);
        receiveByte(sender, static_cast<std::uint8_t>(c));
    }
}

void vmDT500Server::Tick(vmCustomComm& sender) {
    // Tick catches a frame whose sender has gone silent, for which RxChar would never run again.
    if (frameOpen() && std::chrono::steady_clock::now() >= m_frameDeadline) dropUnfinishedFrame(sender);
}

bool vmDT500Server::frameOpen() const {
    // Answered is not an open frame: the deadline applies only while bytes of a frame are still
    // due.
    const Receive state = m_receive;
    return state == Receive::Message || state == Receive::CrcHigh || state == Receive::CrcLow;
}

// A frame cut short, or noise holding a frame start, would keep polling off for good: a register waiting
// for its address never sends on its own. The sender of a real frame gets the rejection and may send it
// again when it is addressed.
void vmDT500Server::dropUnfinishedFrame(vmCustomComm& port) {
    m_message.clear();
    m_receive = Receive::Idle;
    m_articleAnswered = false;
    m_polling = true;
    // Polling resumes and the address is marked due, so the next poll addresses a register again.
    m_idle.markAddressDue();
    dt::setRts(port, false);
    dt::writeBytes(port, std::string(dt::Rejection) + std::string(dt::Refusal));
    if (OnFrameDropped) OnFrameDropped(m_lastPolled, FrameFault::Unfinished);
}

// Ends an exchange: RTS is dropped, the hold sequence is written, the state returns to Idle and
// polling resumes.
void vmDT500Server::hold(vmCustomComm& port) {
    dt::setRts(port, false);
    dt::writeBytes(port, dt::HoldSequence);
    m_receive = Receive::Idle;
    m_polling = true;
}

void vmDT500Server::receiveByte(vmCustomComm& port, std::uint8_t byte) {
    // A frame start discards any partial message. The deadline uses the port's baud rate at that
    // moment.
    const auto startMessage = [&] {
        m_message.clear();
        m_polling = false;
        m_receive = Receive::Message;
        m_frameDeadline = std::chrono::steady_clock::now() + FrameTimeLimit(baudRateValue(port.BaudRate()));
    };
    switch (m_receive.load()) {
    case Receive::Idle:
        if (byte == dt::FrameStart) {
            startMessage();
            // Output still queued is purged as soon as a register starts a frame.
            port.PurgeOut();
        } else if (byte == dt::Ack) {
            hold(port);
            m_articleAnswered = true;
        }
        break;
    case Receive::Message:
        // A repeated frame start restarts the message, so a register that resends from the
        // beginning is read from that point.
        if (byte == dt::FrameStart)
            startMessage();
        else if (m_message.take(byte))
            m_receive = Receive::CrcHigh;
        break;
    case Receive::Answered:
        // After an answer, an Ack ends the exchange and asks for re-addressing, a frame start
        // begins the next query at once, and a Nak resumes polling without a hold. Other bytes are
        // ignored.
        if (byte == dt::Ack) {
            hold(port);
            m_articleAnswered = false;
            m_idle.markAddressDue();
        } else if (byte == dt::FrameStart) {
            dt::setRts(port, false);
            startMessage();
        } else if (byte == dt::Nak) {
            m_polling = true;
            m_receive = Receive::Idle;
        }
        break;
    case Receive::CrcHigh:
        m_message.takeCrc(byte);
        m_receive = Receive::CrcLow;
        break;
    case Receive::CrcLow:
        m_polling = false;
        m_message.takeCrc(byte);
        // A frame that fails its CRC gets a rejection and a refusal. OnBadFrame names the register
        // polled last.
        if (!m_message.intact()) {
            dt::setRts(port, false);
            dt::writeBytes(port, std::string(dt::Rejection) + std::string(dt::Refusal));
            m_receive = Receive::Idle;
            m_articleAnswered = false;
            m_polling = true;
            if (OnBadFrame) OnBadFrame(m_lastPolled);
        } else {
            port.PurgeOut();
            dt::setRts(port, false);
            dt::writeBytes(port, "\x06\xFF");
            dt::setRts(port, true);
            // An overflowed message cannot be answered, so it is refused and reported as TooLong.
            if (m_message.overflowed()) {
                // Only its start is in the buffer: answering that would answer another query.
                m_receive = Receive::Idle;
                m_articleAnswered = false;
                refuse();
                if (OnFrameDropped) OnFrameDropped(m_lastPolled, FrameFault::TooLong);
            } else {
                const std::string message = m_message.text();
                ParceQuery(message);
            }
            // Whether the frame was answered or refused, the register counts as addressed and the
            // idle count starts over.
            m_idle.markAddressSent();
            m_idle.restartCount();
        }
        // After an article answer this leaves m_polling as it is; sendAnswer has already set it.
        if (!m_articleAnswered) m_polling = true;
        m_message.clear();
        break;
    }
}

void vmDT500Server::refuse() {
    vmSerialPort* port = SerialPort();
    if (!port) return;
    dt::setRts(*port, false);
    dt::writeBytes(*port, dt::Refusal);
}

void vmDT500Server::sendAnswer(std::string_view utf8Answer) {
    // The state becomes Answered even without a port, so the next Ack, frame start or Nak is read
    // as the reply to this answer.
    if (vmSerialPort* port = SerialPort()) dt::writeBytes(*port, dt::answerFrame(utf8Answer));
    m_receive = Receive::Answered;
    m_idle.restartCount();
    m_idle.markAddressSent();
    m_polling = true;
}

void vmDT500Server::ParceQuery(const std::string& message) {
    const std::vector<std::string> fields = dt::messageFields(message);
    const std::string cashId = dt::field(fields, 1);
    const std::string code = dt::field(fields, 3);
    // Field 1 is the register's ID and field 3 the query code. Field 2 goes to the lookup as its
    // second argument.
    TCashItem* item = FindCashRegister(cashId, dt::field(fields, 2));
    // The state is reset before the handlers run, so an answer sent during handling leaves
    // Answered behind.
    m_receive = Receive::Idle;
    m_articleAnswered = false;
    // OnFrame sees every intact query, including one from an unknown register, where item is null.
    if (OnFrame) OnFrame(cashId, code, item);
    if (!item || code.empty()) return refuse();

    // Code 1 asks by article code and 7 by barcode. Code 2 reports an operation with fields 5 and
    // 6, and code 3 ends a receipt.
    if (code == "1" || code == "7")
        articleQuery(*item, fields, code == "7");
    else if (code == "2")
        item->DoOperation(*this, dt::field(fields, 5), dt::field(fields, 6));
    else if (code == "3")
        endOfReceipt(*item, fields);
    else if (code == "C") {
        // Code C gets a refusal followed by an empty answer frame, which leaves the state
        // Answered.
        refuse();
        sendAnswer("");
    } else
        refuse(); // "A" and anything not known
}

void vmDT500Server::refuseQuery(const TCashItem& item, const std::string& why) {
    if (OnQueryRefused) OnQueryRefused(item, why);
    refuse();
}

void vmDT500Server::articleQuery(TCashItem& item, const std::vector<std::string>& fields, bool byBarcode) {
    // info starts zeroed, so fields a handler leaves unset go out as empty texts and zeros.
    PLUINFO info{};
    bool ok = false;
    const std::string asked = dt::field(fields, 4);
    const std::string sentQuantity = dt::field(fields, 6);
    // A missing quantity is allowed and becomes "1.000". A malformed one is refused, and its text,
    // converted from the register's encoding, goes into the reason.
    if (!sentQuantity.empty() && !isQuantity(sentQuantity))
        return refuseQuery(item, "quantity \"" + dt::fromRegisterText(sentQuantity) + "\" is not a number");
    const std::string quantity = quantityOrOne(sentQuantity);
    if (byBarcode) {
        // An empty barcode would find whatever carries no barcode.
        if (asked.empty()) return refuseQuery(item, "empty barcode");
        item.DoBarcodeQuery(*this, asked, quantity, info, ok);
    } else {
        if (!isArticleCode(asked))
            return refuseQuery(item, "code \"" + dt::fromRegisterText(asked) +
                                         "\" is not a code of up to six digits");
        // isArticleCode guarantees that atoi fits, and the code is padded to six digits: "42"
        // becomes "000042".
        const std::string plu = formatText("%06d", std::atoi(asked.c_str()));
        item.DoPLUQuery(*this, plu, quantity, info, ok);
    }
    // A lookup that leaves ok false gets a plain refusal, without OnQueryRefused.
    if (!ok) return refuse();
    const std::string name = common::fromCp1251(textOf(info.name));
    // The barcode answer starts with the article code and uses barcodePrice; the code answer
    // starts with 0 and uses price. Both print the price with two decimals (12.5 becomes "12.50")
    // and the three values from info.numbers. The eighth field is 1 for a barcode answer and 0 for
    // a code answer.
    const std::string answer =
        byBarcode ? formatText("%s;%s;%.2f;1000.0000;%d;%d;%d;1;0;", common::fromCp1251(textOf(info.code)),
                               name, info.barcodePrice, info.numbers[0], info.numbers[1], info.numbers[2])
                  : formatText("0;%s;%.2f;1000.0000;%d;%d;%d;0;0;", name, info.price, info.numbers[0],
                               info.numbers[1], info.numbers[2]);
    sendAnswer(answer);
    m_articleAnswered = true;
}

void vmDT500Server::endOfReceipt(TCashItem& item, const std::vector<std::string>& fields) {
    BONINFO info{};
    putText(info.cashId, dt::field(fields, 1));
    putText(info.cashNumber, dt::field(fields, 2));
    const std::string field4 = dt::field(fields, 4);
    // Texts are kept as the register sent them, cut to each BONINFO field; an empty field 4 is
    // stored as "0".
    putText(info.field4, field4.empty() ? "0" : field4);
    putText(info.field5, dt::field(fields, 5));
    putText(info.field9, dt::field(fields, 9));
    putText(info.field10, dt::field(fields, 10));
    putText(info.field11, dt::field(fields, 11));
    putText(info.field12, dt::field(fields, 12));
    putText(info.field13, dt::field(fields, 13));
    putText(info.field20, dt::field(fields, 20));
    item.DoEndBon(*this, info);
}

} // namespace velmora::devices
