#pragma once

// A bar chart of the turnover: one bar per row, red or blue as the report says, the value written on
// each bar and the labels under them.
#include <QChartView>
#include <QString>

#include <vector>

#include "backoffice/reports/core/TurnoverReports.h"

namespace velmora::backoffice::reports {

class TurnoverChart : public QChartView {
    Q_OBJECT
public:
    explicit TurnoverChart(const QString& title, QWidget* parent = nullptr);

    // Replaces the bars (none: an empty chart).
    void setBars(const std::vector<ChartBar>& bars);
    void clear() { setBars({}); }

    // What the chart shows, read back from its series: for the page's tests and its printouts.
    int barCount() const;
    QString label(int bar) const;
    double value(int bar) const;
    QColor colour(int bar) const;

    static QColor red() { return Qt::red; }
    static QColor blue() { return Qt::blue; }
};

} // namespace velmora::backoffice::reports
