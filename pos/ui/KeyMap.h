#pragma once

class QKeyEvent;

namespace velmora::pos {

// The Windows virtual-key code of a Qt key event: the numbers the BUTTONS settings hold
// (112 = F1 ... 123 = F12, 13 = Enter, 106 = numeric-pad "*", ...); 0 for keys without one.
int virtualKeyOf(const QKeyEvent& event);

} // namespace velmora::pos
