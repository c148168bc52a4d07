#pragma once

// Module 2, "Д О С Т А В К И ": the list of deliveries and of their lines.
#include "backoffice/documents/ui/DocumentListFrame.h"

namespace velmora::backoffice::documents {

// The deliveries' list module: the toggles "Доставчици" and "Стоки", the filters "Филтър  доставки" and
// "Филтър доставки по стоки", the editor of deliveries (of delivery invoices for `invoices`).
DocumentListFamily deliveryListFamily(const ModuleContext& context, bool invoices);

class TFrameInRazp : public DocumentListFrame {
    Q_OBJECT
public:
    explicit TFrameInRazp(const ModuleContext& context, QWidget* parent = nullptr);
};

} // namespace velmora::backoffice::documents
