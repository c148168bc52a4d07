#pragma once

#include <functional>

namespace velmora::pos {

// How the register waits for a fiscal printer. A printer may take seconds to print and may hang; the
// program must meanwhile repaint and hear the stop signals. Tillo runs the work on a thread of its own and
// keeps its event loop going; tests and tools without one run it on the spot.
class DeviceWork {
public:
    virtual ~DeviceWork() = default;
    // Runs `work` and returns once it has ended. When the program is told to stop meanwhile, `abort` is
    // called (from the waiting thread) so that the work gives up at its next wait, and the wait goes on
    // until it has.
    virtual void run(const std::function<void()>& work, const std::function<void()>& abort) = 0;
};

// The work on the caller's thread.
class WorkOnTheSpot : public DeviceWork {
public:
    void run(const std::function<void()>& work, const std::function<void()>&) override { work(); }
};

} // namespace velmora::pos
