#include "backoffice/base/core/TypedNumber.h"

#include <optional>
#include <string_view>

#include "backoffice/base/core/MasterTable.h"

namespace velmora::backoffice {

using common::Decimal;

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The decimals of a number written as an optional sign, digits and at most one point (or comma);
// nothing when the text is not written so.
std::optional<int> decimalsOf(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int digits = 0, decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.' || c == ',') {
            if (point) return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            decimals += point ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    return digits ? std::optional<int>(decimals) : std::nullopt;
}

} // namespace

Decimal readTypedNumber(const std::string& caption, const std::string& text, const NumberRange& range) {
    const std::string field = "„" + caption + "“: ";
    const std::string_view typed = trimmed(text);
    if (typed.empty()) return Decimal::fromUnits(0, range.decimals);
    const auto decimalsTyped = decimalsOf(typed);
    if (!decimalsTyped) throw SaveRefused(field + "въведете число.");
    const Decimal lowest = Decimal::fromString(range.lowest), highest = Decimal::fromString(range.highest);
    if (typed.front() == '-' && !lowest.isNegative())
        throw SaveRefused(field + "не може да бъде отрицателно.");
    if (*decimalsTyped > range.decimals)
        throw SaveRefused(field + "най-много " + std::to_string(range.decimals) +
                          " знака след десетичната точка.");
    // A number too long for the arithmetic does not parse: it is too big as well.
    const auto value = Decimal::parse(typed);
    if (!value || *value > highest) throw SaveRefused(field + "най-много " + range.highest + ".");
    if (*value < lowest) throw SaveRefused(field + "най-малко " + range.lowest + ".");
    return value->rounded(range.decimals);
}

} // namespace velmora::backoffice
