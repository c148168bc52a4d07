#pragma once

// The goods list's further filters ("Търсене  стоки").
#include <QDialog>

#include "backoffice/stock/core/StockFilter.h"
#include "db/Transaction.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;

namespace velmora::backoffice {

// "Търсене  стоки": the stock list's further filters, shown modeless. "Търси" keeps them and asks the
// list to read again; "Отказ" only hides the dialog.
class TDlgFilterStoki : public QDialog {
    Q_OBJECT
public:
    TDlgFilterStoki(db::Transaction& tr, QWidget* parent = nullptr);

    // What "Търси" kept last.
    const StockDetailFilter& filter() const { return m_kept; }
    // Every list back to "...", every date unchecked, nothing kept.
    void clear();
    void search();

signals:
    void searched();

private:
    struct DateField {
        QCheckBox* set;
        QDateEdit* date;
    };
    DateField addDate(QFormLayout* form, const QString& caption);

    QComboBox *m_trademark, *m_description, *m_measure;
    DateField m_deliveredFrom, m_deliveredTo, m_soldFrom, m_soldTo;
    StockDetailFilter m_kept;
};

} // namespace velmora::backoffice
