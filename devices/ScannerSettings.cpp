/*
 * Reads and writes the scanner's eight keys in section "Scanner" and serves the fixed choice lists
 * the dialog binds to. fromIni falls back to the struct's defaults for all keys except prefix and
 * suffix, which are read without a default of their own.
 */
#include "devices/ScannerSettings.h"

#include "common/IniFile.h"

namespace velmora::devices {

namespace {
constexpr const char* Section = "Scanner";
}

ScannerSettings ScannerSettings::fromIni(const common::IniFile& ini) {
    ScannerSettings s;
    s.type = ini.getInt(Section, "Type", s.type);
    s.port = ini.getString(Section, "Port", s.port);
    // The parity index equals the TParity ordinal, so "Odd" is stored as 1, which the line runs as
    // even parity.
    s.parity = ini.getInt(Section, "Parity", s.parity);
    s.stopBits = ini.getInt(Section, "StopBits", s.stopBits);
    s.byteSize = ini.getString(Section, "ByteSize", s.byteSize);
    // Stored as the port's speed ordinal. The default 5 is index 4 in baudRateChoices (4800) and
    // br4800 in TBaudRate.
    s.baudRate = ini.getInt(Section, "BaudRate", s.baudRate);
    s.prefix = ini.getString(Section, "Prefix");
    s.suffix = ini.getString(Section, "Suffix");
    return s;
}

void ScannerSettings::save(common::IniFile& ini) const {
    // Writes every key, including ones equal to their defaults.
    ini.setInt(Section, "Type", type);
    ini.setString(Section, "Port", port);
    ini.setInt(Section, "Parity", parity);
    ini.setInt(Section, "StopBits", stopBits);
    ini.setString(Section, "ByteSize", byteSize);
    ini.setInt(Section, "BaudRate", baudRate);
    ini.setString(Section, "Prefix", prefix);
    ini.setString(Section, "Suffix", suffix);
}

const std::vector<std::string>& ScannerSettings::typeChoices() {
    // The order gives the Type values: Serial 0, Keyboard 1.
    static const std::vector<std::string> choices{"Serial", "Keyboard"};
    return choices;
}

const std::vector<std::string>& ScannerSettings::portChoices() {
    static const std::vector<std::string> choices{"COM1", "COM2", "COM3", "COM4",
                                                  "COM5", "COM6", "COM7", "COM8"};
    return choices;
}

const std::vector<std::string>& ScannerSettings::parityChoices() {
    // The order must stay that of the TParity ordinals, because the index is stored as the
    // ordinal.
    static const std::vector<std::string> choices{"None", "Odd", "Even", "Mark", "Space"};
    return choices;
}

const std::vector<std::string>& ScannerSettings::stopBitsChoices() {
    // Indexes 0 to 2 line up with sb10, sb15 and sb20.
    static const std::vector<std::string> choices{"1", "1.5", "2"};
    return choices;
}

const std::vector<std::string>& ScannerSettings::byteSizeChoices() {
    static const std::vector<std::string> choices{"7", "8"};
    return choices;
}

const std::vector<int>& ScannerSettings::baudRateChoices() {
    // Starts at 300, leaving out 110, which is why the stored value is the index + 1. The last
    // entry, 38400, is ordinal 9.
    static const std::vector<int> choices{300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400};
    return choices;
}

} // namespace velmora::devices
