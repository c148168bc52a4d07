/*
 * Checks the serial-port layer against a pseudo-terminal whose other end plays the device. It
 * covers path and timing rules, opening and failing to open, and waiting and non-waiting reads. It
 * also covers queue counts, how arrivals are dispatched to registered links and to the port's own
 * callbacks, and the conversion of line settings to termios both directly and through a stored ini
 * section. Callbacks run on the port's watcher thread, so results are shared through atomics or a
 * locked log, and asynchronous effects are awaited with eventually. The tests for closing during
 * or from a callback run inside mustFinish, so a deadlock fails the test instead of hanging it.
 */
#include "devices/Comm.h"
#include "common/IniFile.h"
#include "devices/LineSettings.h"
#include "devices/LineSpeed.h"
#include "devices/sim/PtyPeer.h"
#include "tests/devices/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

using namespace velmora::devices;
using velmora::devices::sim::PtyPeer;
using velmora::devices::test::eventually;
using velmora::devices::test::mustFinish;
using namespace std::chrono_literals;

namespace {

// Returns the message of a CommError thrown by the call, or the text "no CommError" when nothing
// is thrown; any other exception passes through to the test.
std::string errorText(const std::function<void()>& call) {
    try {
        call();
    } catch (const CommError& e) {
        return e.what();
    }
    return "no CommError";
}

// A port on the program's end of a pseudo-terminal whose other end plays the device.
class PortOnPty : public ::testing::Test {
protected:
    PortOnPty() {
        port.SetPortName(device.slavePath());
        // With a 100 ms read timeout, a waiting read that gets nothing gives up quickly.
        port.SetReadTimeout(100);
    }
    std::string read(int count, bool wait) {
        std::string buffer(static_cast<std::size_t>(count), '\0');
        const int n = port.Read(buffer.data(), count, wait);
        // A failed read returns -1, which is clamped to zero, so failure and no data both give an
        // empty string.
        buffer.resize(static_cast<std::size_t>(std::max(n, 0)));
        return buffer;
    }

    PtyPeer device;
    vmSerialPort port;
};

// A link registered for as long as it lives, the way drivers hold theirs.
struct Listener : vmComLink {
    // The link registers in its constructor and unregisters in its destructor, so it must be
    // declared after, and destroyed before, the port it names.
    explicit Listener(vmCustomComm& port) : port(port) { port.RegisterLink(this); }
    ~Listener() { port.UnRegisterLink(this); }
    vmCustomComm& port;
};

// Records callbacks in the order they come, from the watcher thread.
struct CallLog {
    // The watcher thread adds entries while the test thread reads snapshots; both go through this
    // mutex.
    std::mutex mutex;
    std::vector<std::string> calls;
    void add(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return calls;
    }
    std::size_t size() { return snapshot().size(); }
};

} // namespace

TEST(CommTest, LineRules) {
    const struct {
        const char* name;
        const char* path;
    } names[] = {{"Com1", "/dev/ttyS0"},           {"COM9", "/dev/ttyS8"}, {"com12", "/dev/ttyS11"},
                 {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"Com0", "Com0"},       {"COMA", "COMA"}};
    // COMn names, in any case, map to /dev/ttyS(n-1). A path passes through unchanged, and names
    // with no number or with 0 are also returned unchanged.
    for (const auto& n : names)
        EXPECT_EQ(portDevicePath(n.name), n.path) << n.name;

    // The per-byte write timeout halves from 3200 at 9600 to 1600 at 115200. The two slowest rates
    // get the same value.
    EXPECT_EQ(writeTimeoutPerByte(TBaudRate::br9600), 3200);
    EXPECT_EQ(writeTimeoutPerByte(TBaudRate::br115200), 1600);
    EXPECT_EQ(writeTimeoutPerByte(TBaudRate::br110), writeTimeoutPerByte(TBaudRate::br300));
    EXPECT_EQ(baudRateValue(TBaudRate::br14400), 14400);
    EXPECT_EQ(baudRateValue(TBaudRate::br256000), 256000);
    EXPECT_EQ(eventMaskBit(TCommEventType::evBreak), 0x40u);
    EXPECT_EQ(eventMaskBit(TCommEventType::evTxEmpty), 0x04u);
}

