#include "devices/Comm.h"

#include "common/IniFile.h"
#include "common/Text.h"
#include "devices/LineSettings.h"
#include "devices/LineSpeed.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace velmora::devices {

namespace {

// A waiting Read asks again for the rest of its bytes for this long after each piece (the read total
// time-out of the line).
constexpr int ReadTotalTimeoutConstant = 1000;
// How often the watcher looks again while bytes wait in the queue, a write is being sent out or modem
// lines are watched: the kernel wakes poll() only for a change from "nothing queued".
constexpr int WatcherTickMs = 10;
// The watcher's own report to links that keep time-outs; not one of the classic event bits.
constexpr unsigned EV_TICK = 0x10000;
// The most a byte-stream listener receives at once.
constexpr int RxBufferSize = 1024;

int pollOne(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n >= 0) return n == 0 ? 0 : p.revents;
        if (errno != EINTR) return POLLERR;
    }
}

template <typename E> bool inRange(int ordinal, E last) {
    return ordinal >= 0 && ordinal <= static_cast<int>(last);
}

} // namespace

CommError::CommError(std::string_view text, int code)
    : std::runtime_error([&] {
          std::string message(text);
          if (const auto at = message.find("%d"); at != std::string::npos)
              message.replace(at, 2, std::to_string(code));
          return message;
      }()),
      m_code(code) {}

unsigned eventMaskBit(TCommEventType event) {
    static constexpr unsigned bits[] = {EV_BREAK, EV_CTS,    EV_DSR,    EV_ERR,    EV_RING,
                                        EV_RLSD,  EV_RXCHAR, EV_RXFLAG, EV_TXEMPTY};
    return bits[static_cast<int>(event)];
}

std::string portDevicePath(std::string_view portName) {
    if (portName.size() > 3 && common::iequals(portName.substr(0, 3), "com")) {
        const std::string_view digits = portName.substr(3);
        if (digits.size() <= 3 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const int number = std::stoi(std::string(digits));
            if (number >= 1) return "/dev/ttyS" + std::to_string(number - 1);
        }
    }
    return std::string(portName);
}

// ---- PortLock ----

void PortLock::lock() {
    std::unique_lock lock(m_mutex);
    const auto me = std::this_thread::get_id();
    if (m_owner == me) {
        ++m_depth;
        return;
    }
    m_free.wait(lock, [&] { return m_depth == 0; });
    m_owner = me;
    m_depth = 1;
}

void PortLock::unlock() {
    std::lock_guard lock(m_mutex);
    if (m_owner != std::this_thread::get_id() || m_depth == 0) return;
    if (--m_depth == 0) {
        m_owner = {};
        m_free.notify_one();
    }
}

int PortLock::releaseAll() {
    std::lock_guard lock(m_mutex);
    if (m_owner != std::this_thread::get_id()) return 0;
    const int depth = m_depth;
    m_depth = 0;
    m_owner = {};
    m_free.notify_one();
    return depth;
}

void PortLock::reacquire(int depth) {
    if (depth <= 0) return;
    lock();
    std::lock_guard lock(m_mutex);
    m_depth += depth - 1;
}

class vmCustomComm::PortGuard {
public:
    explicit PortGuard(PortLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~PortGuard() { m_lock.unlock(); }
    PortGuard(const PortGuard&) = delete;
    PortGuard& operator=(const PortGuard&) = delete;

private:
    PortLock& m_lock;
};

// Takes the dispatch lock and then the port lock. A thread that already holds the port lock lets go of it
// first, so that it never waits for a callback that itself waits for the port lock; it gets its levels
// back afterwards.
class vmCustomComm::DispatchGuard {
public:
    explicit DispatchGuard(vmCustomComm& port) : m_port(port), m_held(port.m_lock.releaseAll()) {
        m_port.m_dispatch.lock();
        m_port.m_lock.lock();
    }
    ~DispatchGuard() {
        m_port.m_lock.unlock();
        m_port.m_dispatch.unlock();
        m_port.m_lock.reacquire(m_held);
    }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    vmCustomComm& m_port;
    int m_held;
};

// ---- TCommEventThread ----

// The watcher of one open port. It waits with poll() on the line and on an eventfd that Close uses to
// wake it, and turns what it sees into the classic event bits:
// - arrival of bytes: new bytes in the input queue; while bytes wait unread for their driver it looks
//   every tick whether more came (the queue count grows beyond what reads and purges took away);
// - transmit empty: the output queue ran empty after a Write;
// - CTS, DSR, ring, RLSD, break and line errors: changes of the kernel's interrupt counters of a real
//   serial port (a pseudo-terminal has none, so these never fire there);
// - the event character is not reported: a tty cannot look at a byte without taking it from the queue.
class TCommEventThread {
public:
    TCommEventThread(vmCustomComm& port, int fd, unsigned mask, std::uint64_t generation)
        : m_port(port), m_fd(fd), m_mask(mask), m_generation(generation),
          m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (m_wakeFd < 0) throw CommError("Error creating the port watcher (Error: %d)", errno);
    }
    ~TCommEventThread() { ::close(m_wakeFd); }

