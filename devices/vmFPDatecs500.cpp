/*
 * Runs the Datecs 500 register's asynchronous receipt protocol on two threads. Operations on the
 * caller's thread wait on m_ready for the readiness the register announced, mark an answer as due
 * and write a framed message. The port's watcher thread feeds RxChar, whose byte state machine in
 * receiveByte assembles and checks the register's messages, acknowledges or rejects them and
 * passes readiness on through examineMessage. TxEmpty sends idle bytes only while m_polling is
 * set, and the receive states turn polling off while a message is coming in or being acknowledged.
 */
#include "devices/vmFPDatecs500.h"

#include "common/Text.h"
#include "devices/DatecsFrame.h"

#include <thread>

namespace velmora::devices {

using common::formatText;
namespace dt = datecs;

namespace {

// Readiness: field 3 of the register's message starts with one of these.
bool announcesReady(const std::string& message) {
    // A message too short to have field 3 gives an empty code and counts as not ready.
    const std::string code = dt::field(dt::messageFields(message), 3);
    return !code.empty() && (code[0] == '5' || code[0] == '6' || code[0] == 'A');
}

constexpr std::size_t MaxNameLength = 14;
// The register's address on its line.
constexpr int RegisterAddress = 1;

} // namespace

void vmFPDatecs500::ReadyEvent::reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

void vmFPDatecs500::ReadyEvent::expectAnswer() {
    std::lock_guard lock(m_mutex);
    m_set = false;
    m_answerDue = true;
}

void vmFPDatecs500::ReadyEvent::answered(bool ready) {
    {
        std::lock_guard lock(m_mutex);
        m_answerDue = false;
        if (ready) m_set = true;
    }
    m_changed.notify_all();
}

void vmFPDatecs500::ReadyEvent::rejected() {
    {
        std::lock_guard lock(m_mutex);
        m_answerDue = false;
    }
    m_changed.notify_all();
}

// The predicate is checked before any wait, so a readiness announced before the call is taken at
// once; it also covers spurious wake-ups.
bool vmFPDatecs500::ReadyEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (m_changed.wait_for(lock, timeout, [this] { return m_set; })) return true;
    // The step fails and its caller gives the receipt up; an answer still due then would only hold up
    // the next receipt's open request.
    m_answerDue = false;
    return false;
}

void vmFPDatecs500::ReadyEvent::waitForAnswer(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // On time-out the due answer is dropped, so later waits do not stall on it again.
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_answerDue; })) m_answerDue = false;
}

vmFPDatecs500::vmFPDatecs500() : vmCustomFiscalPrinter(DeviceKind::Datecs500, false) {}

std::string vmFPDatecs500::saleMessage(std::string_view plu, std::string_view name, const Decimal& quantity,
                                       const Decimal& price, std::string_view taxGroup) {
    // Price goes with two decimals, then quantity with three: quantity 2, price 1.5, group "B"
    // gives "...;1.50;2.000;1;1;B;0;0;".
    return formatText("L;%s;%s;%.02f;%.03f;1;1;%s;0;0;", plu, common::utf8Left(name, MaxNameLength), price,
                      quantity, taxGroup);
}

std::string vmFPDatecs500::paymentMessage(const Decimal& amount) {
    // A zero or negative amount sends the payment with an empty sum field.
    return amount > Decimal() ? formatText("E;0;%.02f;;;;", amount) : std::string("E;0;;;;;");
}

bool vmFPDatecs500::OpenFiscalBon(std::string_view, std::string_view, std::string_view, int) {
    if (!Working()) return false;
    // The due answer must come first, then readiness is cleared, so neither an earlier
    // announcement nor that late answer passes for this receipt's readiness.
    m_ready.waitForAnswer(m_readyTimeout);
    m_ready.reset();
    m_polling = true;
    if (!sendReceiptRequest()) return false;
    return m_ready.waitFor(m_readyTimeout);
}

bool vmFPDatecs500::SellItem(std::string_view plu, std::string_view name, const Decimal& quantity,
                             const Decimal& price, std::string_view taxGroup) {
    return step(saleMessage(plu, name, quantity, price, taxGroup));
}

bool vmFPDatecs500::Total(const Decimal& amount, std::string_view) {
    return step(paymentMessage(amount));
}

bool vmFPDatecs500::CloseFiscalBon() {
    if (!Working()) return false;
    // Usually the answer to the payment; the close does not depend on it.
    m_ready.waitForAnswer(m_readyTimeout);
    m_ready.reset();
    m_polling = false;
    sendReceiptRequest();
    return true;
}