TEST_F(PortOnPty, SecondOpenRaisesAndLeavesThePortWorking) {
    port.Open();
    ASSERT_TRUE(port.Enabled());
    // The second Open throws, but the port stays enabled, as the write after it shows.
    EXPECT_EQ(errorText([&] { port.Open(); }), "Port already assigned (open) (Error: -1)");
    EXPECT_EQ(errorText([&] { port.CheckOpen(); }), "Port already assigned (open) (Error: -1)");
    EXPECT_EQ(port.Write("ok", 2), 2);
    EXPECT_EQ(device.receiveAtLeast(2, 1s), "ok");
}

TEST_F(PortOnPty, PortThatCannotBeOpenedStaysClosed) {
    const std::filesystem::path plainFile = std::filesystem::temp_directory_path() / "velmora-not-a-tty";
    std::ofstream(plainFile) << "x";
    vmSerialPort holder; // the pseudo-terminal is taken by another port
    holder.SetPortName(device.slavePath());
    holder.Open();
    ASSERT_TRUE(holder.Enabled());

    // Three ways to fail are tried: a missing device, a regular file that is not a terminal, and a
    // pseudo-terminal already held by holder.
    for (const std::string& name :
         {std::string("/dev/velmora-no-such-port"), plainFile.string(), device.slavePath()}) {
        SCOPED_TRACE(name);
        vmSerialPort closed;
        closed.SetPortName(name);
        // Open swallows the failure, so callers learn of it only through Enabled and the -1
        // returns below.
        EXPECT_NO_THROW(closed.Open());
        EXPECT_FALSE(closed.Enabled());
        char buffer[4];
        EXPECT_EQ(closed.Read(buffer, 4, true), -1);
        EXPECT_EQ(closed.Read(buffer, 4, false), -1);
        EXPECT_EQ(closed.Write("abc", 3), -1);
        EXPECT_EQ(closed.InQueCount(), -1);
        EXPECT_EQ(closed.OutQueCount(), -1);
        EXPECT_FALSE(closed.GetModemState(1));
        // Only the modem-line setter throws on a closed port. The purge and close calls below must
        // not throw.
        EXPECT_EQ(errorText([&] { closed.SetDTRState(true); }), "Port not open (Error: -1)");
        closed.PurgeInOut();
        closed.Close();
    }
    std::filesystem::remove(plainFile);
}

TEST_F(PortOnPty, WaitingReadTimesOutThenSucceeds) {
    port.Open();
    // The waiting read gives up after the fixture's 100 ms and sets LastError to ReadTimedOut; a
    // later success resets it to 0.
    EXPECT_EQ(read(1, true), "");
    EXPECT_EQ(port.LastError(), ReadTimedOut);
    ASSERT_TRUE(device.send("A"));
    EXPECT_EQ(read(1, true), "A");
    EXPECT_EQ(port.LastError(), 0);
    // Without waiting nothing queued is nothing read, and no time-out.
    EXPECT_EQ(read(1, false), "");
    EXPECT_EQ(port.LastError(), 0);
}

TEST_F(PortOnPty, WaitingReadCollectsBytesArrivingInPieces) {
    port.Open();
    std::thread sender([&] {
        device.send("ab");
        std::this_thread::sleep_for(50ms);
        device.send("cdef");
    });
    // The waiting read does not return after the first two bytes; it keeps collecting until all
    // six have come in.
    EXPECT_EQ(read(6, true), "abcdef");
    sender.join();
    EXPECT_EQ(port.LastError(), 0);
}

