/*
 * Shows the turnover by operator. The dates and times in the bar form a Period through
 * operatorPeriod, and search reads the operators' rows for it and fills the single grid with a
 * footer sum and a subtitle. The times bound the query, but only the dates reach the subtitle.
 * print and exportTable both act on that grid.
 */
#include "backoffice/reports/ui/TPageReportOborotUsers.h"

#include <QDateEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/reports/core/ReportTable.h"
#include "backoffice/reports/core/TurnoverReports.h"
#include "components/DataGrid.h"

namespace velmora::backoffice::reports {

namespace {

common::Date dateOf(const QDate& d) {
    return common::Date{d.year(), d.month(), d.day()};
}

// Whole seconds from the time edit; the fourth field is set to 0.
common::Time timeOf(const QTime& t) {
    return common::Time{t.hour(), t.minute(), t.second(), 0};
}

QDateEdit* dateEdit(const char* name, const std::string& format) {
    auto* edit = new QDateEdit(QDate::currentDate());
    edit->setObjectName(name);
    edit->setDisplayFormat(QString::fromStdString(format));
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit* timeEdit(const char* name, const QTime& time) {
    auto* edit = new QTimeEdit(time);
    edit->setObjectName(name);
    // Shows seconds, so the default end 23:59:59 is visible as the day's last second.
    edit->setDisplayFormat("HH:mm:ss");
    return edit;
}

} // namespace

TPageReportOborotUsers::TPageReportOborotUsers(const ModuleContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    Prompter& prompter = m_context.prompter;
    auto* caption = new QLabel(tr("Оборот по сервитьори"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    auto* bar = new QHBoxLayout;
    addPageButtons(*bar, *this, prompter,
                   {{"search", tr("Търси"), [this] { search(); }},
                    {"print", tr("Печат"), [this] { print(); }},
                    {"export", tr("E"), [this] { exportTable(); }}});
    bar->addWidget(new QLabel(tr("От Дата")));
    m_fromDate = dateEdit("fromDate", m_context.settings.dataFormat);
    bar->addWidget(m_fromDate);
    bar->addWidget(new QLabel(tr("До Дата")));
    m_toDate = dateEdit("toDate", m_context.settings.dataFormat);
    bar->addWidget(m_toDate);
    bar->addWidget(new QLabel(tr("От Час")));
    m_fromTime = timeEdit("fromTime", QTime(0, 0, 0));
    bar->addWidget(m_fromTime);
    bar->addWidget(new QLabel(tr("До Час")));
    // To the day's last second: the page opens on the whole of today.
    m_toTime = timeEdit("toTime", QTime(23, 59, 59));
    bar->addWidget(m_toTime);
    bar->addStretch();

    m_grid = new components::DataGrid;
    m_grid->setObjectName("operators");
    m_grid->setTitle(tr("Оборот по касиери"));
    // The page owns the model; the footer sum goes under the fourth column, "Сума".
    m_operators = new ReportTable({tr("No"), tr("Наименование"), tr("Брой"), tr("Сума")}, this);
    m_grid->setModel(m_operators);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    // The first search runs during construction, over today from 00:00:00 to 23:59:59.
    guarded(prompter, [this] { search(); });
}

TPageReportOborotUsers::~TPageReportOborotUsers() = default;

// There is no catch here. The rows and footer are cleared before the query, so if
// turnoverByOperator throws they stay empty and the exception reaches the caller.
void TPageReportOborotUsers::search() {
    const Period period = operatorPeriod(dateOf(m_fromDate->date()), timeOf(m_fromTime->time()),
                                         dateOf(m_toDate->date()), timeOf(m_toTime->time()));
    // A failed search leaves no earlier rows under the new period.
    m_operators->clear();
    m_grid->setFooterTexts({});
    const std::vector<OperatorTurnover> operators = turnoverByOperator(m_context.tr, period);
    // The rows and the footer come from the same vector, so the sum always matches the rows shown.
    m_operators->setRows(operatorRows(operators));
    m_grid->setFooterTexts(
        {QString(), QString(), QString(), QString::fromStdString(totalOf(operators).toString(2))});
    const QString format = QString::fromStdString(m_context.settings.dataFormat);
    // The subtitle takes only the start and end dates of the period, whatever the times.
    m_grid->setSubtitle(periodLine(period.start.date, period.end.date, format));
}

void TPageReportOborotUsers::print() {
    m_grid->printPreview();
}

bool TPageReportOborotUsers::exportTable() {
    // Passes "oborot_serv" to the grid's export dialog.
    return m_grid->exportWithDialog("oborot_serv");
}

} // namespace velmora::backoffice::reports
