/*
 * Turns a port's LineSettings into Linux termios fields, and reports whether a speed has a termios
 * constant and whether a descriptor is a pseudo-terminal. toTermios starts from the line's current
 * termios and clears it to raw mode. It then adds data bits, parity through lineParity, stop bits,
 * parity checking, the XON/XOFF characters, the handshake and the speed.
 */
#include "devices/LineSettings.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace velmora::devices {

namespace {

// Speeds with no termios constant (14400, 56000, 128000, 256000) map to 0, which callers test as
// "none".
speed_t standardSpeed(int bitsPerSecond) {
    switch (bitsPerSecond) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

} // namespace

bool toTermios(const LineSettings& s, termios& t) {
    // Binary mode: every byte passes unchanged in both directions, reads never wait for a line end.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | INPCK | IGNPAR);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    t.c_cflag |= CREAD | CLOCAL;
    // With VMIN and VTIME both 0, a read returns at once with whatever bytes are waiting, possibly
    // none.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    switch (s.dataBits) {
    // Returns before anything else is set, but t has already been switched to raw mode.
    case TDataBits::da4:
        return false;
    case TDataBits::da5:
        t.c_cflag |= CS5;
        break;
    case TDataBits::da6:
        t.c_cflag |= CS6;
        break;
    case TDataBits::da7:
        t.c_cflag |= CS7;
        break;
    case TDataBits::da8:
        t.c_cflag |= CS8;
        break;
    }
    // The stored ordinal is crossed over here: paOdd (1) becomes code 2, which sets PARENB without
    // PARODD, so the line runs even parity.
    switch (lineParity(s.parity)) {
    case 1:
        t.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        t.c_cflag |= PARENB;
        break;
    case 3:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 4:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // One and a half stop bits: the UART sends them for five data bits when asked for two.
    if (s.stopBits != TStopBits::sb10) t.c_cflag |= CSTOPB;
    // Parity checking was cleared above, so INPCK is on only when the option asks for it.
    if (s.options.contains(TCommOption::coParityCheck)) t.c_iflag |= INPCK;
    t.c_cc[VSTART] = static_cast<cc_t>(s.xonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(s.xoffChar);

    // Linux has no DSR/DTR output handshake; the DTR handshake of the printers runs as RTS/CTS.
    switch (s.flowControl) {
    case TFlowControl::fcNone:
        t.c_cflag &= ~CRTSCTS;
        t.c_iflag &= ~(IXON | IXOFF);
        break;
    case TFlowControl::fcDTR:
        t.c_cflag |= CRTSCTS;
        t.c_iflag &= ~(IXON | IXOFF);
        break;
    case TFlowControl::fcSoftware:
        t.c_cflag &= ~CRTSCTS;
        t.c_iflag |= IXON | IXOFF;
        break;
    case TFlowControl::fcCTS:
    case TFlowControl::fcDefault:
        break;
    }

    // For br14400, baudRateValue gives 14400 and standardSpeed gives 0, so both speeds stay as
    // they were and the function still returns true.
    if (const speed_t speed = standardSpeed(baudRateValue(s.baudRate)); speed != 0) {
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
    }
    return true;
}

bool hasTermiosSpeed(TBaudRate rate) {
    return standardSpeed(baudRateValue(rate)) != 0;
}

bool isPseudoTerminal(int fd) {
    struct stat st {};
    // A failed fstat or anything other than a character device counts as no pseudo-terminal.
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned deviceMajor = major(st.st_rdev);
    return deviceMajor >= 136 && deviceMajor <= 143; // the Unix 98 pseudo-terminal slaves
}

} // namespace velmora::devices