TEST_F(PortOnPty, QueueCountsAndPurges) {
    port.Open();
    ASSERT_TRUE(device.send("12345"));
    // Bytes reach the input queue asynchronously, so the count is polled rather than checked at
    // once.
    ASSERT_TRUE(eventually([&] { return port.InQueCount() == 5; }));
    EXPECT_EQ(read(2, false), "12");
    EXPECT_EQ(port.InQueCount(), 3);
    port.PurgeIn();
    EXPECT_EQ(port.InQueCount(), 0);
    EXPECT_EQ(port.OutQueCount(), 0);
    ASSERT_TRUE(device.send("678"));
    ASSERT_TRUE(eventually([&] { return port.InQueCount() == 3; }));
    // Ending a break empties both queues, so the three bytes just queued are gone.
    port.SetBREAKState(false); // a break ends with both queues emptied
    EXPECT_EQ(port.InQueCount(), 0);
}

TEST_F(PortOnPty, ByteStreamListenerGetsTheBurstAndCountListenersNothing) {
    CallLog log;
    // Both listeners are registered before Open, so the first arrival already reaches them.
    Listener stream(port), counter(port);
    stream.OnRxBuf = [&](vmCustomComm&, std::string_view bytes) {
        log.add("stream " + std::to_string(bytes.size()) + " " + std::string(bytes));
    };
    counter.OnRxChar = [&](vmCustomComm&, int count) { log.add("count " + std::to_string(count)); };
    port.OnRxBuff = [&](vmCustomComm&, std::string_view bytes) { log.add("OnRxBuff " + std::string(bytes)); };
    port.OnRxChar = [&](vmCustomComm&, int count) { log.add("OnRxChar " + std::to_string(count)); };
    port.Open();

    ASSERT_TRUE(device.send("xyz"));
    ASSERT_TRUE(eventually([&] { return log.size() >= 2; }));
    std::this_thread::sleep_for(50ms); // room for a callback that should not come
    // The byte-stream link takes the burst first and the port's OnRxBuff gets the same bytes
    // afterwards. Neither count callback runs at all, and the queue is left empty.
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"stream 3 xyz", "OnRxBuff xyz"}));
    EXPECT_EQ(port.InQueCount(), 0);
}

