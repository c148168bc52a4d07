#pragma once

// The payments' list module of one side: "От Дата", "До Дата", the contractor's tax number and name, and
// "Търси", "Нов", "Печат", "E" over the payments. F3 (or a double click) opens the current payment, F4
// asks for the contractor and opens a new one, F5 searches.
#include <QWidget>

#include <optional>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/PaymentBook.h"

class QDateEdit;
class QLineEdit;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::backoffice::documents {

class PaymentListFrame : public QWidget {
    Q_OBJECT
public:
    PaymentListFrame(const ModuleContext& context, PaymentSide side, QWidget* parent = nullptr);

    void search();
    void openCurrent();
    void addNew();
    void print();
    bool exportList();

    components::DataGrid& grid() const { return *m_grid; }
    QDateEdit& fromDate() const { return *m_from; }
    QDateEdit& toDate() const { return *m_to; }
    QLineEdit& vatNum() const { return *m_vatNum; }
    QLineEdit& name() const { return *m_name; }
    std::optional<int> currentPayment() const;

private:
    void open(int contractor, std::optional<int> id);

    ModuleContext m_context;
    PaymentSide m_side;
    QDateEdit *m_from, *m_to;
    QLineEdit *m_vatNum, *m_name;
    components::DataGrid* m_grid;
    components::QueryModel* m_model;
};

} // namespace velmora::backoffice::documents
