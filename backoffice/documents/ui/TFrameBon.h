#pragma once

// Module 5, "Б О Н О В Е": the register's bills and their lines between two moments, the bill viewer they
// open, print and export.
#include <QWidget>

#include <functional>
#include <optional>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/BillStore.h"

class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::backoffice::documents {

class BillFilterDialog;

// Makes a sales invoice of one bill's lines (the sales module hands it in); true when it was saved.
using InvoiceFromBill =
    std::function<bool(QWidget* parent, const BillKey& bill, const std::vector<BillLine>& lines)>;

// "От Дата", "От Час", "До Дата", "До Час", the toggles "Бонове" and "Стоки", "Филтър", "Търси", "Печат" and
// "E" over the visible list; F3 (or a double click) opens the current row's bill, F5 searches, F6 resets
// the dates and both filters and searches, F7 prints. Nothing is searched until asked.
class TFrameBon : public QWidget {
    Q_OBJECT
public:
    TFrameBon(const ModuleContext& context, InvoiceFromBill invoice = {}, QWidget* parent = nullptr);
    ~TFrameBon() override;

    void search();
    void reset();
    void openCurrent();
    void print();
    bool exportList();
    void showLines(bool lines);
    bool showsLines() const { return m_lines; }

    components::DataGrid& grid() const { return *m_grid; }
    BillFilterDialog& filterDialog(bool lines) const { return lines ? *m_lineFilter : *m_billFilter; }
    QDateEdit& fromDate() const { return *m_fromDate; }
    QDateEdit& toDate() const { return *m_toDate; }
    QTimeEdit& fromTime() const { return *m_fromTime; }
    QTimeEdit& toTime() const { return *m_toTime; }
    // The bill of the current row; none without one.
    std::optional<BillKey> currentBill() const;

private:
    components::QueryModel& model() const;
    void attachModel();

    ModuleContext m_context;
    InvoiceFromBill m_invoice;
    bool m_lines = false;
    QDateEdit *m_fromDate, *m_toDate;
    QTimeEdit *m_fromTime, *m_toTime;
    QPushButton *m_billsToggle, *m_linesToggle;
    components::DataGrid* m_grid;
    components::QueryModel *m_billModel, *m_lineModel;
    BillFilterDialog *m_billFilter, *m_lineFilter;
};

} // namespace velmora::backoffice::documents
