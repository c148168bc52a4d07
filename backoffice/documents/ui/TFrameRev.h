#pragma once

// Module 7, "Р Е В И З И Я": the list of stock counts and of their lines.
#include "backoffice/documents/ui/DocumentListFrame.h"

namespace velmora::backoffice::documents {

// The counts' list module: the toggles "Ревизия" and "Стоки", the filters, the count dialog.
DocumentListFamily countListFamily(const ModuleContext& context);

class TFrameRev : public DocumentListFrame {
    Q_OBJECT
public:
    explicit TFrameRev(const ModuleContext& context, QWidget* parent = nullptr);
};

} // namespace velmora::backoffice::documents
