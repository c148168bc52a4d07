/*
 * Shows the turnover of a period. The date bar drives search(), which reads the day and hour
 * turnover and fills the day chart, the day table with its footer sum, and the hour chart. print
 * and exportTable act on the tab currently shown, identified by comparing its index with the Tab
 * enum. The filter dialog belongs to the page and is only shown by showFilter.
 */
#include "backoffice/reports/ui/TPageReportOborotTime.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/reports/core/ReportTable.h"
#include "backoffice/reports/core/TurnoverReports.h"
#include "backoffice/reports/ui/ChartPrinting.h"
#include "backoffice/reports/ui/TDlgFilterReportCount.h"
#include "backoffice/reports/ui/TurnoverChart.h"
#include "components/DataGrid.h"

namespace velmora::backoffice::reports {

namespace {

// Copies the QDate's year, month and day into the common date type, with no checking here.
common::Date dateOf(const QDate& d) {
    return common::Date{d.year(), d.month(), d.day()};
}

QDateEdit* dateEdit(const char* name, const std::string& format) {
    // Both ends start on today's date, so the first search covers one day.
    auto* edit = new QDateEdit(QDate::currentDate());
    edit->setObjectName(name);
    edit->setDisplayFormat(QString::fromStdString(format));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TPageReportOborotTime::TPageReportOborotTime(const ModuleContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    Prompter& prompter = m_context.prompter;
    auto* bar = new QHBoxLayout;
    addPageButtons(*bar, *this, prompter,
                   {{"filter", tr("Филтър"), [this] { showFilter(); }},
                    {"search", tr("Търси"), [this] { search(); }},
                    {"print", tr("Печат"), [this] { print(); }},
                    {"export", tr("E"), [this] { exportTable(); }}});
    bar->addWidget(new QLabel(tr("От Дата")));
    m_from = dateEdit("fromDate", m_context.settings.dataFormat);
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(tr("До Дата")));
    m_to = dateEdit("toDate", m_context.settings.dataFormat);
    bar->addWidget(m_to);
    bar->addStretch();

    m_dayChart = new TurnoverChart(tr("Оборот по дни"));
    m_dayChart->setObjectName("dayChart");
    m_hourChart = new TurnoverChart(tr("Оборот по часове"));
    m_hourChart->setObjectName("hourChart");
    m_grid = new components::DataGrid;
    m_grid->setObjectName("dayTable");
    m_grid->setTitle(tr("Брой продажби"));
    // The page owns the table model; the grid only shows it.
    m_days = new ReportTable({tr("Дата"), tr("Сума")}, this);
    m_grid->setModel(m_days);

    // The tabs must be added in the order DaysChart, DaysTable, HoursChart, because print and
    // exportTable compare currentIndex with those enum values.
    m_tabs = new QTabWidget;
    m_tabs->setObjectName("tabs");
    m_tabs->addTab(m_dayChart, tr("По дни"));
    m_tabs->addTab(m_grid, tr("По дни - таблица"));
    m_tabs->addTab(m_hourChart, tr("По часове"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_tabs, 1);

    m_filter = new TDlgFilterReportCount(m_context.tr, prompter, this);
    // The first search runs during construction, through guarded with the prompter.
    guarded(prompter, [this] { search(); });
}

TPageReportOborotTime::~TPageReportOborotTime() = default;

void TPageReportOborotTime::clear() {
    m_dayChart->clear();
    m_hourChart->clear();
    m_days->clear();
    m_grid->setFooterTexts({});
}

// The dates and format are read before clearing. Steps after the first may already have filled a
// tab when one throws, so the catch clears everything again and rethrows to the caller.
void TPageReportOborotTime::search() {
    const common::Date first = dateOf(m_from->date()), last = dateOf(m_to->date());
    const QString format = QString::fromStdString(m_context.settings.dataFormat);
    // A failed search leaves no part of an earlier result on the tabs.
    clear();
    try {
        const std::vector<DayTurnover> days = turnoverByDay(m_context.tr, first, last);
        m_dayChart->setBars(dayBars(days, format));
        m_days->setRows(dayRows(days, format));
        // The footer is empty under "Дата" and holds the sum of the rows read, with 2 decimals,
        // under "Сума".
        m_grid->setFooterTexts({QString(), QString::fromStdString(totalOf(days).toString(2))});
        m_grid->setSubtitle(periodLine(first, last, format));
        // The hour report is read last. If it throws, the catch also clears the day results
        // already shown.
        m_hourChart->setBars(hourBars(turnoverByHour(m_context.tr, first, last)));
    } catch (...) {
        clear();
        throw;
    }
}

void TPageReportOborotTime::print() {
    switch (m_tabs->currentIndex()) {
    case DaysChart:
        previewChart(*m_dayChart, this);
        break;
    case DaysTable:
        m_grid->printPreview();
        break;
    case HoursChart:
        previewChart(*m_hourChart, this);
        break;
    default:
        break;
    }
}

bool TPageReportOborotTime::exportTable() {
    // The hour tab has no table, so it returns false. From either day tab the day grid is
    // exported, passing "oborot_day".
    if (m_tabs->currentIndex() == HoursChart) return false;
    return m_grid->exportWithDialog("oborot_day");
}

void TPageReportOborotTime::showFilter() {
    m_filter->show();
    // raise brings the modeless dialog to the front when it is already open behind the window.
    m_filter->raise();
}

} // namespace velmora::backoffice::reports
