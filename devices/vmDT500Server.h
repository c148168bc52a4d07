#pragma once

#include "devices/Comm.h"
#include "devices/DatecsFrame.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::devices {

// The computer's side of a serial line shared by cash registers: the port attachment and its link.
class vmCustomFiscalServer {
public:
    vmCustomFiscalServer();
    virtual ~vmCustomFiscalServer();
    vmCustomFiscalServer(const vmCustomFiscalServer&) = delete;
    vmCustomFiscalServer& operator=(const vmCustomFiscalServer&) = delete;

    vmSerialPort* SerialPort() const { return m_serialPort; }
    // Registers the server's link with the new port and unregisters it from the old one. A derived class
    // detaches with SetSerialPort(nullptr) in its own destructor, before it is half destroyed.
    void SetSerialPort(vmSerialPort* port);

    // Port callbacks, on the port's watcher thread; nothing in the base. Tick comes every few
    // milliseconds whatever the line does, for time-outs of the server's own.
    virtual void RxChar(vmCustomComm& sender, int count);
    virtual void TxEmpty(vmCustomComm& sender);
    virtual void Tick(vmCustomComm& sender);

private:
    vmSerialPort* m_serialPort = nullptr;
    vmComLink m_link;
};

class vmDT500Server;

// What an article query's handler fills in (96 bytes, zero before each query). Texts are Windows-1251
// and zero-terminated.
struct PLUINFO {
    char reserved[4];
    char code[10];           // barcode query: the article's code
    char name[34];           // both
    double barcodePrice;     // barcode query
    double price;            // code query
    std::int32_t numbers[3]; // both, passed through to the register
    char unused[20];

    // Sets the code and the name from UTF-8, cut to what the fields hold.
    void setCode(std::string_view utf8);
    void setName(std::string_view utf8);
};
static_assert(sizeof(PLUINFO) == 96);

// A receipt that ended on a register (96 bytes of zero-terminated texts, cut to their fields), as the
// register's end-of-receipt message gives them.
struct BONINFO {
    char cashId[7];     // field 1
    char cashNumber[3]; // field 2
    char field4[2];     // "0" when empty
    char field5[3];
    char field9[7];
    char field10[10];
    char field11[16];
    char field12[16];
    char field13[16];
    char field20[16];
};
static_assert(sizeof(BONINFO) == 96);

// One register of the line: how it names itself and where it is polled, and what its queries raise.
// Events run on the port's watcher thread and must not block it: the register waits for the answer.
class TCashItem {
public:
    using ArticleQuery = std::function<void(vmDT500Server& sender, const std::string& szPLU,
                                            const std::string& szQty, PLUINFO& info, bool& bOk)>;

    explicit TCashItem(int index) : m_index(index) {}
    virtual ~TCashItem() = default;

    std::string CashID; // field 1 of its messages
    int CashNumber = 0; // its address, sent as two digits
    ArticleQuery OnPLUQuery;
    ArticleQuery OnBarcodeQuery;
    std::function<void(vmDT500Server& sender, const BONINFO& info)> OnEndBon;
    std::function<void(vmDT500Server& sender, const std::string& szTotal, const std::string& szPercent)>
        OnOperation;

    int Index() const { return m_index; }
    // "CashRegs" and the index: how reports name the entry.
    std::string NamePath() const { return "CashRegs" + std::to_string(m_index); }

    virtual void DoPLUQuery(vmDT500Server& sender, const std::string& plu, const std::string& qty,
                            PLUINFO& info, bool& ok);
    virtual void DoBarcodeQuery(vmDT500Server& sender, const std::string& barcode, const std::string& qty,
                                PLUINFO& info, bool& ok);
    virtual void DoEndBon(vmDT500Server& sender, const BONINFO& info);
    virtual void DoOperation(vmDT500Server& sender, const std::string& total, const std::string& percent);

private:
    int m_index;
};

// The registers of a server, in polling order. Fill it before the port opens.
class TCashCollection {
public:
    TCashItem& Add();
    int Count() const { return static_cast<int>(m_items.size()); }
    TCashItem& operator[](int index) { return *m_items[static_cast<std::size_t>(index)]; }
    const TCashItem& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    bool empty() const { return m_items.empty(); }

private:
    std::vector<std::unique_ptr<TCashItem>> m_items;
};

// The server of a line of Datecs 500-series registers: it polls them in turn (each register's address
// before every 17th idle byte), receives their queries in CRC-protected frames, raises the events of the
// register's entry and sends the answers. Everything runs on the port's watcher thread.
class vmDT500Server : public vmCustomFiscalServer {
public:
    vmDT500Server();
    ~vmDT500Server() override { SetSerialPort(nullptr); }

    TCashCollection CashRegs;

    // Beyond the registers' events, what the line itself shows, for a program that reports it (on the
    // watcher thread): a frame whose CRC was wrong, with the address polled last before it; and each frame
    // that came whole, with its register's identifier and query code, and whether the register is known.
    std::function<void(int lastPolledNumber)> OnBadFrame;
    std::function<void(const std::string& cashId, const std::string& code, const TCashItem* item)> OnFrame;
    // A frame the server dropped: one that did not end within FrameTimeLimit of its start (cut short,
    // or line noise holding a frame start), answered with the rejection; or one longer than the message
    // buffer, answered with the refusal. Polling goes on after both.
    enum class FrameFault { Unfinished, TooLong };
    std::function<void(int lastPolledNumber, FrameFault fault)> OnFrameDropped;
    // An article query refused before its event, for what it carried: `why` says what was wrong.
    std::function<void(const TCashItem& item, const std::string& why)> OnQueryRefused;

    // How long a frame may take from its 0x0A to its last CRC byte: twice the longest frame at the line's
    // speed, and time for a register's own pauses.
    static std::chrono::milliseconds FrameTimeLimit(int bitsPerSecond);

    void StartCommunication();
    void ResetCommunication();
    void SendReject(int index, bool polling);
    TCashItem* FindCashRegister(std::string_view cashId, std::string_view number);
    virtual void ParceQuery(const std::string& message);

    void RxChar(vmCustomComm& sender, int count) override;
    void TxEmpty(vmCustomComm& sender) override;
    void Tick(vmCustomComm& sender) override;

private:
    enum class Receive : int { Idle = 1, Message = 2, Answered = 3, CrcHigh = 4, CrcLow = 5 };

    void receiveByte(vmCustomComm& port, std::uint8_t byte);
    bool frameOpen() const;
    void dropUnfinishedFrame(vmCustomComm& port);
    void refuseQuery(const TCashItem& item, const std::string& why);
    void hold(vmCustomComm& port);
    void refuse();
    void sendAnswer(std::string_view utf8Answer);
    void articleQuery(TCashItem& item, const std::vector<std::string>& fields, bool byBarcode);
    void endOfReceipt(TCashItem& item, const std::vector<std::string>& fields);

    std::atomic<Receive> m_receive{Receive::Idle};
    std::atomic<bool> m_polling{false};
    std::atomic<int> m_pollIndex{0};
    std::atomic<int> m_lastPolled{0};
    // Touched on the watcher thread only.
    bool m_articleAnswered = false;
    datecs::IncomingMessage m_message;
    datecs::IdleStream m_idle{false};
    std::chrono::steady_clock::time_point m_frameDeadline;
};

} // namespace velmora::devices