TEST_F(PortOnPty, CountListenersLeaveTheBytesQueuedAndHearOfEveryArrival) {
    CallLog log;
    Listener first(port), second(port);
    first.OnRxChar = [&](vmCustomComm&, int count) { log.add("first " + std::to_string(count)); };
    second.OnRxChar = [&](vmCustomComm&, int count) { log.add("second " + std::to_string(count)); };
    port.OnRxChar = [&](vmCustomComm&, int count) { log.add("OnRxChar " + std::to_string(count)); };
    port.Open();

    ASSERT_TRUE(device.send("abc"));
    // One arrival gives one call each to the two links and then to the port, in registration
    // order.
    ASSERT_TRUE(eventually([&] { return log.size() == 3; }));
    EXPECT_EQ(port.InQueCount(), 3);
    // More bytes while the first ones still wait: reported again, with everything queued.
    ASSERT_TRUE(device.send("de"));
    // Nothing was read, so the second report counts all queued bytes: 3 + 2 = 5.
    ASSERT_TRUE(eventually([&] { return log.size() == 6; }));
    EXPECT_EQ(read(5, false), "abcde");
    // After the read emptied the queue, the next arrival counts only its own single byte.
    ASSERT_TRUE(device.send("f"));
    ASSERT_TRUE(eventually([&] { return log.size() == 9; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(log.snapshot(),
              (std::vector<std::string>{"first 3", "second 3", "OnRxChar 3", "first 5", "second 5",
                                        "OnRxChar 5", "first 1", "second 1", "OnRxChar 1"}));
}

TEST_F(PortOnPty, TransmitEmptyFollowsAWrite) {
    std::atomic<int> linkCalls = 0, portCalls = 0;
    Listener link(port);
    link.OnTxEmpty = [&](vmCustomComm&) { ++linkCalls; };
    port.OnTxEmpty = [&](vmCustomComm&) { ++portCalls; };
    port.Open();
    EXPECT_EQ(port.Write("hello", 5), 5);
    EXPECT_EQ(device.receiveAtLeast(5, 1s), "hello");
    // One write gives exactly one transmit-empty call each to the link and to the port.
    EXPECT_TRUE(eventually([&] { return linkCalls == 1 && portCalls == 1; }));
}

TEST_F(PortOnPty, BytesArrivingDuringATransmitEmptyCallbackAreReported) {
    // A driver that keeps the line busy writes from its transmit-empty callback; what the device answers
    // meanwhile must still reach its count callback.
    std::atomic<int> received = 0;
    std::atomic<bool> answered = false;
    Listener link(port);
    link.OnTxEmpty = [&](vmCustomComm& sender) {
        // exchange lets only the first callback send, so the test's own answer cannot trigger
        // another round.
        if (answered.exchange(true)) return;
        ASSERT_TRUE(device.send("x"));
        // The callback blocks until the byte is queued, so it arrives while the watcher is still
        // inside this callback.
        ASSERT_TRUE(eventually([&] { return sender.InQueCount() == 1; }));
    };
    link.OnRxChar = [&](vmCustomComm& sender, int count) {
        std::string bytes(static_cast<std::size_t>(count), '\0');
        received += sender.Read(bytes.data(), count, false);
    };
    port.Open();
    EXPECT_EQ(port.Write("?", 1), 1);
    EXPECT_TRUE(eventually([&] { return received == 1; }));
}

TEST_F(PortOnPty, LinksRegisterOnce) {
    vmComLink link, stranger;
    port.RegisterLink(&link);
    // Registering the same link twice throws, and so does unregistering a link that is not
    // registered, including a second unregister.
    EXPECT_EQ(errorText([&] { port.RegisterLink(&link); }), "Error registering link");
    EXPECT_EQ(errorText([&] { port.UnRegisterLink(&stranger); }), "Error unregistering link");
    port.UnRegisterLink(&link);
    EXPECT_EQ(errorText([&] { port.UnRegisterLink(&link); }), "Error unregistering link");
}

TEST(CommTest, TermiosForTheLineSettings) {
    // The starting termios has echo, line editing, output processing and both handshakes set, so
    // the checks show which flags toTermios clears and which it keeps.
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON | IXOFF;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_lflag = ICANON | ECHO | ISIG;
    cooked.c_cflag = CS8 | CREAD | CRTSCTS;

    const struct {
        TParity parity;
        TDataBits dataBits;
        TStopBits stopBits;
        tcflag_t flags; // of CSIZE, PARENB, PARODD, CMSPAR, CSTOPB
    } lines[] = {
        {TParity::paNone, TDataBits::da8, TStopBits::sb10, CS8},
        {TParity::paOdd, TDataBits::da8, TStopBits::sb10, CS8 | PARENB},           // ordinal 1: even parity
        {TParity::paEven, TDataBits::da7, TStopBits::sb10, CS7 | PARENB | PARODD}, // ordinal 2: odd parity
        {TParity::paMark, TDataBits::da8, TStopBits::sb20, CS8 | PARENB | PARODD | CMSPAR | CSTOPB},
        {TParity::paSpace, TDataBits::da5, TStopBits::sb15, CS5 | PARENB | CMSPAR | CSTOPB},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(static_cast<int>(line.parity));
        termios t = cooked;
        LineSettings settings;
        settings.parity = line.parity;
        settings.dataBits = line.dataBits;
        settings.stopBits = line.stopBits;
        ASSERT_TRUE(toTermios(settings, t));
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), line.flags);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u); // binary: nothing echoed or held for a line end
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_iflag & ICRNL, 0u);
        // No speed is given in LineSettings, and the converted termios runs at 9600.
        EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    }

    const struct {
        TFlowControl flow;
        bool rtsCts;
        bool xonXoff;
    } handshakes[] = {
        {TFlowControl::fcDefault, true, true}, // the line's own handshake stays
        {TFlowControl::fcCTS, true, true},     {TFlowControl::fcNone, false, false},
        {TFlowControl::fcDTR, true, false},    {TFlowControl::fcSoftware, false, true},
    };
    for (const auto& h : handshakes) {
        SCOPED_TRACE(static_cast<int>(h.flow));
        termios t = cooked;
        LineSettings settings;
        settings.flowControl = h.flow;
        ASSERT_TRUE(toTermios(settings, t));
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, h.rtsCts);
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), h.xonXoff);
    }

    termios t = cooked;
    LineSettings settings;
    settings.options = {TCommOption::coParityCheck};
    ASSERT_TRUE(toTermios(settings, t));
    EXPECT_TRUE(t.c_iflag & INPCK);
    settings.dataBits = TDataBits::da4;
    // Four data bits cannot be expressed, so toTermios returns false.
    EXPECT_FALSE(toTermios(settings, t));
}

