#pragma once

#include <atomic>
#include <functional>
#include <string_view>

namespace velmora::devices::sim {

// Hands every line typed on standard input (without its line end) to `onLine` until the input ends or
// `stop` is set. The wait looks at `stop` at least every 200 ms, so a signal handler's flag ends it.
void forEachInputLine(const std::atomic<bool>& stop, const std::function<void(std::string_view)>& onLine);

} // namespace velmora::devices::sim
