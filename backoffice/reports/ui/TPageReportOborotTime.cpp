#include "backoffice/reports/ui/TPageReportOborotTime.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/reports/core/TurnoverReports.h"
#include "backoffice/reports/ui/ChartPrinting.h"
#include "backoffice/reports/ui/TDlgFilterReportCount.h"
#include "backoffice/reports/ui/TurnoverChart.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::backoffice::reports {

namespace {

common::Date dateOf(const QDate& d) {
    return common::Date{d.year(), d.month(), d.day()};
}

QDateEdit* dateEdit(const char* name) {
    auto* edit = new QDateEdit(QDate::currentDate());
    edit->setObjectName(name);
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
    m_from = dateEdit("fromDate");
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(tr("До Дата")));
    m_to = dateEdit("toDate");
    bar->addWidget(m_to);
    bar->addStretch();

    m_dayChart = new TurnoverChart(tr("Оборот по дни"));
    m_dayChart->setObjectName("dayChart");
    m_hourChart = new TurnoverChart(tr("Оборот по часове"));
    m_hourChart->setObjectName("hourChart");
    m_grid = new components::DataGrid;
    m_grid->setObjectName("dayTable");
    m_grid->setTitle(tr("Брой продажби"));
    m_days =
        new components::QueryModel(m_context.tr, {{tr("Дата"), "FDATA"}, {tr("Сума"), "FSUMA", 2}}, this);
    connect(m_days, &components::QueryModel::readFailed, this,
            guard(prompter,
                  [this](const QString& message) { m_context.prompter.message(message.toStdString()); }));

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
}

TPageReportOborotTime::~TPageReportOborotTime() = default;

void TPageReportOborotTime::clear() {
    m_dayChart->clear();
    m_hourChart->clear();
    m_grid->setModel(nullptr);
    m_grid->setFooterTexts({});
}

void TPageReportOborotTime::search() {
    const common::Date first = dateOf(m_from->date()), last = dateOf(m_to->date());
    const QString format = QString::fromStdString(m_context.settings.dataFormat);
    // A failed search leaves no part of an earlier result on the tabs.
    clear();
    try {
        m_dayChart->setBars(dayBars(turnoverByDay(m_context.tr, first, last), format));
        const ReportQuery days = dayTurnoverQuery(first, last);
        m_days->setQuery(days.select, days.params);
        m_grid->setModel(m_days);
        m_grid->setFooterTexts(
            {QString(), QString::fromStdString(turnoverTotal(m_context.tr, first, last).toString(2))});
        m_grid->setSubtitle(periodLine(first, last, format));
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
        if (m_grid->model()) m_grid->printPreview();
        break;
    case HoursChart:
        previewChart(*m_hourChart, this);
        break;
    default:
        break;
    }
}

bool TPageReportOborotTime::exportTable() {
    if (m_tabs->currentIndex() == HoursChart || !m_grid->model()) return false;
    return m_grid->exportWithDialog("oborot_day");
}

void TPageReportOborotTime::showFilter() {
    m_filter->show();
    m_filter->raise();
}

} // namespace velmora::backoffice::reports
