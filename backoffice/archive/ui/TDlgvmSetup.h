#pragma once

// "System setup": the service dialog of the database.
#include <QDialog>

#include "backoffice/base/core/Prompter.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

// "Erase database" opens the erase dialog; "Отказ" closes.
class TDlgvmSetup : public QDialog {
    Q_OBJECT
public:
    TDlgvmSetup(db::Transaction& trans, Prompter& prompter, QWidget* parent = nullptr);

private:
    db::Transaction& m_tr;
    Prompter& m_prompter;
};

} // namespace velmora::backoffice
