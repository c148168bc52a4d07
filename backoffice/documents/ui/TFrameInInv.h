#pragma once

// Module 3, "Д О С Т А В К И  ФАКТУРИ": the list of delivery invoices and of their lines.
#include "backoffice/documents/ui/DocumentListFrame.h"

namespace velmora::backoffice::documents {

// The deliveries' list over the invoices, which name their vendor by tax number.
class TFrameInInv : public DocumentListFrame {
    Q_OBJECT
public:
    explicit TFrameInInv(const ModuleContext& context, QWidget* parent = nullptr);
};

} // namespace velmora::backoffice::documents
