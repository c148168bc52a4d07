#pragma once

// The bill list's filter dialogs: "Търсене бон" for the bills and "Търсене бон по стоки" for their lines.
#include <QDialog>

#include <functional>
#include <optional>

#include "backoffice/base/core/Prompter.h"
#include "backoffice/documents/core/BillList.h"
#include "db/Transaction.h"

class QComboBox;
class QLineEdit;

namespace velmora::backoffice::documents {

// A modeless filter dialog. "Намери" keeps the filled fields as a BillFilter, hides the dialog and emits
// searched(); "Отказ" only hides it.
class BillFilterDialog : public QDialog {
    Q_OBJECT
public:
    BillFilterDialog(db::Transaction& tr, Prompter& prompter, bool lines,
                     std::function<std::optional<int>()> chooseStock, QWidget* parent = nullptr);

    const BillFilter& filter() const { return m_kept; }
    void clear();
    void find();
    void chooseStock();

signals:
    void searched();

private:
    BillFilter read() const;

    db::Transaction& m_tr;
    bool m_lines;
    std::function<std::optional<int>()> m_chooseStock;
    QLineEdit *m_ecrNum, *m_bon, *m_clear;
    QComboBox *m_user, *m_fiscal;
    QComboBox *m_group = nullptr, *m_subgroup = nullptr, *m_voided = nullptr;
    QLineEdit *m_plu = nullptr, *m_stockName = nullptr;
    BillFilter m_kept;
};

} // namespace velmora::backoffice::documents
