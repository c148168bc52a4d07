#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "devices/LineTypes.h"

namespace velmora::devices {

// The serial port every device of the register talks through, on POSIX termios.

// Event bits as the watcher reports them to HandleCommEvent (the classic serial event-mask values).
inline constexpr unsigned EV_RXCHAR = 0x01, EV_RXFLAG = 0x02, EV_TXEMPTY = 0x04, EV_CTS = 0x08, EV_DSR = 0x10,
                          EV_RLSD = 0x20, EV_BREAK = 0x40, EV_ERR = 0x80, EV_RING = 0x100;
unsigned eventMaskBit(TCommEventType event);

// Line functions of EscapeComm, with their classic codes.
inline constexpr int SETXOFF = 1, SETXON = 2, SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6, SETBREAK = 8,
                     CLRBREAK = 9;
// Error flags handed to OnError.
inline constexpr int CE_RXOVER = 0x01, CE_OVERRUN = 0x02, CE_RXPARITY = 0x04, CE_FRAME = 0x08,
                     CE_BREAK = 0x10;

// LastError after a waiting Read in which no byte came.
inline constexpr std::int32_t ReadTimedOut = 0x20000004;

// What the port raises: the operation's text with the error code in place of "%d".
class CommError : public std::runtime_error {
public:
    CommError(std::string_view text, int code);
    int code() const { return m_code; }

private:
    int m_code;
};

// "Com1" … "COM9" (any case, any number) are /dev/ttyS0 …; anything else is a device path used as it is.
std::string portDevicePath(std::string_view portName);

class vmCustomComm;
class TCommEventThread;

// A driver's attachment to a port: up to three callbacks, run on the port's watcher thread. The driver
// owns its link and registers it with the port.
struct vmComLink {
    std::function<void(vmCustomComm& sender, std::string_view bytes)> OnRxBuf; // byte-stream callback
    std::function<void(vmCustomComm& sender, int count)> OnRxChar;             // count callback
    std::function<void(vmCustomComm& sender)> OnTxEmpty;                       // transmit-empty callback
    // Called every few milliseconds while the port is open, whatever the line does: a driver's own
    // time-outs (a frame that never ends) are kept on the watcher thread with its other callbacks.
    std::function<void(vmCustomComm& sender)> OnTick;
    // The port is being destroyed while the link is still registered: the driver forgets the port.
    std::function<void()> OnPortDestroyed;
};

// The lock of a port: recursive, and able to tell whether the calling thread holds it, so that Close can
// let go of it while it waits for the watcher thread.
class PortLock {
public:
    void lock();
    void unlock();
    // Releases every level this thread holds and returns how many that were (0 when it held none).
    int releaseAll();
    void reacquire(int depth);

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_depth = 0;
};

class vmCustomComm {
public:
    using NotifyEvent = std::function<void(vmCustomComm& sender)>;

    vmCustomComm();
    virtual ~vmCustomComm();
    vmCustomComm(const vmCustomComm&) = delete;
    vmCustomComm& operator=(const vmCustomComm&) = delete;

    // Published properties. Those marked "closed only" ignore a new value while the port is open; the
    // line settings are applied at once to an open port.
    const std::string& PortName() const { return m_portName; }
    void SetPortName(std::string_view name); // closed only
    int ReadTimeout() const { return m_readTimeout; }
    void SetReadTimeout(int ms) { m_readTimeout = ms; }
    int WriteTimeout() const { return m_writeTimeout; }
    void SetWriteTimeout(int ms) { m_writeTimeout = ms; } // kept for the settings, not used by the port
    std::uint16_t ReadBufSize() const { return m_readBufSize; }
    void SetReadBufSize(std::uint16_t size); // closed only
    std::uint16_t WriteBufSize() const { return m_writeBufSize; }
    void SetWriteBufSize(std::uint16_t size); // closed only
    std::uint32_t SuspendTime() const { return m_suspendTime; }
    void SetSuspendTime(std::uint32_t ms); // closed only
    TCommEvents MonitorEvents() const { return m_monitorEvents; }
    void SetMonitorEvents(TCommEvents events); // closed only
    TBaudRate BaudRate() const { return m_baudRate; }
    void SetBaudRate(TBaudRate rate);
    TParity Parity() const { return m_parity; }
    void SetParity(TParity parity);
    TStopBits StopBits() const { return m_stopBits; }
    void SetStopBits(TStopBits stopBits);
    TDataBits DataBits() const { return m_dataBits; }
    void SetDataBits(TDataBits dataBits);
    TCommOptions Options() const { return m_options; }
    void SetOptions(TCommOptions options);
    TFlowControl FlowControl() const { return m_flowControl; }
    void SetFlowControl(TFlowControl flow);

