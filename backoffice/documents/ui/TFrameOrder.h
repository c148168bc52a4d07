#pragma once

// Module 13, "О Р Д Е Р И": the cash vouchers of a period, income in blue and expense in red; F3 views the
// current one, F4 writes a new one, F5 searches, F6 sets both dates to today and "Тип" to "Всички".
#include <QWidget>

#include "backoffice/base/core/ModuleContext.h"

class QComboBox;
class QDateEdit;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::backoffice::documents {

class TFrameOrder : public QWidget {
    Q_OBJECT
public:
    explicit TFrameOrder(const ModuleContext& context, QWidget* parent = nullptr);

    void search();
    void reset();
    void openCurrent();
    void addNew();

    components::DataGrid& grid() const { return *m_grid; }
    QComboBox& typeBox() const { return *m_type; }
    QDateEdit& fromDate() const { return *m_from; }
    QDateEdit& toDate() const { return *m_to; }

private:
    ModuleContext m_context;
    QDateEdit *m_from, *m_to;
    QComboBox* m_type;
    components::DataGrid* m_grid;
    components::QueryModel* m_model;
};

} // namespace velmora::backoffice::documents
