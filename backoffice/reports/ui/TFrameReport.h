#pragma once

// TFrameReport: the reports module, one tab per report page.
#include <QString>
#include <QTabWidget>

#include <functional>
#include <vector>

#include "backoffice/base/core/ModuleContext.h"

namespace velmora::backoffice::reports {

// A page of the module: its tab's caption and how it is built.
struct ReportPage {
    QString caption;
    std::function<QWidget*(const ModuleContext& context, QWidget* parent)> create;
};

// The module's pages in the order of their tabs: "Оборот", then "Оборот по оператори". A new report adds
// its line here.
const std::vector<ReportPage>& reportPages();

// The tabs of the pages; it opens on the first.
class TFrameReport : public QTabWidget {
    Q_OBJECT
public:
    explicit TFrameReport(const ModuleContext& context, QWidget* parent = nullptr);
};

} // namespace velmora::backoffice::reports
