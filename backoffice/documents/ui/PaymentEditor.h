#pragma once

// The payment dialogs "Плащане - доставчик" (TDlgPayVendor) and "Плащане - клиент" (TDlgPayClient): the
// contractor, "Получател", "Бележки", the documents settled with what each is paid now ("Плащане", the
// only column typed), "Платено", and "Запис", "Анулиране", "Печат", "Отказ".
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/PaymentBook.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora::backoffice::documents {

class PaymentEditor : public QDialog {
    Q_OBJECT
public:
    // A new payment to the contractor (`id` none) or the stored payment `id`.
    PaymentEditor(const ModuleContext& context, PaymentSide side, int contractor, std::optional<int> id,
                  QWidget* parent = nullptr);

    // The chooser of unpaid documents; the dialog's own by default (tests hand in their answer).
    using Chooser = std::function<std::optional<UnpaidDocument>(QWidget* parent, PaymentSide side,
                                                                std::vector<UnpaidDocument> documents)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    const PaymentDocument& payment() const { return *m_payment; }
    QTableWidget& rows() const { return *m_rows; }

    // Insert or Space in the grid: a document of the contractor's unpaid ones becomes a row.
    void chooseDocument();
    // Delete in the grid: asks, then the current row goes.
    void deleteRow();
    void save();
    void annul();
    void print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void typed(int row, int column);

    const ModuleContext& m_context;
    PaymentBook m_book;
    std::optional<PaymentDocument> m_payment;
    Chooser m_chooser;
    bool m_showing = false;
    QPushButton* m_contractor;
    QLineEdit *m_name, *m_note;
    QLabel *m_number, *m_date, *m_paid;
    QTableWidget* m_rows;
    QPushButton *m_save, *m_annul, *m_print;
};

} // namespace velmora::backoffice::documents