// A pseudo-terminal keeps the kind of parity (PARODD, CMSPAR), stop bits and speed, though it drops
// parity itself and the character size: what it keeps shows that the stored ordinals reach the line.
TEST_F(PortOnPty, SettingsFileRunsTheLineAsStored) {
    const std::filesystem::path ini = std::filesystem::temp_directory_path() / "velmora-comm-test.ini";
    const struct {
        int parity;
        int byteSize;
        int baudRate;
        tcflag_t kindOfParity; // PARODD and CMSPAR
        int bitsPerSecond;
    } cases[] = {
        {0, 8, 6, 0, 9600},
        {1, 8, 6, 0, 9600},         // stored "odd" runs even parity
        {2, 7, 12, PARODD, 115200}, // stored "even" runs odd parity
        {3, 8, 7, PARODD | CMSPAR, 14400},
        {4, 7, 14, CMSPAR, 256000},
    };
    // The file below names the section [fp] and it still loads for "FP", so section names are
    // matched without regard to case.
    port.SetIniSection("FP");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parity);
        // The file is rewritten for each case. The [Other] section is kept to show that saving
        // preserves sections the port does not own.
        std::ofstream(ini) << "[Other]\nKey=kept\n[fp]\nPort=" << device.slavePath()
                           << "\nBaudRate=" << c.baudRate << "\nParity=" << c.parity
                           << "\nByteSize=" << c.byteSize << "\n";
        ASSERT_TRUE(port.LoadFromIni(ini.string()));
        EXPECT_EQ(static_cast<int>(port.Parity()), c.parity);
        // The data-bits ordinal plus four gives the bit count, so 8 bits is ordinal 4.
        EXPECT_EQ(static_cast<int>(port.DataBits()) + 4, c.byteSize);
        port.Open();
        ASSERT_TRUE(port.Enabled());
        termios t{};
        ASSERT_EQ(tcgetattr(device.slaveFd(), &t), 0);
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.kindOfParity);
        // The stored baud-rate ordinal maps through the table to a speed, for example 6 to 9600
        // and 14 to 256000.
        EXPECT_EQ(lineSpeed(device.slaveFd()), c.bitsPerSecond);
        port.Close();
    }

    port.SetDataBits(TDataBits::da8);
    port.SetParity(TParity::paEven);
    ASSERT_TRUE(port.SaveToIni());
    velmora::common::IniFile saved;
    saved.load(ini.string());
    EXPECT_EQ(saved.getString("FP", "ByteSize"), "8");
    // paEven is saved as "2". BaudRate still holds 14, loaded by the last case.
    EXPECT_EQ(saved.getString("FP", "Parity"), "2");
    EXPECT_EQ(saved.getString("FP", "BaudRate"), "14");
    EXPECT_EQ(saved.getString("FP", "Port"), device.slavePath());
    EXPECT_EQ(saved.getString("Other", "Key"), "kept");

    // Values a hand-edited file may hold that have no meaning take the defaults.
    std::ofstream(ini) << "[FP]\nBaudRate=99\nParity=-1\nStopBits=7\nByteSize=3\n";
    // An empty path reloads from the file used last, which has just been overwritten with values
    // out of range.
    ASSERT_TRUE(port.LoadFromIni(""));
    EXPECT_EQ(port.BaudRate(), TBaudRate::br9600);
    EXPECT_EQ(port.Parity(), TParity::paNone);
    EXPECT_EQ(port.StopBits(), TStopBits::sb10);
    EXPECT_EQ(port.DataBits(), TDataBits::da8);
    // The file has no Port key, so the name falls back to "Com1".
    EXPECT_EQ(port.PortName(), "Com1");

    port.SetIniSection("");
    // Without a section, both load and save fail even though the file exists.
    EXPECT_FALSE(port.LoadFromIni(ini.string()));
    EXPECT_FALSE(port.SaveToIni());
    std::filesystem::remove(ini);
}

