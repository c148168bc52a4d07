#pragma once

#include <initializer_list>
#include <string>

#include "common/Decimal.h"

namespace velmora::devices::test {

inline common::Decimal dec(const char* text) {
    return common::Decimal::fromString(text);
}

// The bytes of a frame as a test writes them: one value per byte.
inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

} // namespace velmora::devices::test
