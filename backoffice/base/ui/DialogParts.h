#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

class QComboBox;
class QLineEdit;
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

// A drop-down list of the choices named after the settings key it edits, with entry `index` selected
// (none when the stored value is out of range).
QComboBox* choiceBox(const QString& key, const std::vector<std::string>& choices, int index);
// A text box named after the settings key it edits.
QLineEdit* keyEdit(const QString& key, const std::string& value);
// The entry selected, or `kept` when there is none: a stored value the list does not know is not lost.
int chosenIndex(const QComboBox& box, int kept);

} // namespace velmora::backoffice
