#pragma once

// "ОРДЕР": one cash voucher, income or expense. A new one is written once with "Запис"; a saved one is only
// viewed. Enter moves through the fields in the order they are filled.
#include <QDialog>

#include <optional>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/OrderList.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace velmora::backoffice::documents {

class TDlgOrder : public QDialog {
    Q_OBJECT
public:
    explicit TDlgOrder(const ModuleContext& context, QWidget* parent = nullptr);

    // A saved voucher shown read-only ("Запис" disabled), or a new one (nothing given).
    int Edit(const std::optional<CashOrder>& existing);
    void btnSaveClick();
    // The number the last "Запис" drew.
    int savedNumber() const { return m_saved; }

    QComboBox& typeBox() const { return *m_type; }
    QLineEdit& sumField() const { return *m_sum; }
    QLineEdit& contractorField() const { return *m_contractor; }
    QLineEdit& reasonField() const { return *m_reason; }
    QPushButton& saveButton() const { return *m_save; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModuleContext m_context;
    QDateEdit* m_date;
    QComboBox *m_currency, *m_type;
    QLineEdit *m_sum, *m_contractor, *m_civil, *m_card, *m_reason;
    QPushButton *m_save, *m_cancel;
    int m_saved = 0;
};

} // namespace velmora::backoffice::documents
