#pragma once

// The one entry through which the delivery lists open a delivery or a delivery invoice for editing.
#include <cstdint>
#include <optional>
#include <utility>

#include "backoffice/base/core/ModuleContext.h"

class QWidget;

namespace velmora::backoffice::documents {

// Opens TDlgDost (TDlgDostInv with `invoice`) modally for a new delivery (nullopt) or the stored one
// (number, kind); true when it closed after a save, so that the list searches again.
bool editDelivery(const ModuleContext& ctx, QWidget* parent, bool invoice,
                  std::optional<std::pair<std::int64_t, int>> existing);

} // namespace velmora::backoffice::documents
