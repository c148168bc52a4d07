#pragma once

#include "devices/LineTypes.h"

#include <termios.h>

namespace velmora::devices {

// The line settings of a port, as the terminal settings of Linux take them.
struct LineSettings {
    TBaudRate baudRate = TBaudRate::br9600;
    TParity parity = TParity::paNone;
    TStopBits stopBits = TStopBits::sb10;
    TDataBits dataBits = TDataBits::da8;
    TCommOptions options;
    TFlowControl flowControl = TFlowControl::fcDefault;
    char xonChar = 17;
    char xoffChar = 19;
};

// Puts the settings into `t`, which holds what the line has now: binary mode, speed, parity (crossed over
// as the settings files hold it), stop and data bits, parity checking, XON/XOFF characters, handshake
// (fcCTS and fcDefault keep the line's own). A speed termios has no constant for is left to
// setAnyLineSpeed. False for what no Linux line runs: four data bits.
bool toTermios(const LineSettings& settings, termios& t);

// Whether termios has a constant for the speed; the others are set with setAnyLineSpeed.
bool hasTermiosSpeed(TBaudRate rate);

// The program's end of a pseudo-terminal carries bytes without parity or character size; the kernel
// keeps neither setting there.
bool isPseudoTerminal(int fd);

} // namespace velmora::devices
