#pragma once

// The bill viewer "Бон": one register bill with its lines, printed, made into a sales invoice ("Фактура")
// or, where allowed, annulled.
#include <QDialog>

#include <optional>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/BillStore.h"
#include "backoffice/documents/ui/TFrameBon.h"

class QLabel;
class QPushButton;
class QStandardItemModel;

namespace velmora::components {
class DataGrid;
}

namespace velmora::backoffice::documents {

class TDlgEditBon : public QDialog {
    Q_OBJECT
public:
    TDlgEditBon(const ModuleContext& context, const BillKey& key, InvoiceFromBill invoice = {},
                QWidget* parent = nullptr);

    const std::optional<Bill>& bill() const { return m_bill; }
    components::DataGrid& grid() const { return *m_grid; }

    void annul();
    void print();
    void makeInvoice();

private:
    void read();

    ModuleContext m_context;
    BillKey m_key;
    InvoiceFromBill m_invoice;
    BillStore m_store;
    std::optional<Bill> m_bill;
    QLabel *m_bon, *m_date, *m_time, *m_ecrNum, *m_entered, *m_total;
    components::DataGrid* m_grid;
    QStandardItemModel* m_lines;
    QPushButton *m_annul, *m_save, *m_print, *m_invoiceButton;
};

} // namespace velmora::backoffice::documents
