#pragma once

#include <string>

#include "common/Decimal.h"

namespace velmora::backoffice {

// What a number typed into an editor may be: the decimals its column keeps and its range (as the
// message shows it, e.g. "0" and "999999.9999").
struct NumberRange {
    int decimals = 2;
    std::string lowest = "-999999999";
    std::string highest = "999999999";
};

// Reads a number typed into an editor: "" is 0, a comma is a decimal point. SaveRefused naming the
// field ("„Бруто“: ...") when it has letters, is negative where the range starts at 0, has more decimals
// than its column keeps, or is out of the range.
common::Decimal readTypedNumber(const std::string& caption, const std::string& text,
                                const NumberRange& range);

} // namespace velmora::backoffice
