#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace velmora::devices::sim {

// Faults a simulated fiscal printer shows on request: set by tests directly, or by a person typing one
// of the commands below on the simulator's standard input.
struct SimFaults {
    std::atomic<int> naks{0};             // the next frames are refused with NAK
    std::atomic<int> lostAnswers{0};      // the next commands are carried out and their answers not sent
    std::atomic<bool> silent{false};      // nothing is answered, nothing is done
    std::atomic<bool> paperOut{false};    // the status says there is no paper
    std::atomic<bool> memoryFull{false};  // the status says the fiscal memory is full

    // "nak N", "lose N", "silent on|off", "paper out|in", "memory full|ok"; false for anything else.
    bool apply(std::string_view command);
    static const char* help();
};

} // namespace velmora::devices::sim
