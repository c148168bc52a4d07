#pragma once

// The bill chooser "Избор на бонове": the bills of cash users between two moments, the lines of the bill
// under the cursor, and the bills chosen for a sales invoice with their sum.
#include <QDialog>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/BillStore.h"

class QDateEdit;
class QLineEdit;
class QStandardItemModel;
class QTimeEdit;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::backoffice::documents {

// Searches whenever a date, a time, "Каса" or "Номер бон" changes. A double click on a bill chooses it
// (once; an annulled bill or one in an invoice already is refused in words), on a chosen bill gives it
// up. "Избор" accepts, "Отказ" rejects.
class TDlgChoiceBons : public QDialog {
    Q_OBJECT
public:
    TDlgChoiceBons(const ModuleContext& context, QWidget* parent = nullptr);

    const std::vector<ChosenBill>& chosen() const { return m_choice.bills(); }

    void search();
    // The bill of the row chosen / the chosen bill of the row given up.
    void chooseRow(int row);
    void giveUp(int row);
    void showLines(int row);

    components::DataGrid& bills() const { return *m_bills; }
    components::DataGrid& chosenGrid() const { return *m_chosen; }
    QLineEdit& ecrNum() const { return *m_ecrNum; }
    QLineEdit& bonNumber() const { return *m_bonNumber; }
    QDateEdit& fromDate() const { return *m_fromDate; }
    QDateEdit& toDate() const { return *m_toDate; }

private:
    ChosenBill billOfRow(int row) const;
    void showChosen();

    ModuleContext m_context;
    BillStore m_store;
    BillChoice m_choice;
    bool m_created = false;
    QDateEdit *m_fromDate, *m_toDate;
    QTimeEdit *m_fromTime, *m_toTime;
    QLineEdit *m_ecrNum, *m_bonNumber;
    components::DataGrid *m_bills, *m_lines, *m_chosen;
    components::QueryModel* m_billModel;
    QStandardItemModel *m_lineModel, *m_chosenModel;
};

} // namespace velmora::backoffice::documents
