#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;

namespace velmora::backoffice {

// The bottom row of an editing dialog: "Запис" runs save, "Отказ" closes the dialog unchanged.
QHBoxLayout* saveCancelRow(QDialog* dialog, const std::function<void()>& save);

} // namespace velmora::backoffice
