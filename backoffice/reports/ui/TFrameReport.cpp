/*
 * Turns the list of report pages into tabs. reportPages holds each page's caption and factory, and
 * the frame constructor builds one page per entry, in order, parented to the tab widget.
 */
#include "backoffice/reports/ui/TFrameReport.h"

#include "backoffice/reports/ui/TPageReportOborotTime.h"
#include "backoffice/reports/ui/TPageReportOborotUsers.h"

namespace velmora::backoffice::reports {

const std::vector<ReportPage>& reportPages() {
    // A function-local static, built once on the first call. The captions are translated at that
    // moment and kept afterwards.
    static const std::vector<ReportPage> pages = {
        {QObject::tr("Оборот"),
         [](const ModuleContext& c, QWidget* parent) { return new TPageReportOborotTime(c, parent); }},
        {QObject::tr("Оборот по оператори"),
         [](const ModuleContext& c, QWidget* parent) { return new TPageReportOborotUsers(c, parent); }},
    };
    return pages;
}

TFrameReport::TFrameReport(const ModuleContext& context, QWidget* parent) : QTabWidget(parent) {
    setObjectName("reports");
    for (const ReportPage& page : reportPages())
        addTab(page.create(context, this), page.caption);
    // Opens on the first entry of reportPages.
    setCurrentIndex(0);
}

} // namespace velmora::backoffice::reports
