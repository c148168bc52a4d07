#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace velmora::devices::test {

// Waits until `done()` holds, for at most two seconds; returns whether it did. Callbacks arrive on the
// port's watcher thread, so tests wait for them instead of sleeping a fixed time.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs `work` on a thread of its own and waits up to five seconds for it. A deadlock would leave the
// test program hanging, so it ends the program instead.
template <typename Work> void mustFinish(Work work) {
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    std::thread([finished, work]() mutable {
        work();
        finished->set_value();
    }).detach();
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: the work did not finish";
        std::_Exit(1);
    }
}

} // namespace velmora::devices::test
