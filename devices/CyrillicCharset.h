#pragma once

#include <string_view>

namespace velmora::devices {

// The character definitions a dot-matrix ticket printer without Cyrillic letters is taught before a
// ticket: the 64 letters А–Я, а–я at the printer codes 0x80–0xBF, then the box characters 0xD3, 0xD4,
// 0xDA, 0xCF, 0xC3. Each definition is 19 bytes: ESC '=', the count 15 as two bytes (0x0F 0x00), 0x14,
// the code, an attribute byte (0) and 12 dot columns, one byte per column with bit 7 the top pin.
inline constexpr int CyrillicCharCount = 69;
inline constexpr int CyrillicCharDefinitionSize = 19;

// All 69 definitions one after the other, in the order above.
std::string_view cyrillicCharDefinitions();

} // namespace velmora::devices