    void stop() {
        m_stop = true;
        wake();
    }
    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    }
    // Sleeps, but returns at once (false) when the port closes.
    bool pause(int ms) {
        if (ms > 0 && !m_stop) pollOne(m_wakeFd, POLLIN, ms);
        return !m_stop;
    }
    void run();

private:
    struct LineCounters {
        serial_icounter_struct counts{};
        bool available = false;
    };
    LineCounters readCounters() const {
        LineCounters c;
        c.available = ::ioctl(m_fd, TIOCGICOUNT, &c.counts) == 0;
        return c;
    }
    int queued() const {
        int n = 0;
        return ::ioctl(m_fd, FIONREAD, &n) == 0 ? n : 0;
    }

    vmCustomComm& m_port;
    const int m_fd;
    const unsigned m_mask;
    const std::uint64_t m_generation;
    const int m_wakeFd;
    std::atomic<bool> m_stop = false;
};

void TCommEventThread::run() {
    constexpr unsigned lineEvents = EV_CTS | EV_DSR | EV_RING | EV_RLSD | EV_BREAK | EV_ERR;
    LineCounters last = (m_mask & lineEvents) ? readCounters() : LineCounters{};
    const bool watchLines = last.available;
    bool bytesWaiting = false;
    std::uint64_t lastTotal = 0;
    bool hungUp = false;

    while (!m_stop) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {hungUp ? -1 : m_fd, 0, 0}};
        if ((m_mask & EV_RXCHAR) && !bytesWaiting) fds[1].events = POLLIN;
        const bool ticking = bytesWaiting || watchLines || m_port.m_txPending || m_port.m_tickingLinks > 0;
        if (::poll(fds, 2, ticking ? WatcherTickMs : -1) < 0 && errno != EINTR) break;
        if (m_stop) break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read(m_wakeFd, &count, sizeof count);
        }
        // A line whose other end went away (a closed pseudo-terminal, an unplugged adapter) stays
        // readable for ever; stop watching it and let reads and writes report the failure.
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp = true;

        unsigned mask = 0;
        int errors = 0;
        const int inQueue = queued();
        const std::uint64_t total = inQueue + m_port.m_bytesTaken.load();
        if (inQueue > 0 && (!bytesWaiting || total > lastTotal)) mask |= EV_RXCHAR;
        if (m_port.m_txPending) {
            int outQueue = 0;
            if (::ioctl(m_fd, TIOCOUTQ, &outQueue) != 0 || outQueue == 0) {
                m_port.m_txPending = false;
                mask |= EV_TXEMPTY;
            }
        }
        if (watchLines) {
            const LineCounters now = readCounters();
            if (now.available) {
                const auto& a = last.counts;
                const auto& b = now.counts;
                if (b.cts != a.cts) mask |= EV_CTS;
                if (b.dsr != a.dsr) mask |= EV_DSR;
                if (b.rng != a.rng) mask |= EV_RING;
                if (b.dcd != a.dcd) mask |= EV_RLSD;
                if (b.brk != a.brk) mask |= EV_BREAK;
                if (b.frame != a.frame) errors |= CE_FRAME;
                if (b.overrun != a.overrun) errors |= CE_OVERRUN;
                if (b.parity != a.parity) errors |= CE_RXPARITY;
                if (b.buf_overrun != a.buf_overrun) errors |= CE_RXOVER;
                if (errors) mask |= EV_ERR;
                last = now;
            }
        }
        mask &= m_mask;
        if (m_port.m_tickingLinks > 0) mask |= EV_TICK;
        const std::uint64_t takenBefore = m_port.m_bytesTaken;
        if (mask) m_port.deliverReport(m_generation, mask, errors);
        if (m_stop) break;
        // Bytes left after a listener took some (more than 1024 came, or more came meanwhile) are reported
        // at once; bytes nobody took wait for their driver and count only once. Bytes that came during a
        // report without them (a transmit-empty callback) have not been offered yet: the next round does.
        const int left = queued();
        if (mask & EV_RXCHAR) {
            bytesWaiting = left > 0 && m_port.m_bytesTaken == takenBefore;
            lastTotal = left + m_port.m_bytesTaken.load();
        } else {
            bytesWaiting = bytesWaiting && left > 0;
        }
    }
}

