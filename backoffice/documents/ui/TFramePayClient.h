#pragma once

// Module 12, "П Л А Щ А Н И Я  К Ъ М  К Л И Е Н Т И": the payments received from clients.
#include "backoffice/documents/ui/PaymentListFrame.h"

namespace velmora::backoffice::documents {

class TFramePayClient : public PaymentListFrame {
    Q_OBJECT
public:
    explicit TFramePayClient(const ModuleContext& context, QWidget* parent = nullptr)
        : PaymentListFrame(context, PaymentSide::Client, parent) {}
};

} // namespace velmora::backoffice::documents
