#pragma once

// TDlgDost: the delivery dialog ("Доставки"), the document editor configured with the delivery kinds.
#include "backoffice/documents/ui/DocumentEditor.h"

namespace velmora::backoffice::documents {

class TDlgDost : public DocumentEditor {
    Q_OBJECT
public:
    TDlgDost(const ModuleContext& ctx, QWidget* parent = nullptr);

    // Opens the delivery: a new one (nullopt) or the stored one (number, kind); the modal result, Accepted
    // when it closed after a save.
    int Edit(std::optional<std::pair<std::int64_t, int>> existing);

protected:
    // "Печат" prints the delivery through the invoice template dostrazp.prt.
    void print() override;
};

// The printout of a delivery through dostrazp.prt: the common variables, the vendor and the lines.
// Nothing when it printed, otherwise why not in words.
std::optional<std::string> printDelivery(const ModuleContext& ctx, DocumentStore& store,
                                         const Document& document, const std::string& docName);

} // namespace velmora::backoffice::documents