// ---- vmCustomComm ----

void vmCustomComm::TCommEventChars::set(char& field, char c) {
    field = c;
    m_owner.UpdateDataControlBlockLock();
}

vmCustomComm::vmCustomComm() = default;

vmCustomComm::~vmCustomComm() {
    Close();
    std::lock_guard dispatch(m_dispatch);
    for (vmComLink* link : m_links)
        if (link->OnPortDestroyed) link->OnPortDestroyed();
    m_links.clear();
}

void vmCustomComm::SetPortName(std::string_view name) {
    if (!Enabled()) m_portName = name;
}

void vmCustomComm::SetReadBufSize(std::uint16_t size) {
    if (!Enabled()) m_readBufSize = size;
}

void vmCustomComm::SetWriteBufSize(std::uint16_t size) {
    if (!Enabled()) m_writeBufSize = size;
}

void vmCustomComm::SetSuspendTime(std::uint32_t ms) {
    if (!Enabled()) m_suspendTime = ms;
}

void vmCustomComm::SetMonitorEvents(TCommEvents events) {
    if (!Enabled()) m_monitorEvents = events;
}

void vmCustomComm::SetBaudRate(TBaudRate rate) {
    m_baudRate = rate;
    UpdateDataControlBlockLock();
}

void vmCustomComm::SetParity(TParity parity) {
    m_parity = parity;
    UpdateDataControlBlockLock();
}

void vmCustomComm::SetStopBits(TStopBits stopBits) {
    m_stopBits = stopBits;
    UpdateDataControlBlockLock();
}

void vmCustomComm::SetDataBits(TDataBits dataBits) {
    m_dataBits = dataBits;
    UpdateDataControlBlockLock();
}

void vmCustomComm::SetOptions(TCommOptions options) {
    m_options = options;
    UpdateDataControlBlockLock();
}

void vmCustomComm::SetFlowControl(TFlowControl flow) {
    m_flowControl = flow;
    UpdateDataControlBlockLock();
}

bool vmCustomComm::Enabled() const {
    PortGuard guard(m_lock);
    return m_fd >= 0;
}

void vmCustomComm::CheckOpen() const {
    if (Enabled()) throw CommError("Port already assigned (open) (Error: %d)", -1);
}

void vmCustomComm::Open() {
    DispatchGuard guard(*this);
    if (m_fd >= 0) throw CommError("Port already assigned (open) (Error: %d)", -1);
    if (!CreateHandle()) return;
    // A line that does not take its settings is not left open half set up.
    try {
        UpdateCommTimeouts();
        UpdateDataControlBlock();
        unsigned mask = 0;
        for (int e = 0; e <= static_cast<int>(TCommEventType::evTxEmpty); ++e)
            if (m_monitorEvents.contains(static_cast<TCommEventType>(e)))
                mask |= eventMaskBit(static_cast<TCommEventType>(e));
        m_activeGeneration = ++m_generations;
        m_watcher = std::make_shared<TCommEventThread>(*this, m_fd, mask, m_activeGeneration);
        m_watcherThread = std::thread([watcher = m_watcher] { watcher->run(); });
    } catch (...) {
        m_activeGeneration = 0;
        m_watcher.reset();
        DestroyHandle();
        throw;
    }
}

