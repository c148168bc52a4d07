/*
 * Opens the invoice or the plain delivery dialog modally for a new or stored delivery, and returns
 * whether it closed as Accepted.
 */
#include "backoffice/documents/ui/DeliveryEditor.h"

#include "backoffice/documents/ui/TDlgDost.h"
#include "backoffice/documents/ui/TDlgDostInv.h"

namespace velmora::backoffice::documents {

bool editDelivery(const ModuleContext& ctx, QWidget* parent, bool invoice,
                  std::optional<std::pair<std::int64_t, int>> existing) {
    if (invoice) {
        TDlgDostInv dialog(ctx, parent);
        return dialog.Edit(existing) == QDialog::Accepted;
    }
    TDlgDost dialog(ctx, parent);
    return dialog.Edit(existing) == QDialog::Accepted;
}

} // namespace velmora::backoffice::documents
