#pragma once

// TPageReportOborotUsers: the turnover of a period by operator, with the number of bills and their sum.
#include <QWidget>

#include "backoffice/base/core/ModuleContext.h"

class QDateEdit;
class QTimeEdit;

namespace velmora::components {
class DataGrid;
} // namespace velmora::components

namespace velmora::backoffice::reports {

class ReportTable;

// "Оборот по сервитьори": "Търси", "Печат", "E" and the period from "От Дата" at "От Час" to "До Дата" at
// "До Час" (today, from 00:00:00 to 23:59:59 when the page opens, searched at once) over the grid "No",
// "Наименование", "Брой", "Сума" with the sum in the footer. An error shows the server's words and leaves the
// grid empty.
class TPageReportOborotUsers : public QWidget {
    Q_OBJECT
public:
    explicit TPageReportOborotUsers(const ModuleContext& context, QWidget* parent = nullptr);
    ~TPageReportOborotUsers() override;

    void search();
    void print();
    // The export dialog; false when nothing was exported.
    bool exportTable();

    components::DataGrid& grid() const { return *m_grid; }

private:
    ModuleContext m_context;
    QDateEdit *m_fromDate, *m_toDate;
    QTimeEdit *m_fromTime, *m_toTime;
    components::DataGrid* m_grid;
    ReportTable* m_operators;
};

} // namespace velmora::backoffice::reports