bool vmFPDatecs500::InMoney(const Decimal& amount) {
    // Cash in and cash out differ only in the second field, 0 or 1.
    return step(formatText("I;0;%.2f;;;;", amount));
}

bool vmFPDatecs500::OutMoney(const Decimal& amount) {
    return step(formatText("I;1;%.2f;;;;", amount));
}

bool vmFPDatecs500::PrintNonFiscalText(std::string_view text) {
    return step(formatText("X;%s;;;;;", text));
}

bool vmFPDatecs500::SellItemNF(std::string_view, std::string_view name, const Decimal&,
                               const Decimal& price) {
    // Only the name and the price are printed; plu and quantity are ignored.
    return PrintNonFiscalText(formatText("%s %f", name, price));
}

bool vmFPDatecs500::step(std::string_view message) {
    if (!Working()) return false;
    // The readiness awaited is the one announced in answer to the previous message; expectAnswer
    // clears it, so each announcement lets exactly one step through.
    if (!m_ready.waitFor(m_readyTimeout)) return false;
    m_ready.expectAnswer();
    sendMessage(message);
    return true;
}

void vmFPDatecs500::sendMessage(std::string_view message) {
    const std::string frame = dt::driverFrame(message);
    // The state is set before writing so that the watcher thread reads the register's reply to
    // this frame as an acknowledgement rather than as idle traffic.
    m_receive = Receive::Exchanged;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (vmSerialPort* port = SerialPort()) dt::writeBytes(*port, frame);
}

bool vmFPDatecs500::sendReceiptRequest() {
    vmSerialPort* port = SerialPort();
    return port && dt::writeBytes(*port, dt::ReceiptRequest);
}

void vmFPDatecs500::RxChar(vmCustomComm& sender, int count) {
    for (const char c : dt::readAnnounced(sender, count))
        receiveByte(sender, static_cast<std::uint8_t>(c));
}

void vmFPDatecs500::startMessage(vmCustomComm& port) {
    m_message.clear();
    port.PurgeOut(); // the idle stream still queued
    // Polling stops so no idle bytes go out while the register's message arrives.
    m_polling = false;
    m_receive = Receive::Message;
}

void vmFPDatecs500::receiveByte(vmCustomComm& port, std::uint8_t byte) {
    switch (m_receive.load()) {
    case Receive::Idle:
        if (byte == dt::FrameStart) startMessage(port);
        break;
    case Receive::Message:
        // take reports the end of the message text; two CRC bytes follow.
        if (m_message.take(byte)) m_receive = Receive::CrcHigh;
        break;
    case Receive::Exchanged:
        // The frame was accepted: two 0xFF bytes go out and polling resumes; readiness waits for
        // the register's own message.
        if (byte == dt::Ack) {
            dt::writeBytes(port, "\xFF\xFF");
            m_receive = Receive::Idle;
            m_polling = true;
            m_idle.markAddressSent();
        } else if (byte == dt::FrameStart) {
            startMessage(port);
        } else {
            // Any other byte resumes polling; only a NAK ends the exchange and releases
            // waitForAnswer, other bytes keep the state Exchanged.
            m_polling = true;
            m_idle.markAddressSent();
            m_idle.restartCount();
            if (byte == dt::Nak) {
                m_receive = Receive::Idle;
                m_ready.rejected();
            }
        }
        break;
    case Receive::CrcHigh:
        m_message.takeCrc(byte);
        m_receive = Receive::CrcLow;
        break;
    case Receive::CrcLow:
        m_message.takeCrc(byte);
        dt::setRts(port, false);
        // An intact message stops polling, drops queued idle bytes, is acknowledged with two ACK
        // bytes, and is then taken as the due answer.
        if (m_message.intact()) {
            m_polling = false;
            port.PurgeOut();
            dt::writeBytes(port, "\x06\x06");
            examineMessage();
            m_receive = Receive::Exchanged;
        } else {
            // A damaged message is rejected and never examined, so an answer still due stays due
            // until waitForAnswer gives it up.
            dt::writeBytes(port, dt::Rejection);
            m_polling = true;
            m_receive = Receive::Idle;
        }
        m_idle.markAddressSent();
        m_idle.restartCount();
        m_message.clear();
        break;
    }
}

void vmFPDatecs500::examineMessage() {
    m_ready.answered(announcesReady(m_message.text()));
}

void vmFPDatecs500::TxEmpty(vmCustomComm& sender) {
    // The address callback always yields RegisterAddress, the register's single line address.
    if (m_polling) m_idle.sendNext(sender, [] { return RegisterAddress; });
}

} // namespace velmora::devices