// The watcher is stopped before the line is closed: delivery ends under the dispatch lock (so no callback
// starts after Close), the lock is let go, and only then is the thread joined. A callback that waits for
// the port lock therefore always gets it, even when the caller of Close held that lock. Close called from
// a callback on the watcher thread cannot join its own thread; the thread then ends as soon as the
// callback returns.
void vmCustomComm::Close() {
    {
        // Cuts short a Delay pause in progress, which would otherwise hold the dispatch lock.
        PortGuard guard(m_lock);
        if (m_watcher) m_watcher->stop();
    }
    std::thread watcherThread;
    {
        DispatchGuard guard(*this);
        if (m_fd < 0) return;
        m_activeGeneration = 0;
        if (m_watcher) m_watcher->stop();
        m_watcher.reset();
        watcherThread = std::move(m_watcherThread);
    }
    if (watcherThread.joinable()) {
        if (watcherThread.get_id() == std::this_thread::get_id())
            watcherThread.detach();
        else
            watcherThread.join();
    }
    PortGuard guard(m_lock);
    DestroyHandle();
}

bool vmCustomComm::CreateHandle() {
    const std::string path = portDevicePath(m_portName);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Only a terminal is a serial line; a port already held by another program stays closed. The advisory
    // lock also keeps out another process running as root, which the exclusive mode does not.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    m_fd = fd;
    return true;
}

void vmCustomComm::DestroyHandle() {
    if (m_fd < 0) return;
    // Unread input goes; output still on its way is left for the kernel to send, so a receipt's last
    // lines are not cut off.
    ::tcflush(m_fd, TCIFLUSH);
    // The exclusive mode would outlive us on a pseudo-terminal whose other end keeps it open.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_outputSuspended = false;
    m_txPending = false;
}

// The classic time-outs (read interval none, read total 1000 ms, write total per byte) become: a waiting
// Read asks for the rest of its bytes for ReadTotalTimeoutConstant after each piece, and a Write gives up
// when the line takes no byte for writeTimeoutPerByte.
void vmCustomComm::UpdateCommTimeouts() {
    m_writeTimeoutPerByte = writeTimeoutPerByte(m_baudRate);
}

void vmCustomComm::UpdateDataControlBlockLock() {
    PortGuard guard(m_lock);
    if (m_fd >= 0) UpdateDataControlBlock();
}

// The queue sizes have no counterpart on Linux (the kernel's tty buffers are fixed) and are kept only as
// settings. Options without a termios counterpart (DSR sensitivity, continuing after XOFF, the error
// character, stripping null bytes) are kept as settings and have no effect; parity checking is INPCK.
void vmCustomComm::UpdateDataControlBlock() {
    const auto fail = [](int code) { throw CommError("Error updating DataControlBlock (Error: %d)", code); };
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0) fail(errno);
    const LineSettings settings{m_baudRate,
                                m_parity,
                                m_stopBits,
                                m_dataBits,
                                m_options,
                                m_flowControl,
                                m_eventChars.XOnChar(),
                                m_eventChars.XOffChar()};
    if (!toTermios(settings, t)) fail(EINVAL);
    if (m_flowControl == TFlowControl::fcNone) {
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(m_fd, TIOCMBIC, &lines); // a line without modem control lines has nothing to lower
    }
    // The C library reads the settings back and calls it invalid when the line dropped parity or
    // character size, which a pseudo-terminal always does: there the bytes pass all the same.
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0 && !(errno == EINVAL && isPseudoTerminal(m_fd))) fail(errno);
    if (!hasTermiosSpeed(m_baudRate) && !setAnyLineSpeed(m_fd, baudRateValue(m_baudRate))) fail(errno);
}

int vmCustomComm::Write(const void* buffer, int count) {
    PortGuard guard(m_lock);
    if (m_fd < 0) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(m_fd, bytes + written, static_cast<std::size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // A line held by flow control (or a reader that does not read) gets the per-byte time to
            // take the next byte; then the write gives up with what went out.
            if (!(pollOne(m_fd, POLLOUT, m_writeTimeoutPerByte) & POLLOUT)) break;
        } else {
            break; // the line failed (hung up, unplugged)
        }
    }
    if (written > 0 && m_monitorEvents.contains(TCommEventType::evTxEmpty)) {
        m_txPending = true;
        wakeWatcher();
    }
    return written;
}

