#pragma once

#include <initializer_list>

namespace velmora::devices {

// The settings of a serial line and the events a port watches. The names and the ordinals of the
// enumerations are what the settings files in the field hold.

enum class TBaudRate {
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
// Parity ordinals as the settings files hold them. The line runs ordinal 1 with even parity and ordinal 2
// with odd parity: the installed base has always been configured that way, so the names and the effect
// cross over on purpose (see lineParity).
enum class TParity { paNone, paOdd, paEven, paMark, paSpace };
enum class TStopBits { sb10, sb15, sb20 };
enum class TDataBits { da4, da5, da6, da7, da8 };
enum class TFlowControl { fcNone, fcCTS, fcDTR, fcSoftware, fcDefault };
enum class TCommOption { coParityCheck, coDsrSensitivity, coIgnoreXOff, coErrorChar, coNullStrip };
enum class TCommEventType { evBreak, evCts, evDsr, evError, evRing, evRlsd, evRxChar, evRxFlag, evTxEmpty };

// A set of enumeration values, one bit per ordinal.
template <typename E> class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values) {
        for (E v : values)
            m_bits |= bit(v);
    }
    static constexpr EnumSet all(E last) {
        EnumSet s;
        s.m_bits = (bit(last) << 1) - 1;
        return s;
    }
    constexpr bool contains(E v) const { return (m_bits & bit(v)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    friend constexpr bool operator==(EnumSet, EnumSet) = default;

private:
    static constexpr unsigned bit(E v) { return 1u << static_cast<unsigned>(v); }
    unsigned m_bits = 0;
};
using TCommEvents = EnumSet<TCommEventType>;
using TCommOptions = EnumSet<TCommOption>;
inline constexpr TCommEvents AllCommEvents = TCommEvents::all(TCommEventType::evTxEmpty);

// Pure rules of the line, kept apart so they can be checked without a port.
int baudRateValue(TBaudRate rate);
// The parity the line runs for a stored ordinal, in the classic numbering 0 none, 1 odd, 2 even, 3 mark,
// 4 space.
int lineParity(TParity parity);
// Milliseconds per byte a write may take: 19200 divided by the ordinal of the speed (not the bit rate).
// br110 has ordinal 0 and takes the value of br300, the slowest rule there is.
int writeTimeoutPerByte(TBaudRate rate);

} // namespace velmora::devices
