/*
 * Parses typed fault commands into the atomic knobs of SimFaults, and keeps one command refusal
 * under a mutex. refusing() is asked with a command code and counts each command of the refused
 * code. A refusal set with after 2 times 1 lets the first two through, refuses the third, and lets
 * every later one through again. Setting a new refusal restarts the count.
 */
#include "devices/sim/SimFaults.h"

#include <cctype>
#include <sstream>

namespace velmora::devices::sim {

bool SimFaults::apply(std::string_view command) {
    std::istringstream in{std::string(command)};
    std::string what, value;
    in >> what >> value;
    // Only plain digits are taken for N, so a sign, or a missing N, leaves the command not
    // understood.
    if ((what == "nak" || what == "lose") && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
        (what == "nak" ? naks : lostAnswers) = std::stoi(value);
        return true;
    }
    if (what == "silent" && (value == "on" || value == "off")) {
        silent = value == "on";
        return true;
    }
    if (what == "paper" && (value == "out" || value == "in")) {
        paperOut = value == "out";
        return true;
    }
    if (what == "memory" && (value == "full" || value == "ok")) {
        memoryFull = value == "full";
        return true;
    }
    if (what == "busy" && (value == "on" || value == "off")) {
        busy = value == "on";
        // Switching busy on or off also clears any busy-after code.
        busyAfter = -1;
        return true;
    }
    const auto hexCode = [](const std::string& text) -> std::optional<int> {
        if (text.empty() || text.size() > 2 ||
            text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        // At most two hex digits, so the code fits one byte; e.g. "1f" gives 31.
        return std::stoi(text, nullptr, 16);
    };
    if (what == "busy" && value == "after") {
        std::string code;
        in >> code;
        if (const auto c = hexCode(code)) {
            busyAfter = *c;
            return true;
        }
        return false;
    }
    if (what == "refuse" && value == "off") {
        stopRefusing();
        return true;
    }
    if (what == "refuse") {
        const auto code = hexCode(value);
        if (!code) return false;
        Refusal refusal;
        refusal.command = static_cast<std::uint8_t>(*code);
        for (std::string word; in >> word;) {
            int number = 0;
            // A word such as 2.5 sets status byte 2, bit 5; the range check below turns away byte
            // 6..9 and bit 8..9.
            if (word.size() == 3 && word[1] == '.' && std::isdigit(static_cast<unsigned char>(word[0])) &&
                std::isdigit(static_cast<unsigned char>(word[2]))) {
                refusal.byte = word[0] - '0';
                refusal.bit = word[2] - '0';
            } else if ((word == "after" || word == "times") && (in >> number)) {
                (word == "after" ? refusal.after : refusal.times) = number;
            } else {
                return false;
            }
        }
        if (refusal.byte > 5 || refusal.bit > 7) return false;
        refuse(refusal);
        return true;
    }
    return false;
}

void SimFaults::refuse(const Refusal& refusal) {
    std::lock_guard lock(m_mutex);
    m_refusal = refusal;
    m_seen = 0;
}

void SimFaults::stopRefusing() {
    std::lock_guard lock(m_mutex);
    m_refusal.reset();
}

std::optional<SimFaults::Refusal> SimFaults::refusing(std::uint8_t command) {
    std::lock_guard lock(m_mutex);
    if (!m_refusal || m_refusal->command != command) return std::nullopt;
    const int seen = m_seen++;
    // seen is taken before it is counted up, so the first call sees 0: with after 0 the very first
    // command of that code is refused.
    if (seen < m_refusal->after) return std::nullopt;
    // times -1 refuses without end. Otherwise the commands numbered from after up to
    // after+times-1, counting from 0, are refused.
    if (m_refusal->times >= 0 && seen >= m_refusal->after + m_refusal->times) return std::nullopt;
    return m_refusal;
}

const char* SimFaults::help() {
    return "Type to change the printer: nak N | lose N | silent on|off | paper out|in | memory full|ok | "
           "busy on|off |"
           " busy after HEX | refuse HEX [B.b] [after N] [times N] | refuse off";
}

} // namespace velmora::devices::sim