int vmCustomComm::Read(void* buffer, int count, bool wait) {
    PortGuard guard(m_lock);
    if (m_fd < 0) return -1;
    if (count <= 0) return 0;
    if (wait && InQueCount() <= 0) {
        const int revents = pollOne(m_fd, POLLIN, m_readTimeout);
        if (revents == 0) {
            m_lastError = ReadTimedOut;
            return 0;
        }
    }
    auto* bytes = static_cast<char*>(buffer);
    int received = 0;
    int error = 0;
    while (received < count) {
        const ssize_t n = ::read(m_fd, bytes + received, static_cast<std::size_t>(count - received));
        if (n > 0) {
            received += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            error = errno;
            break;
        }
        // Nothing queued now (a raw terminal reads 0 bytes then, or EAGAIN).
        if (!wait) break;
        const int revents = pollOne(m_fd, POLLIN, ReadTotalTimeoutConstant);
        if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
            error = EIO; // the other end hung up
            break;
        }
        if (!(revents & POLLIN)) break;
    }
    m_bytesTaken += static_cast<std::uint64_t>(received);
    m_lastError = error;
    return received;
}

int vmCustomComm::InQueCount() const {
    PortGuard guard(m_lock);
    int n = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &n) != 0) return -1;
    return n;
}

int vmCustomComm::OutQueCount() const {
    PortGuard guard(m_lock);
    int n = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCOUTQ, &n) != 0) return -1;
    return n;
}

void vmCustomComm::PurgeIn() {
    PortGuard guard(m_lock);
    if (m_fd < 0) return;
    m_bytesTaken += static_cast<std::uint64_t>(std::max(0, InQueCount()));
    ::tcflush(m_fd, TCIFLUSH);
}

void vmCustomComm::PurgeOut() {
    PortGuard guard(m_lock);
    if (m_fd >= 0) ::tcflush(m_fd, TCOFLUSH);
}

void vmCustomComm::PurgeInOut() {
    PortGuard guard(m_lock);
    PurgeIn();
    PurgeOut();
}

void vmCustomComm::SetDTRState(bool state) {
    EscapeComm(state ? SETDTR : CLRDTR);
}

void vmCustomComm::SetRTSState(bool state) {
    EscapeComm(state ? SETRTS : CLRRTS);
}

void vmCustomComm::SetBREAKState(bool state) {
    EscapeComm(state ? SETBREAK : CLRBREAK);
    PurgeInOut();
}

void vmCustomComm::SetXONState(bool state) {
    EscapeComm(state ? SETXON : SETXOFF);
}

// SETXOFF and SETXON hold and release our own transmission as if the device had sent XOFF or XON.
void vmCustomComm::EscapeComm(int function) {
    PortGuard guard(m_lock);
    if (m_fd < 0) throw CommError("Port not open (Error: %d)", -1);
    int lines = 0;
    int result = -1;
    switch (function) {
    case SETDTR:
    case CLRDTR:
        lines = TIOCM_DTR;
        result = ::ioctl(m_fd, function == SETDTR ? TIOCMBIS : TIOCMBIC, &lines);
        break;
    case SETRTS:
    case CLRRTS:
        lines = TIOCM_RTS;
        result = ::ioctl(m_fd, function == SETRTS ? TIOCMBIS : TIOCMBIC, &lines);
        break;
    case SETBREAK:
        result = ::ioctl(m_fd, TIOCSBRK);
        break;
    case CLRBREAK:
        result = ::ioctl(m_fd, TIOCCBRK);
        break;
    case SETXOFF:
    case SETXON:
        result = ::tcflow(m_fd, function == SETXOFF ? TCOOFF : TCOON);
        if (result == 0) m_outputSuspended = function == SETXOFF;
        break;
    default:
        errno = EINVAL;
        break;
    }
    if (result != 0) throw CommError("EscapeCommFunction failure (Error: %d)", errno);
}

bool vmCustomComm::GetModemState(int kind) const {
    PortGuard guard(m_lock);
    int lines = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &lines) != 0) return false;
    switch (kind) {
    case 1:
        return lines & TIOCM_CTS;
    case 2:
        return lines & TIOCM_DSR;
    case 3:
        return lines & TIOCM_RI;
    case 4:
        return lines & TIOCM_CD;
    default:
        return false;
    }
}

