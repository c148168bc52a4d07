#pragma once

namespace velmora::devices {

// Line speeds that termios has no constant for (14400, 56000, 128000, 256000 bit/s) are set through the
// kernel's termios2 interface, which takes any rate. Kept apart because its header clashes with <termios.h>.
bool setAnyLineSpeed(int fd, int bitsPerSecond);
// The output speed of the line in bit/s as the kernel holds it, -1 when it cannot be read.
int lineSpeed(int fd);

} // namespace velmora::devices
