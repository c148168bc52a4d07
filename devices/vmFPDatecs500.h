#pragma once

#include "devices/DatecsFrame.h"
#include "devices/vmCustomFiscalPrinter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora::devices {

// A Datecs 500-series cash register printing fiscal receipts for the computer. The conversation is
// asynchronous: while nothing happens the driver keeps the line busy with idle bytes (the register's
// address "01" before every 17th), each step goes out as a CRC-protected text message, and the
// register's own messages, received on the port's watcher thread, say when it is ready for the next
// step. An operation waits for that readiness up to ReadyTimeout() (10 s); a register that stays silent
// or not ready makes the step false, nothing is retried.
//
// A receipt: OpenFiscalBon (waits until the register is ready), SellItem per line, Total, then
// CloseFiscalBon. Each wait takes the readiness the register announced after the previous message.
// Nothing of ours goes out while the register still owes the answer to a message: the open and close
// requests first let that answer come (up to ReadyTimeout()). Otherwise the answer to a receipt's payment
// would pass for the next receipt's readiness, and the register's answer, arriving after our next frame
// was written, would discard that frame with the idle stream it clears from the line.
// Every operation is false at once, without writing, when Working() is false.
class vmFPDatecs500 : public vmCustomFiscalPrinter {
public:
    vmFPDatecs500();
    ~vmFPDatecs500() override { SetSerialPort(nullptr); }

    bool InitFiscalPrinter() override { return Working(); }
    // The arguments are not sent: the register opens its receipt on the open/close request.
    bool OpenFiscalBon(std::string_view operatorNumber, std::string_view password, std::string_view text,
                       int till) override;
    // The name is cut to 14 characters; the register prints every letter upper case.
    bool SellItem(std::string_view plu, std::string_view name, const Decimal& quantity, const Decimal& price,
                  std::string_view taxGroup) override;
    // The amount goes with the payment when it is above 0; the payment text is not sent.
    bool Total(const Decimal& amount, std::string_view payment) override;
    bool CloseFiscalBon() override;
    bool InMoney(const Decimal& amount) override;
    bool OutMoney(const Decimal& amount) override;
    bool OpenNonFiscalBon() override { return OpenFiscalBon({}, {}, {}, 0); }
    bool PrintNonFiscalText(std::string_view text) override;
    bool CloseNonFiscalBon() override { return CloseFiscalBon(); }
    bool SellItemNF(std::string_view plu, std::string_view name, const Decimal& quantity,
                    const Decimal& price);
    Decimal SubTotal() override { return Decimal(); }

    void RxChar(vmCustomComm& sender, int count) override;
    void TxEmpty(vmCustomComm& sender) override;

    // The message texts as the register gets them (before translation and framing).
    static std::string saleMessage(std::string_view plu, std::string_view name, const Decimal& quantity,
                                   const Decimal& price, std::string_view taxGroup);
    static std::string paymentMessage(const Decimal& amount);

    std::chrono::milliseconds ReadyTimeout() const { return m_readyTimeout; }
    // Tests shorten the wait; the register's protocol gives 10 s.
    void SetReadyTimeout(std::chrono::milliseconds timeout) { m_readyTimeout = timeout; }

private:
    enum class Receive : int { Idle = 1, Message = 2, Exchanged = 3, CrcHigh = 4, CrcLow = 5 };

    // The register's readiness (a manual-reset event) and whether its answer to a message of ours is
    // still due.
    class ReadyEvent {
    public:
        void reset();
        // A message of ours goes out: the readiness announced before it is used up, its answer is due.
        void expectAnswer();
        // The register's message came, ready or not: it is the answer that was due.
        void answered(bool ready);
        // The register rejected our frame: no answer follows.
        void rejected();
        bool waitFor(std::chrono::milliseconds timeout);
        // Waits until no answer is due; an answer that does not come in time is given up.
        void waitForAnswer(std::chrono::milliseconds timeout);

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_set = false;
        bool m_answerDue = false;
    };

    // Wait for readiness, reset it, send the message.
    bool step(std::string_view message);
    // Frames the message and writes it in one piece (receive state 3 first).
    void sendMessage(std::string_view message);
    // Writes the open/close request; false without a port.
    bool sendReceiptRequest();
    void receiveByte(vmCustomComm& port, std::uint8_t byte);
    void startMessage(vmCustomComm& port);
    void examineMessage();

    std::chrono::milliseconds m_readyTimeout{10000};
    ReadyEvent m_ready;
    std::atomic<Receive> m_receive{Receive::Idle};
    std::atomic<bool> m_polling{true};
    // Touched only on the watcher thread.
    datecs::IncomingMessage m_message;
    datecs::IdleStream m_idle{true};
};

} // namespace velmora::devices
