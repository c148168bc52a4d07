#pragma once

// Module 11, "П Л А Щ А Н И Я  К Ъ М  Д О С Т А В Ч И Ц И": the payments to vendors.
#include "backoffice/documents/ui/PaymentListFrame.h"

namespace velmora::backoffice::documents {

class TFramePayVendor : public PaymentListFrame {
    Q_OBJECT
public:
    explicit TFramePayVendor(const ModuleContext& context, QWidget* parent = nullptr)
        : PaymentListFrame(context, PaymentSide::Vendor, parent) {}
};

} // namespace velmora::backoffice::documents
