#pragma once

// Module 18, "П О Р Ъ Ч К И": the table orders the register stored between two moments ("От Дата" and
// "От Час" to "До Дата" and "До Час"), or their items, with the sums in the footer. The back office only
// reviews them: a double click or F3 shows one order with its bill's number.
#include <QDialog>
#include <QWidget>

#include "backoffice/base/core/ModuleContext.h"

class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::backoffice::documents {

class TFrameROrder : public QWidget {
    Q_OBJECT
public:
    explicit TFrameROrder(const ModuleContext& context, QWidget* parent = nullptr);

    void search();
    void reset();
    // Shows the items (true) or the orders.
    void showItems(bool items);
    void openCurrent();

    components::DataGrid& grid() const { return *m_grid; }
    QDateEdit& fromDate() const { return *m_fromDate; }
    QDateEdit& toDate() const { return *m_toDate; }
    QTimeEdit& fromTime() const { return *m_fromTime; }
    QTimeEdit& toTime() const { return *m_toTime; }

private:
    ModuleContext m_context;
    bool m_items = false;
    QDateEdit *m_fromDate, *m_toDate;
    QTimeEdit *m_fromTime, *m_toTime;
    QPushButton *m_ordersToggle, *m_itemsToggle;
    components::DataGrid* m_grid;
    components::QueryModel *m_orders, *m_itemRows;
};

// "Поръчка": one table order, read-only: number, date, time, table, guest and bill, and its items.
class TDlgEditROrder : public QDialog {
    Q_OBJECT
public:
    TDlgEditROrder(const ModuleContext& context, int id, QWidget* parent = nullptr);
    components::DataGrid& grid() const { return *m_grid; }
    QString headerText() const;

private:
    ModuleContext m_context;
    components::DataGrid* m_grid;
    QString m_header;
};

} // namespace velmora::backoffice::documents
