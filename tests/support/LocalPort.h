#pragma once

#include <chrono>

namespace velmora::test {

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call.
int freeLocalPort();
// Whether something on 127.0.0.1 accepts a connection on the port.
bool acceptsConnections(int port);
// Waits until something accepts connections on the port; false when nothing does within the timeout.
bool waitForListener(int port, std::chrono::milliseconds timeout);

} // namespace velmora::test