    // The special characters of the line; changing one re-applies the line settings of an open port.
    class TCommEventChars {
    public:
        explicit TCommEventChars(vmCustomComm& owner) : m_owner(owner) {}
        char XOnChar() const { return m_xon; }
        void SetXOnChar(char c) { set(m_xon, c); }
        char XOffChar() const { return m_xoff; }
        void SetXOffChar(char c) { set(m_xoff, c); }
        char ErrorChar() const { return m_error; }
        void SetErrorChar(char c) { set(m_error, c); }
        char EofChar() const { return m_eof; }
        void SetEofChar(char c) { set(m_eof, c); }
        char EvtChar() const { return m_evt; }
        void SetEvtChar(char c) { set(m_evt, c); }

    private:
        void set(char& field, char c);
        vmCustomComm& m_owner;
        char m_xon = 17, m_xoff = 19, m_error = 0, m_eof = 0, m_evt = 0;
    };
    TCommEventChars& EventChars() { return m_eventChars; }

    // 0 after a read that got its bytes, ReadTimedOut after a wait in vain, the system's error code when
    // the line failed (EIO once the device hung up).
    std::int32_t LastError() const { return m_lastError; }
    const std::string& IniSection() const { return m_iniSection; }
    void SetIniSection(std::string_view section) { m_iniSection = section; }
    const std::string& IniFileName() const { return m_iniFileName; }
    void SetIniFileName(std::string_view fileName) { m_iniFileName = fileName; }
    int Delay() const { return m_delay; }
    void SetDelay(int ms) { m_delay = ms; }

    // Port events, raised on the watcher thread. Assign them while the port is closed; drivers use links.
    NotifyEvent OnBreak, OnCts, OnDsr, OnRing, OnRlsd, OnRxFlag, OnTxEmpty;
    std::function<void(vmCustomComm& sender, int errors)> OnError;
    std::function<void(vmCustomComm& sender, int count)> OnRxChar;
    std::function<void(vmCustomComm& sender, std::string_view bytes)> OnRxBuff;

    // A port that cannot be opened stays closed without an exception; every Read and Write then gives -1.
    void Open();
    void Close();
    bool Enabled() const;
    void CheckOpen() const;
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // -1 when closed, otherwise the bytes written (fewer when the line stopped taking bytes, see Write).
    int Write(const void* buffer, int count);
    // -1 when closed. Without wait: what is queued, up to count. With wait: waits up to ReadTimeout for
    // the first byte (0 and LastError = ReadTimedOut when none comes), then keeps reading until count
    // bytes are in or none comes for a second. A waiting Read watches the line itself, so it needs no
    // signal from the watcher.
    int Read(void* buffer, int count, bool wait);
    int InQueCount() const;
    int OutQueCount() const;
    void PurgeIn();
    void PurgeOut();
    void PurgeInOut();

    void SetDTRState(bool state);
    void SetRTSState(bool state);
    void SetBREAKState(bool state);
    void SetXONState(bool state);
    void EscapeComm(int function);
    // kind 1 CTS, 2 DSR, 3 RING, 4 RLSD; false when closed or when the device has no modem lines.
    bool GetModemState(int kind) const;
    // kind 0 or 1 CTS hold, 2 DSR hold, 3 RLSD hold, 4 XOFF hold, 5 XOFF sent.
    bool GetComState(int kind) const;

