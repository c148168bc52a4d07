#pragma once

// TDlgFilterReportCount: the sales-count filter of the turnover page, shown modeless.
#include <QDialog>

#include "backoffice/base/core/Prompter.h"
#include "backoffice/reports/core/SalesCountFilter.h"
#include "db/Transaction.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velmora::backoffice::reports {

// "Филтър брой продажби": group, subgroup (refilled when the group changes), trademark, description and
// measure ("..." = any), code and name beginnings, hand sales and "without zero values". "Търси" keeps
// what is filled in and hides the dialog; "Отказ" only hides it.
class TDlgFilterReportCount : public QDialog {
    Q_OBJECT
public:
    TDlgFilterReportCount(db::Transaction& transaction, Prompter& prompter, QWidget* parent = nullptr);

    // What "Търси" kept last.
    const SalesCountFilter& filter() const { return m_kept; }
    void search();

private:
    SalesCountFilter read() const;

    db::Transaction& m_tr;
    QComboBox *m_group, *m_subgroup, *m_trademark, *m_description, *m_measure;
    QLineEdit *m_plu, *m_name;
    QCheckBox *m_handSales, *m_withoutZero;
    SalesCountFilter m_kept;
};

} // namespace velmora::backoffice::reports
