#pragma once

// Module 4, "П Р О Д А Ж Б И": the list of sales invoices and of their lines.
#include "backoffice/documents/ui/DocumentListFrame.h"

namespace velmora::backoffice::documents {

// The sales list module: the toggles "Клиенти" and "Стоки", the filters "Филтър  продажби" and "Филтър
// продажби по стоки", and the invoice editor `edit` (none: the rows open nothing).
DocumentListFamily saleListFamily(const ModuleContext& context, DocumentListFamily::Editor edit = {});

class TFrameSell : public DocumentListFrame {
    Q_OBJECT
public:
    explicit TFrameSell(const ModuleContext& context, DocumentListFamily::Editor edit = {},
                        QWidget* parent = nullptr);
};

} // namespace velmora::backoffice::documents