    virtual void RegisterLink(vmComLink* link);
    virtual void UnRegisterLink(vmComLink* link);
    virtual bool SaveToIni();
    virtual bool LoadFromIni(std::string_view fileName = {});

protected:
    virtual void DoRxChar(int count);
    virtual void DoRxBuf(std::string_view bytes);
    virtual void DoTxEmpty();
    void DoTick();
    virtual void DoBreak();
    virtual void DoRing();
    virtual void DoRxFlag();
    virtual void DoCTSChange();
    virtual void DoDSRChange();
    virtual void DoError(int errors);
    virtual void DoRLSDChange();
    virtual bool CreateHandle();
    void DestroyHandle();

    void UpdateCommTimeouts();
    void UpdateDataControlBlock();
    void UpdateDataControlBlockLock();
    // Dispatches one report of the watcher in the fixed order break, CTS, DSR, error, ring, RLSD, arrival
    // of bytes, event character, transmit empty.
    void HandleCommEvent(unsigned mask, int errors);

private:
    friend class TCommEventThread;
    class PortGuard;
    class DispatchGuard;

    // Called by the watcher: runs HandleCommEvent unless the port was closed or reopened meanwhile.
    void deliverReport(std::uint64_t generation, unsigned mask, int errors);
    // Whether callbacks of the report being dispatched may still run (Close stops them at once).
    bool delivering() const;
    void CallRxChar();
    void wakeWatcher();

    std::string m_portName = "Com1";
    int m_readTimeout = 1000;
    int m_writeTimeout = 1000;
    std::uint16_t m_readBufSize = 4096;
    std::uint16_t m_writeBufSize = 4096;
    std::uint32_t m_suspendTime = 5;
    TCommEvents m_monitorEvents = AllCommEvents;
    TBaudRate m_baudRate = TBaudRate::br9600;
    TParity m_parity = TParity::paNone;
    TStopBits m_stopBits = TStopBits::sb10;
    TDataBits m_dataBits = TDataBits::da8;
    TCommEventChars m_eventChars{*this};
    TCommOptions m_options;
    TFlowControl m_flowControl = TFlowControl::fcDefault;
    std::atomic<std::int32_t> m_lastError = 0;
    std::string m_iniSection;
    std::string m_iniFileName;
    std::atomic<int> m_delay = 0;

    // The descriptor is touched under m_lock, or while delivering (Close needs m_dispatch before it closes
    // the line); the watcher polls its own copy until it is told to stop.
    int m_fd = -1;
    int m_writeTimeoutPerByte = 0;
    bool m_outputSuspended = false;
    mutable PortLock m_lock;

    // Lock order: m_dispatch before m_lock. The watcher holds m_dispatch while it runs callbacks; the
    // main thread takes it to register links and to stop delivery on Close.
    std::recursive_mutex m_dispatch;
    std::vector<vmComLink*> m_links;
    std::uint64_t m_activeGeneration = 0;      // the watcher allowed to deliver; 0 when closed
    std::uint64_t m_dispatchingGeneration = 0; // the watcher delivering now
    std::uint64_t m_generations = 0;
    std::shared_ptr<TCommEventThread> m_watcher;
    std::thread m_watcherThread;
    // Bytes taken out of the input queue by reads and purges, so the watcher can tell new arrivals from
    // bytes that are still waiting for a driver to read them.
    std::atomic<std::uint64_t> m_bytesTaken = 0;
    std::atomic<bool> m_txPending = false;
    // Registered links with a tick callback: while there are any, the watcher wakes every tick.
    std::atomic<int> m_tickingLinks = 0;
};

// The port that forms and code create; all behaviour is in vmCustomComm. It closes the port in its own
// destructor so that the watcher's last callbacks still find the whole object.
class vmSerialPort : public vmCustomComm {
public:
    ~vmSerialPort() override { Close(); }
};

// Moves a driver's link from the port it is registered with to another (either may be none); returns
// the port it is on now.
vmSerialPort* moveLink(vmComLink& link, vmSerialPort* from, vmSerialPort* to);

} // namespace velmora::devices
