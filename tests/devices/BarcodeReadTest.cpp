/*
 * Checks the barcode reader on a simulated scanner's pseudo-terminal. The fixture attaches the
 * reader to a serial port, opens the port, and collects each decoded code under a mutex, because
 * the callback runs on the port's watcher thread. Codes are checked as bytes arrive in chosen
 * pieces, under random noise and overlong input, and when the port dies first. The file also
 * checks that the back office's scanner settings load defaults from an empty ini, save ordinals,
 * and load again as the port's own settings.
 */
#include "common/IniFile.h"
#include "devices/ScannerSettings.h"
#include "devices/sim/ScannerSim.h"
#include "devices/vmBarcodeRead.h"
#include "tests/devices/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace velmora::devices;
using velmora::devices::sim::ScannerSim;
using velmora::devices::test::eventually;
using namespace std::chrono_literals;
using Codes = std::vector<std::string>;

namespace {

// The reader on the port of a simulated scanner; counts the port's arrival events so that a test can
// hand the reader bytes in separate events.
class ReaderOnPty : public ::testing::Test {
protected:
    // The port's OnRxBuff only counts arrival events. The reader is attached before Open, so it is
    // listening before the first byte can come in.
    ReaderOnPty() {
        port.SetPortName(scanner.path());
        port.OnRxBuff = [this](vmCustomComm&, std::string_view) { ++events; };
        reader.OnBarcode = [this](vmBarcodeRead&, const std::string& code) {
            std::lock_guard lock(mutex);
            codes.push_back(code);
        };
        reader.SetSerialPort(&port);
        port.Open();
    }
    // Sends bytes as one arrival and waits until the reader has taken them.
    void arrive(std::string_view bytes) {
        // events is read before sending; waiting for both a new event and an empty input queue
        // means the reader has taken the bytes, not merely that they arrived.
        const int before = events;
        ASSERT_TRUE(scanner.pty().send(bytes));
        ASSERT_TRUE(eventually([&] { return events > before && port.InQueCount() == 0; }));
    }
    Codes received() {
        std::lock_guard lock(mutex);
        return codes;
    }

    ScannerSim scanner;
    vmSerialPort port;
    vmBarcodeRead reader;
    std::atomic<int> events = 0;
    std::mutex mutex;
    Codes codes;
};

} // namespace

TEST_F(ReaderOnPty, CodesEndAtCrLf) {
    // Cases run in order on the same reader, so bytes left pending by one case carry into the
    // next, as the CR-only case shows.
    const struct {
        std::vector<std::string> arrivals;
        Codes codes;
    } cases[] = {
        {{"12345", "678\r\n"}, {"12345678"}},
        {{"111\r\n222\r\n"}, {"111", "222"}}, // each code of a burst counts
        {{"999\r"}, {}},                      // a scanner set to end with CR alone gives no code
        {{"\n"}, {"999"}},                    // ... until the LF comes
        {{"12\r\n34", "\r\n"}, {"12", "34"}},
        {{std::string("4\0"
                      "5",
                      3),
          "6\r\n"},
         {"456"}}, // null bytes are noise
        {{"\xCA\xEE\xE4-7\r\n"}, {"Код-7"}},
    };
    // all accumulates every expected code so far, because received() never resets between cases.
    Codes all;
    for (const auto& c : cases) {
        for (const std::string& bytes : c.arrivals)
            arrive(bytes);
        all.insert(all.end(), c.codes.begin(), c.codes.end());
        // Leaves room for a code that should not come, so an unexpected extra code fails this case
        // rather than a later one.
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(received(), all) << c.arrivals.front();
    }
}

