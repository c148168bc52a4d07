#pragma once

// TPageReportOborotTime: the turnover of a period by day (chart and table) and by hour of the day (chart).
#include <QWidget>

#include "backoffice/base/core/ModuleContext.h"

class QDateEdit;
class QTabWidget;

namespace velmora::components {
class DataGrid;
} // namespace velmora::components

namespace velmora::backoffice::reports {

class ReportTable;
class TDlgFilterReportCount;
class TurnoverChart;

// "Филтър", "Търси", "Печат", "E" and the period "От Дата" - "До Дата" (today when the page opens, searched
// at once) over three tabs: "По дни" (the day chart, weekends blue), "По дни - таблица" (the days with the
// period's sum in the footer) and "По часове" (the hour chart). "Търси" fills the three, so that each tab
// shows the same period; an error shows the server's words and leaves the tabs empty. "Печат" prints the
// chart shown, or the table through the print preview; "E" exports the day table while a day tab is shown.
class TPageReportOborotTime : public QWidget {
    Q_OBJECT
public:
    enum Tab { DaysChart, DaysTable, HoursChart };

    explicit TPageReportOborotTime(const ModuleContext& context, QWidget* parent = nullptr);
    ~TPageReportOborotTime() override;

    void search();
    void print();
    // The export dialog for the day table; false when nothing was exported (cancelled, or the hour tab).
    bool exportTable();
    void showFilter();

    QTabWidget& tabs() const { return *m_tabs; }
    TurnoverChart& dayChart() const { return *m_dayChart; }
    TurnoverChart& hourChart() const { return *m_hourChart; }
    components::DataGrid& grid() const { return *m_grid; }
    TDlgFilterReportCount& filterDialog() const { return *m_filter; }

private:
    void clear();

    ModuleContext m_context;
    QDateEdit *m_from, *m_to;
    QTabWidget* m_tabs;
    TurnoverChart *m_dayChart, *m_hourChart;
    components::DataGrid* m_grid;
    ReportTable* m_days;
    TDlgFilterReportCount* m_filter;
};

} // namespace velmora::backoffice::reports
