#pragma once

#include <string>
#include <vector>

namespace velmora::common {
class IniFile;
}

namespace velmora::devices {

// The barcode scanner's settings of the back office: section "Scanner" of orvane.ini. The keys and their
// encodings are the serial port's own, so a port can load the section. The back office's dialog binds
// its controls to this model.
struct ScannerSettings {
    enum Type { Serial = 0, Keyboard = 1 };

    int type = Serial;
    std::string port = "COM1";
    int parity = 0;   // index in parityChoices (the port's parity ordinal)
    int stopBits = 0; // index in stopBitsChoices
    std::string byteSize = "8";
    int baudRate = 5; // index in baudRateChoices + 1, which is the port's speed ordinal
    std::string prefix;
    std::string suffix;

    static ScannerSettings fromIni(const common::IniFile& ini);
    // Writes all eight keys.
    void save(common::IniFile& ini) const;

    // A serial scanner has line settings; a keyboard scanner has a prefix and a suffix instead.
    bool lineSettingsEnabled() const { return type == Serial; }
    bool prefixSuffixEnabled() const { return type == Keyboard; }
    int baudRateIndex() const { return baudRate - 1; }
    void setBaudRateIndex(int index) { baudRate = index + 1; }

    static const std::vector<std::string>& typeChoices();     // Serial, Keyboard
    static const std::vector<std::string>& portChoices();     // COM1 … COM8
    static const std::vector<std::string>& parityChoices();   // None, Odd, Even, Mark, Space
    static const std::vector<std::string>& stopBitsChoices(); // 1, 1.5, 2
    static const std::vector<std::string>& byteSizeChoices(); // 7, 8
    static const std::vector<int>& baudRateChoices();         // 300 … 38400
};

} // namespace velmora::devices
