/*
 * Maps enumeration ordinals to the numbers the line uses.
 */
#include "devices/LineTypes.h"

#include <algorithm>

namespace velmora::devices {

namespace {

// Indexed by the TBaudRate ordinal, so the order and count (15) must match that enumeration.
constexpr int BaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                             19200, 38400, 56000, 57600, 115200, 128000, 256000};

} // namespace

int baudRateValue(TBaudRate rate) {
    return BaudRates[static_cast<int>(rate)];
}

int lineParity(TParity parity) {
    static constexpr int codes[] = {0, 2, 1, 3, 4};
    return codes[static_cast<int>(parity)];
}

int writeTimeoutPerByte(TBaudRate rate) {
    return 19200 / std::max(1, static_cast<int>(rate));
}

} // namespace velmora::devices