TEST_F(PortOnPty, LineSettingsChangeOnAnOpenPortAndFourDataBitsAreRefused) {
    port.Open();
    port.SetParity(TParity::paEven);
    port.SetStopBits(TStopBits::sb20);
    port.SetFlowControl(TFlowControl::fcDTR);
    termios t{};
    ASSERT_EQ(tcgetattr(device.slaveFd(), &t), 0);
    // Changes on an open port reach the line at once; paEven sets PARODD, following the same
    // swapped mapping as the table above.
    EXPECT_TRUE(t.c_cflag & PARODD);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    port.SetFlowControl(TFlowControl::fcSoftware);
    port.EventChars().SetXOnChar(0x11);
    port.EventChars().SetXOffChar(0x05);
    ASSERT_EQ(tcgetattr(device.slaveFd(), &t), 0);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_iflag & IXON);
    // The XOFF character set through EventChars is written to VSTOP.
    EXPECT_EQ(t.c_cc[VSTOP], 0x05);

    EXPECT_EQ(errorText([&] { port.SetDataBits(TDataBits::da4); }),
              "Error updating DataControlBlock (Error: 22)");
    port.Close();
    // A line that will not take its settings is not left open.
    EXPECT_EQ(errorText([&] { port.Open(); }), "Error updating DataControlBlock (Error: 22)");
    EXPECT_FALSE(port.Enabled());
}

TEST_F(PortOnPty, PortNameChangesOnlyWhileClosed) {
    PtyPeer other;
    port.Open();
    port.SetPortName(other.slavePath());
    // A name set while open is ignored rather than deferred, so after Close the name must be set
    // again.
    EXPECT_EQ(port.PortName(), device.slavePath());
    port.Write("1", 1);
    EXPECT_EQ(device.receiveAtLeast(1, 1s), "1");
    port.Close();
    port.SetPortName(other.slavePath());
    port.Open();
    port.Write("2", 1);
    EXPECT_EQ(other.receiveAtLeast(1, 1s), "2");
    // The old device gets nothing within 20 ms, so the second write went only to the new path.
    EXPECT_EQ(device.receive(20ms), "");
}

TEST_F(PortOnPty, PseudoTerminalHasNoModemLinesAndSaysSo) {
    port.Open();
    EXPECT_FALSE(port.GetModemState(1));
    const std::string error = errorText([&] { port.SetDTRState(true); });
    EXPECT_EQ(error.rfind("EscapeCommFunction failure (Error: ", 0), 0u) << error;
    port.SetXONState(false);
    // Setting the XON state to false makes state 4 report true, and setting it back clears it.
    EXPECT_TRUE(port.GetComState(4));
    port.SetXONState(true);
    EXPECT_FALSE(port.GetComState(4));
    EXPECT_EQ(port.Write("go", 2), 2);
    EXPECT_EQ(device.receiveAtLeast(2, 1s), "go");
}

