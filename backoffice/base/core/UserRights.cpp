/*
 * Converts a user's rights between the stored text and one number per right, each holding five
 * column bits. decode and encode both offset each character by 5. The setters check the right and
 * the column before they change a value.
 */
#include "backoffice/base/core/UserRights.h"

#include <stdexcept>

namespace velmora::backoffice {

namespace {
constexpr int Offset = 5;
// 31: one bit for each of the five columns.
constexpr int AllColumns = (1 << UserRights::ColumnCount) - 1;
} // namespace

UserRights UserRights::decode(std::string_view stored) {
    UserRights rights;
    const std::size_t count = std::min<std::size_t>(stored.size(), StoredLength);
    for (std::size_t k = 0; k < count; ++k) {
        // Example: character 12 gives 7, which is columns 0, 1 and 2; any character up to 5 gives
        // 0.
        const int v = static_cast<unsigned char>(stored[k]) - Offset;
        // Characters past the grid hold 5 when written by the editor; only the grid's five bits mean
        // something.
        rights.m_values[k] = k < RightCount && v > 0 ? (v & AllColumns) : 0;
    }
    return rights;
}

std::string UserRights::encode() const {
    // Positions 16 to 30 hold only the offset, so they always decode as 0.
    std::string stored(StoredLength, static_cast<char>(Offset));
    for (int k = 0; k < RightCount; ++k)
        stored[static_cast<std::size_t>(k)] = static_cast<char>(Offset + value(k));
    return stored;
}

void UserRights::setValue(int right, int value) {
    if (right < 0 || right >= RightCount || value < 0 || value > AllColumns)
        throw std::out_of_range("no such right value");
    m_values[static_cast<std::size_t>(right)] = value;
}

void UserRights::set(int right, int column, bool on) {
    if (column < 0 || column >= ColumnCount) throw std::out_of_range("no such rights column");
    // Column 2 is bit 4, and it is switched on or off without touching the row's other columns.
    const int bit = 1 << column;
    setValue(right, on ? value(right) | bit : value(right) & ~bit);
}

bool UserRights::any() const {
    for (int k = 0; k < RightCount; ++k)
        if (value(k) != 0) return true;
    return false;
}

} // namespace velmora::backoffice
