#pragma once

// The list modules' filter dialog: the conditions of one document list or of its line list.
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "backoffice/base/core/Prompter.h"
#include "backoffice/documents/core/DeliveryList.h"
#include "db/Transaction.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace velmora::backoffice::documents {

// What differs between the filter dialogs of the lists.
struct FilterDialogConfig {
    QString caption;
    bool lines = false; // the line list's fields: group, subgroup, code, name and the stock chooser
    int kindFamily = 0; // the document kinds listed (0 deliveries, 1 sales)
    bool vendorDocNum = true;
};

// A modeless filter dialog. "Намери" keeps the filled fields as a DeliveryFilter, hides the dialog and
// emits searched(); "Отказ" only hides it. Numbers count only above 0, "Всички" adds nothing, texts
// compare by prefix.
class DocumentFilterDialog : public QDialog {
    Q_OBJECT
public:
    DocumentFilterDialog(db::Transaction& tr, Prompter& prompter, const FilterDialogConfig& config,
                         std::function<std::optional<int>()> chooseStock, QWidget* parent = nullptr);

    // What "Намери" kept last.
    const DeliveryFilter& filter() const { return m_kept; }
    // Every field back to its first state, nothing kept.
    void clear();
    void find();
    // "...": the stock chooser; the chosen item's code and name fill the fields.
    void chooseStock();

signals:
    void searched();

private:
    DeliveryFilter read() const;

    db::Transaction& m_tr;
    std::function<std::optional<int>()> m_chooseStock;
    QLineEdit *m_count, *m_docNum = nullptr, *m_vatNum, *m_vendorName;
    QComboBox *m_paid, *m_status, *m_user;
    QCheckBox* m_allKinds;
    QListWidget* m_kinds;
    QComboBox *m_group = nullptr, *m_subgroup = nullptr;
    QLineEdit *m_plu = nullptr, *m_stockName = nullptr;
    DeliveryFilter m_kept;
};

} // namespace velmora::backoffice::documents