TEST_F(PortOnPty, DeviceHangingUpMakesReadsAndWritesFail) {
    port.Open();
    device.hangUp();
    mustFinish([&] {
        char buffer[8];
        // After a hang-up, the waiting read returns 0 with an error other than the timeout, and a
        // write cannot deliver all four bytes.
        EXPECT_EQ(port.Read(buffer, 8, true), 0);
        EXPECT_NE(port.LastError(), 0);
        EXPECT_NE(port.LastError(), ReadTimedOut);
        EXPECT_LT(port.Write("lost", 4), 4);
        port.Close();
    });
    EXPECT_FALSE(port.Enabled());
}

TEST_F(PortOnPty, CloseWhileACallbackWaitsForThePortLock) {
    std::atomic<int> entered = 0, finished = 0;
    Listener link(port);
    link.OnRxChar = [&](vmCustomComm& sender, int) {
        ++entered;
        // The callback blocks here while the test thread holds the port lock.
        sender.InQueCount(); // takes the port lock
        ++finished;
    };
    port.Open();
    mustFinish([&] {
        port.Lock();
        device.send("x");
        EXPECT_TRUE(eventually([&] { return entered == 1; }));
        port.Close(); // with the lock held by this thread and wanted by the callback
        // Close returns only after the blocked callback has finished, even though the thread
        // calling Close holds the lock the callback wanted.
        EXPECT_EQ(finished, 1);
        port.Unlock();
    });
    EXPECT_FALSE(port.Enabled());
    device.send("y");
    std::this_thread::sleep_for(30ms);
    // A closed port delivers no callbacks, so "y" goes unreported.
    EXPECT_EQ(entered, 1);

    // Open again: the same link hears the next arrival.
    port.Open();
    device.send("z");
    EXPECT_TRUE(eventually([&] { return finished == 2; }));
}

TEST_F(PortOnPty, CallbackMayCloseThePort) {
    std::atomic<int> calls = 0;
    Listener link(port);
    link.OnRxChar = [&](vmCustomComm& sender, int) {
        ++calls;
        // Closing from inside the callback, on the watcher thread, must neither deadlock nor keep
        // the watcher running.
        sender.Close();
    };
    port.Open();
    device.send("a");
    ASSERT_TRUE(eventually([&] { return !port.Enabled(); }));
    device.send("b");
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls, 1);
    port.Open();
    device.send("c");
    EXPECT_TRUE(eventually([&] { return calls == 2; }));
}

TEST_F(PortOnPty, CloseCutsShortThePauseBeforeAByteStreamRead) {
    std::atomic<int> calls = 0;
    Listener link(port);
    link.OnRxBuf = [&](vmCustomComm&, std::string_view) { ++calls; };
    // A 60-second delay before a byte-stream read is long enough that only Close cutting the pause
    // short lets mustFinish pass.
    port.SetDelay(60'000);
    port.Open();
    device.send("x");
    ASSERT_TRUE(eventually([&] { return port.InQueCount() == 1; }));
    std::this_thread::sleep_for(20ms); // the watcher is now in its pause
    mustFinish([&] { port.Close(); });
    // The pause is abandoned without delivering the queued byte.
    EXPECT_EQ(calls, 0);
}

TEST(CommTest, LinkForgetsAPortDestroyedFirst) {
    std::atomic<bool> told = false;
    vmComLink link;
    link.OnPortDestroyed = [&] { told = true; };
    {
        vmSerialPort port;
        port.RegisterLink(&link);
    }
    // Destroying the port tells each link that is still registered through OnPortDestroyed.
    EXPECT_TRUE(told);
}
