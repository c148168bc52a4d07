#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace velmora::pos {

// The words an operator reads for an error that escaped a command: a lost connection as such,
// followed by the server's own text.
QString escapedErrorText(const std::exception& e);

// An error in a message box over the window the operator works in (none: over the screen).
void showError(QWidget* over, const QString& text);

// The one way Tillo runs what the event loop calls: a key, a button, a timer, a socket, start-up.
// Qt cannot carry an exception through its event loop (the program ends), so one that escapes the
// entry point is shown over `over` and the window goes on. False when the entry point failed.
bool guarded(QWidget* over, const std::function<void()>& entryPoint);

} // namespace velmora::pos