// Linux keeps no hold flags; CTS hold is read from the handshake and the CTS line, XOFF hold is our own
// SETXOFF. The device's XOFF (and DSR and RLSD holds, which Linux does not do) report false.
bool vmCustomComm::GetComState(int kind) const {
    PortGuard guard(m_lock);
    if (m_fd < 0) return false;
    switch (kind) {
    case 0:
    case 1: {
        termios t{};
        return ::tcgetattr(m_fd, &t) == 0 && (t.c_cflag & CRTSCTS) && !GetModemState(1);
    }
    case 4:
        return m_outputSuspended;
    default:
        return false;
    }
}

void vmCustomComm::RegisterLink(vmComLink* link) {
    DispatchGuard guard(*this);
    if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
        throw CommError("Error registering link", -1);
    m_links.push_back(link);
    if (link->OnTick) {
        ++m_tickingLinks;
        wakeWatcher();
    }
}

void vmCustomComm::UnRegisterLink(vmComLink* link) {
    DispatchGuard guard(*this);
    const auto it = std::find(m_links.begin(), m_links.end(), link);
    if (it == m_links.end()) throw CommError("Error unregistering link", -1);
    m_links.erase(it);
    if (link->OnTick) --m_tickingLinks;
}

// Values out of range (a hand-edited file) count as missing and take the key's default.
bool vmCustomComm::LoadFromIni(std::string_view fileName) {
    if (!fileName.empty()) m_iniFileName = fileName;
    if (m_iniFileName.empty() || m_iniSection.empty()) return false;
    common::IniFile ini;
    ini.load(m_iniFileName);
    const auto ordinal = [&](std::string_view key, int def, int last) {
        const int value = ini.getInt(m_iniSection, key, def);
        return value >= 0 && value <= last ? value : def;
    };
    m_portName = ini.getString(m_iniSection, "Port", "Com1");
    m_baudRate = static_cast<TBaudRate>(ordinal("BaudRate", 6, static_cast<int>(TBaudRate::br256000)));
    m_parity = static_cast<TParity>(ordinal("Parity", 0, static_cast<int>(TParity::paSpace)));
    m_stopBits = static_cast<TStopBits>(ordinal("StopBits", 0, static_cast<int>(TStopBits::sb20)));
    const int byteSize = ini.getInt(m_iniSection, "ByteSize", 8);
    m_dataBits = static_cast<TDataBits>((byteSize >= 4 && byteSize <= 8 ? byteSize : 8) - 4);
    return true;
}

