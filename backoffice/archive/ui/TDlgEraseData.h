#pragma once

// "Erase": chosen groups of tables emptied in the connected database.
#include <QDialog>

#include <vector>

#include "backoffice/base/core/Prompter.h"
#include "db/Transaction.h"

class QCheckBox;

namespace velmora::backoffice {

// One check box per group of tables, "Erase" and "Cancel". "Erase" asks first, naming the groups, then
// empties them all or none ("Грешка при изтриване") and stays open.
class TDlgEraseData : public QDialog {
    Q_OBJECT
public:
    TDlgEraseData(db::Transaction& trans, Prompter& prompter, QWidget* parent = nullptr);

    void erase();
    const std::vector<QCheckBox*>& boxes() const { return m_boxes; }

private:
    db::Transaction& m_tr;
    Prompter& m_prompter;
    std::vector<QCheckBox*> m_boxes;
};

} // namespace velmora::backoffice
