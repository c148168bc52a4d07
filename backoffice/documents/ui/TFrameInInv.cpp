/*
 * Builds the delivery invoices' list module from the shared delivery family with `invoices` set to
 * true, so its queries and editor work on invoices.
 */
#include "backoffice/documents/ui/TFrameInInv.h"

#include "backoffice/documents/ui/TFrameInRazp.h"

namespace velmora::backoffice::documents {

TFrameInInv::TFrameInInv(const ModuleContext& context, QWidget* parent)
    : DocumentListFrame(context, deliveryListFamily(context, true), parent) {}

} // namespace velmora::backoffice::documents
