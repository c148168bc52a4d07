#pragma once

// TDlgDostInv: the delivery-invoice dialog ("Фактури"), the document editor whose lines come from an
// interchange file ("Импорт") and whose type is a tax or a simplified invoice.
#include "backoffice/documents/ui/DocumentEditor.h"

class QPushButton;

namespace velmora::backoffice::documents {

class TDlgDostInv : public DocumentEditor {
    Q_OBJECT
public:
    TDlgDostInv(const ModuleContext& ctx, QWidget* parent = nullptr);

    int Edit(std::optional<std::pair<std::int64_t, int>> existing);

    // "Импорт": the interchange file chosen through the Prompter becomes pending lines of the invoice.
    void importLines();

protected:
    void print() override;
    // With Delivery/SavePrint the saved invoice is printed.
    void saved() override;

private:
    void enableImport();

    QPushButton* m_import;
};

} // namespace velmora::backoffice::documents
