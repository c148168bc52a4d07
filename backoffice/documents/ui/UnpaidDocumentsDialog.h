#pragma once

// The chooser of a contractor's documents still to pay ("Избор доставки" for a vendor, "Избор продажби"
// for a client): "Номер", "Тип", "Дата", "Контрагент", "Сума", "Платено".
#include <QDialog>

#include <optional>
#include <vector>

#include "backoffice/documents/core/PaymentBook.h"

class QTableWidget;

namespace velmora::backoffice::documents {

class UnpaidDocumentsDialog : public QDialog {
    Q_OBJECT
public:
    UnpaidDocumentsDialog(PaymentSide side, std::vector<UnpaidDocument> documents, QWidget* parent = nullptr);

    QTableWidget& table() const { return *m_table; }
    // The document of the current row once "Избор" (or a double click) accepted it.
    std::optional<UnpaidDocument> chosen() const;

private:
    std::vector<UnpaidDocument> m_documents;
    QTableWidget* m_table;
};

} // namespace velmora::backoffice::documents
