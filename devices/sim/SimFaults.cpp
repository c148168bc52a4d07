#include "devices/sim/SimFaults.h"

#include <sstream>

namespace velmora::devices::sim {

bool SimFaults::apply(std::string_view command) {
    std::istringstream in{std::string(command)};
    std::string what, value;
    in >> what >> value;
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
    return false;
}

const char* SimFaults::help() {
    return "Type to change the printer: nak N | lose N | silent on|off | paper out|in | memory full|ok";
}

} // namespace velmora::devices::sim