// Other sections and keys of the file are kept. False when the file cannot be written.
bool vmCustomComm::SaveToIni() {
    if (m_iniFileName.empty() || m_iniSection.empty()) return false;
    try {
        common::IniFile ini;
        ini.load(m_iniFileName);
        ini.setString(m_iniSection, "Port", m_portName);
        ini.setInt(m_iniSection, "BaudRate", static_cast<int>(m_baudRate));
        ini.setInt(m_iniSection, "Parity", static_cast<int>(m_parity));
        ini.setInt(m_iniSection, "StopBits", static_cast<int>(m_stopBits));
        ini.setInt(m_iniSection, "ByteSize", static_cast<int>(m_dataBits) + 4);
        ini.save(m_iniFileName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- event dispatch (watcher thread) ----

void vmCustomComm::wakeWatcher() {
    if (m_watcher) m_watcher->wake();
}

void vmCustomComm::deliverReport(std::uint64_t generation, unsigned mask, int errors) {
    std::lock_guard dispatch(m_dispatch);
    if (generation != m_activeGeneration) return;
    m_dispatchingGeneration = generation;
    HandleCommEvent(mask, errors);
    m_dispatchingGeneration = 0;
}

bool vmCustomComm::delivering() const {
    return m_activeGeneration != 0 && m_activeGeneration == m_dispatchingGeneration;
}

void vmCustomComm::HandleCommEvent(unsigned mask, int errors) {
    if ((mask & EV_BREAK) && delivering()) DoBreak();
    if ((mask & EV_CTS) && delivering()) DoCTSChange();
    if ((mask & EV_DSR) && delivering()) DoDSRChange();
    if ((mask & EV_ERR) && delivering()) DoError(errors);
    if ((mask & EV_RING) && delivering()) DoRing();
    if ((mask & EV_RLSD) && delivering()) DoRLSDChange();
    if ((mask & EV_RXCHAR) && delivering()) CallRxChar();
    if ((mask & EV_RXFLAG) && delivering()) DoRxFlag();
    if ((mask & EV_TXEMPTY) && delivering()) DoTxEmpty();
    if ((mask & EV_TICK) && delivering()) DoTick();
}

// Links with a byte-stream callback get the queued bytes (read once for all of them); otherwise the count
// callbacks learn how many bytes wait and the bytes stay queued for the driver. A callback may register or
// unregister links, so the walk goes over a copy and skips links removed on the way.
void vmCustomComm::CallRxChar() {
    // Counted without the port lock, which the watcher takes only to read: a main thread that holds the
    // lock still sees its callbacks run up to the point where they want the lock themselves. The line
    // stays open meanwhile, since Close needs the dispatch lock this thread holds.
    int queued = 0;
    if (::ioctl(m_fd, FIONREAD, &queued) != 0 || queued <= 0) return;
    const std::vector<vmComLink*> links = m_links;
    const auto stillRegistered = [&](vmComLink* link) {
        return std::find(m_links.begin(), m_links.end(), link) != m_links.end();
    };

    const bool anyByteStream =
        std::any_of(links.begin(), links.end(), [](vmComLink* link) { return bool(link->OnRxBuf); });
    if (anyByteStream) {
        // Bytes that arrive during the pause stay queued for the next report.
        const std::shared_ptr<TCommEventThread> watcher = m_watcher;
        if (watcher && !watcher->pause(m_delay)) return;
        char buffer[RxBufferSize];
        const int received = Read(buffer, std::min(queued, RxBufferSize), false);
        if (received <= 0) return;
        const std::string_view bytes(buffer, static_cast<std::size_t>(received));
        for (vmComLink* link : links) {
            if (!link->OnRxBuf || !delivering() || !stillRegistered(link)) continue;
            link->OnRxBuf(*this, bytes);
            if (delivering()) DoRxBuf(bytes);
        }
        return;
    }
    for (vmComLink* link : links)
        if (link->OnRxChar && delivering() && stillRegistered(link)) link->OnRxChar(*this, queued);
    if (delivering()) DoRxChar(queued);
}

void vmCustomComm::DoRxChar(int count) {
    if (OnRxChar) OnRxChar(*this, count);
}

void vmCustomComm::DoRxBuf(std::string_view bytes) {
    if (OnRxBuff) OnRxBuff(*this, bytes);
}

void vmCustomComm::DoTxEmpty() {
    const std::vector<vmComLink*> links = m_links;
    for (vmComLink* link : links)
        if (link->OnTxEmpty && delivering() &&
            std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->OnTxEmpty(*this);
    if (OnTxEmpty && delivering()) OnTxEmpty(*this);
}

void vmCustomComm::DoTick() {
    const std::vector<vmComLink*> links = m_links;
    for (vmComLink* link : links)
        if (link->OnTick && delivering() && std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->OnTick(*this);
}

void vmCustomComm::DoBreak() {
    if (OnBreak) OnBreak(*this);
}

void vmCustomComm::DoRing() {
    if (OnRing) OnRing(*this);
}

void vmCustomComm::DoRxFlag() {
    if (OnRxFlag) OnRxFlag(*this);
}

void vmCustomComm::DoCTSChange() {
    if (OnCts) OnCts(*this);
}

void vmCustomComm::DoDSRChange() {
    if (OnDsr) OnDsr(*this);
}

void vmCustomComm::DoError(int errors) {
    if (OnError) OnError(*this, errors);
}

void vmCustomComm::DoRLSDChange() {
    if (OnRlsd) OnRlsd(*this);
}

vmSerialPort* moveLink(vmComLink& link, vmSerialPort* from, vmSerialPort* to) {
    if (to == from) return to;
    if (from) from->UnRegisterLink(&link);
    if (to) to->RegisterLink(&link);
    return to;
}

} // namespace velmora::devices
