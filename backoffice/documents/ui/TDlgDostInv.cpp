/*
 * Extends DocumentEditor for delivery invoices: an "Импорт" button loads lines from an interchange
 * file, printing goes through printDelivery under the invoice type's name, and a save can print
 * straight away. Edit loads the document, then sets the button's enabled state from the document's
 * actions before the dialog runs.
 */
#include "backoffice/documents/ui/TDlgDostInv.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/documents/core/Interchange.h"
#include "backoffice/documents/ui/LinesModel.h"
#include "backoffice/documents/ui/TDlgDost.h"

namespace velmora::backoffice::documents {

namespace {

// The invoice types: the index is what the kind column holds; a tax invoice carries VAT.
std::vector<EditorKind> invoiceTypes() {
    // The kind column holds 0 for a tax invoice, which carries VAT, and 1 for a simplified
    // invoice, which does not.
    return {{"Данъчна фактура", 0, true}, {"Опростена фактура", 1, false}};
}

} // namespace

TDlgDostInv::TDlgDostInv(const ModuleContext& ctx, QWidget* parent)
    : DocumentEditor(ctx, deliveryInvoices(), "Фактури", invoiceTypes(), parent) {
    m_import = new QPushButton("Импорт");
    m_import->setObjectName("import");
    m_import->setAutoDefault(false);
    // Inserted at position 1 of the editor's button row; autoDefault is off, so Enter does not
    // trigger an import.
    buttonRow().insertWidget(1, m_import);
    connect(m_import, &QPushButton::clicked, this, guard(ctx.prompter, [this] { importLines(); }));
}

int TDlgDostInv::Edit(std::optional<std::pair<std::int64_t, int>> existing) {
    if (!load(existing)) return Rejected;
    enableImport();
    return exec();
}

void TDlgDostInv::enableImport() {
    m_import->setEnabled(document().actions().importLines);
}

void TDlgDostInv::importLines() {
    // The action is checked again here because importLines is public and can be called without the
    // button.
    if (!document().actions().importLines) return;
    const auto path =
        context().prompter.chooseFile("Експорт в...", "Export file (*.exp)", QDir::homePath().toStdString());
    if (!path) return;
    try {
        store().importFile(document(), *path);
    } catch (const InterchangeError& e) {
        context().prompter.message(e.what());
        return;
    }
    refresh();
}

void TDlgDostInv::print() {
    // Any kind other than 0 prints as a simplified invoice.
    const std::string name = document().header().kind == 0 ? "Данъчна фактура" : "Опростена фактура";
    if (const auto failed = printDelivery(context(), store(), document(), name))
        context().prompter.message(*failed);
}

void TDlgDostInv::saved() {
    if (context().settings.savePrint) print();
}

} // namespace velmora::backoffice::documents
