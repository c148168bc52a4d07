#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace velmora::devices::sim {

// The device's end of a pseudo-terminal. The program opens slavePath() as its serial port; what it writes
// arrives here, and what the simulated device sends reaches the program's port.
class PtyPeer {
public:
    // Throws std::system_error when no pseudo-terminal can be made.
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& slavePath() const { return m_slavePath; }
    // A descriptor of the program's end, held open so that the line stays up while the program closes
    // and reopens its port; tests read the line settings the program set through it.
    int slaveFd() const { return m_slaveFd; }

    // False when the bytes could not all be sent (the device hung up, or nobody reads for a second).
    bool send(std::string_view bytes);
    // What the program sent: waits up to `timeout` for the first byte, then takes what has arrived.
    std::string receive(std::chrono::milliseconds timeout);
    // Waits up to `timeout` until `count` bytes came; returns what came.
    std::string receiveAtLeast(std::size_t count, std::chrono::milliseconds timeout);
    // The device goes away: the program's port sees a hang-up.
    void hangUp();
    bool hungUp() const { return m_masterFd < 0; }
    int masterFd() const { return m_masterFd; }

private:
    int m_masterFd = -1;
    int m_slaveFd = -1;
    std::string m_slavePath;
};

} // namespace velmora::devices::sim
