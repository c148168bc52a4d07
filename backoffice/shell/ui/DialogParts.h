#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;

namespace velmora::backoffice {

class Prompter;

// Lets the dialog be dragged by pressing the mouse anywhere on its surface that is not a control (the
// log-in has no title bar to drag).
void dragAnywhere(QDialog* dialog);

// The bottom row of an editing dialog: "Запис" runs save and closes the dialog accepted; when save throws,
// its message is shown and the dialog stays open. "Отказ" closes the dialog unchanged.
QHBoxLayout* saveCancelRow(QDialog* dialog, Prompter& prompter, std::function<void()> save);

} // namespace velmora::backoffice
