#pragma once

#include <array>
#include <string>

#include "common/Decimal.h"

namespace velmora::pos {

// The operator logged in at the register.
struct Operator {
    int id = -1;
    std::string name;
    bool manager = false;
    bool serviceAllowed = false;
    common::Decimal serviceRate; // the operator's own service percent
    std::array<bool, 11> rights{}; // function buttons 1 .. 11; button 12 (exit) is always allowed

    bool may(int button) const { return button == 12 || (button >= 1 && button <= 11 && rights[button - 1]); }
};

} // namespace velmora::pos
