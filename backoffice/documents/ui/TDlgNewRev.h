#pragma once

// "Нова ревизия": the selection of the goods a new stock count takes, and its name.
#include <QDialog>

#include <functional>
#include <optional>

#include "backoffice/documents/core/StockCount.h"
#include "db/Transaction.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velmora::backoffice::documents {

class TDlgNewRev : public QDialog {
    Q_OBJECT
public:
    TDlgNewRev(db::Transaction& tr, std::function<std::optional<int>()> chooseStock,
               QWidget* parent = nullptr);

    // "Намери" ends with 1 when a name is typed, otherwise with 2 as "Отказ" does.
    void find();
    CountSelection selection() const;

    QLineEdit& nameField() const { return *m_name; }
    QLineEdit& codeField() const { return *m_code; }
    QLineEdit& stockField() const { return *m_stock; }
    QCheckBox& stockBox() const { return *m_stockBox; }
    QComboBox& groupBox() const { return *m_group; }
    QComboBox& subgroupBox() const { return *m_subgroup; }

private:
    void chooseStock();

    db::Transaction& m_tr;
    std::function<std::optional<int>()> m_chooseStock;
    QCheckBox* m_stockBox;
    QLineEdit *m_stock, *m_code, *m_name;
    QComboBox *m_group, *m_subgroup, *m_trademark, *m_descript, *m_measure;
};

} // namespace velmora::backoffice::documents