TEST_F(ReaderOnPty, RandomBytesNeverUpsetTheReader) {
    // A fixed seed makes the 200 rounds of noise the same on every run.
    std::mt19937 random(77);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 64);
    for (int round = 0; round < 200; ++round) {
        std::string noise(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : noise)
            c = static_cast<char>(byte(random));
        ASSERT_TRUE(scanner.pty().send(noise));
    }
    // A long stream without an end keeps only the last MaxPendingBytes.
    ASSERT_TRUE(scanner.pty().send(std::string(3 * vmBarcodeRead::MaxPendingBytes, '7')));
    // The empty scan ends the pending run of sevens; its code is the one checked below, and "OK"
    // then marks that everything has been processed.
    ASSERT_TRUE(scanner.scan(""));
    ASSERT_TRUE(scanner.scan("OK"));
    ASSERT_TRUE(eventually([&] { return !received().empty() && received().back() == "OK"; }));
    const Codes codes = received();
    // Of the 3×MaxPendingBytes sevens, and the noise before them, only MaxPendingBytes - 1 sevens
    // come out as that code.
    EXPECT_EQ(codes[codes.size() - 2], std::string(vmBarcodeRead::MaxPendingBytes - 1, '7'));
}

TEST(BarcodeReadTest, ReaderGivesThePortItsDelayAndForgetsAPortDestroyedFirst) {
    vmBarcodeRead reader;
    // The delay is set while no port is attached and is handed to the port at SetSerialPort.
    reader.SetDelay(30);
    EXPECT_EQ(reader.Suffix(), "\r\n");
    {
        vmSerialPort port;
        reader.SetSerialPort(&port);
        EXPECT_EQ(port.Delay(), 30);
    }
    // The port is destroyed while still attached, and the reader's pointer is cleared instead of
    // left dangling.
    EXPECT_EQ(reader.SerialPort(), nullptr);
}

TEST(BarcodeReadTest, ScannerSettingsOfTheBackOffice) {
    velmora::common::IniFile ini;
    // An empty ini yields the defaults checked below.
    ScannerSettings settings = ScannerSettings::fromIni(ini);
    EXPECT_EQ(settings.type, ScannerSettings::Serial);
    EXPECT_EQ(settings.port, "COM1");
    EXPECT_EQ(settings.byteSize, "8");
    EXPECT_EQ(settings.baudRate, 5);
    EXPECT_TRUE(settings.lineSettingsEnabled());
    EXPECT_FALSE(settings.prefixSuffixEnabled());

    const auto& rates = ScannerSettings::baudRateChoices();
    // The baud rate is chosen as the index of 9600 in the choice list, and that index is what gets
    // saved (here "6").
    settings.setBaudRateIndex(static_cast<int>(std::find(rates.begin(), rates.end(), 9600) - rates.begin()));
    const auto& parities = ScannerSettings::parityChoices();
    settings.parity = static_cast<int>(std::find(parities.begin(), parities.end(), "Odd") - parities.begin());
    settings.port = "COM3";
    settings.byteSize = "7";
    settings.save(ini);
    EXPECT_EQ(ini.getString("Scanner", "BaudRate"), "6");
    EXPECT_EQ(ini.getString("Scanner", "Parity"), "1");
    // The Scanner section holds eight keys after saving.
    EXPECT_EQ(ini.keys("Scanner").size(), 8u);

    // The section uses the port's own keys: a port loads it as its settings.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "velmora-scanner-test.ini";
    ini.save(file.string());
    vmSerialPort port;
    port.SetIniSection("Scanner");
    // Loading the same file through a port shows that the stored indices map to 9600, odd parity
    // and 7 data bits on the port side.
    ASSERT_TRUE(port.LoadFromIni(file.string()));
    EXPECT_EQ(port.BaudRate(), TBaudRate::br9600);
    EXPECT_EQ(port.Parity(), TParity::paOdd);
    EXPECT_EQ(port.DataBits(), TDataBits::da7);
    EXPECT_EQ(port.PortName(), "COM3");
    std::filesystem::remove(file);

    // Switching to the keyboard type flips which group of settings is enabled.
    settings.type = ScannerSettings::Keyboard;
    EXPECT_FALSE(settings.lineSettingsEnabled());
    EXPECT_TRUE(settings.prefixSuffixEnabled());
}
