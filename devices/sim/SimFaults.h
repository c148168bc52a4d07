#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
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
    // The printer is busy and stays so until this is switched off: each command is carried out and then
    // only "busy" is answered (the FP-3530 sends SYN bytes, the Epson answers its polls "busy").
    std::atomic<bool> busy{false};
    // The command with this code is carried out, then the printer turns busy as above; -1 for none.
    std::atomic<int> busyAfter{-1};

    // The printer refuses a command it understood: not carried out, and the refusal's status bit set in
    // its answer (the FP-3530; the Epson answers a refused command with nothing). The first `after`
    // such commands go through, then `times` are refused (-1: every one from then on).
    struct Refusal {
        std::uint8_t command = 0;
        int byte = 1, bit = 1; // "command not allowed" unless told
        int after = 0;
        int times = -1;
    };
    void refuse(const Refusal& refusal);
    void stopRefusing();
    // Whether this command is to be refused now; counts it.
    std::optional<Refusal> refusing(std::uint8_t command);

    // "nak N", "lose N", "silent on|off", "paper out|in", "memory full|ok", "busy on|off",
    // "busy after HEX", "refuse HEX [B.b] [after N] [times N]", "refuse off"; false for anything else.
    bool apply(std::string_view command);
    static const char* help();

private:
    std::mutex m_mutex;
    std::optional<Refusal> m_refusal;
    int m_seen = 0; // commands of the refused code seen since the refusal was set
};

} // namespace velmora::devices::sim
