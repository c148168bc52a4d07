/*
 * Shows one bar series. setBars rebuilds the series and both axes from the ChartBar values each
 * time. The read-back methods look up the first bar set of the first series, and the first
 * horizontal axis, so they reflect whatever setBars built last. clear is setBars with no bars.
 */
#include "backoffice/reports/ui/TurnoverChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

namespace velmora::backoffice::reports {

namespace {

// Returns null when there is no series, the first series is not a QBarSeries, or it holds no set;
// the read-back methods then return empty values.
QBarSet* barSet(QChart& chart) {
    const auto series = chart.series();
    if (series.isEmpty()) return nullptr;
    auto* bars = qobject_cast<QBarSeries*>(series.front());
    return bars && bars->count() > 0 ? bars->barSets().front() : nullptr;
}

} // namespace

TurnoverChart::TurnoverChart(const QString& title, QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    // The chart starts with the axes of an empty chart, the y axis running from 0 to 1.
    clear();
}

void TurnoverChart::setBars(const std::vector<ChartBar>& bars) {
    QChart* c = chart();
    // removeAllSeries deletes the series. The axes are detached and deleted one by one, so
    // repeated searches do not pile up axes.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis), delete axis;

    // One set of bars in red; a blue bar is a "selected" bar of the set, which Qt Charts paints in the
    // set's selected colour: one series keeps the bars evenly spaced and the labels under their bars.
    auto* set = new QBarSet(QString());
    set->setColor(red());
    set->setBorderColor(red().darker(130));
    set->setSelectedColor(blue());
    set->setLabelColor(Qt::black);
    QStringList labels;
    double highest = 0;
    for (const ChartBar& bar : bars) {
        set->append(bar.value);
        labels << bar.label;
        highest = std::max(highest, bar.value);
    }
    // Bars are selected only after all values are appended, so each index already exists in the
    // set.
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i].colour == BarColour::Blue) set->selectBar(static_cast<int>(i));

    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat("@value");
    // A high precision makes each label show the value as given, not rounded to Qt's default of 6
    // digits.
    series->setLabelsPrecision(15);
    series->setBarWidth(0.8);
    c->addSeries(series);

    auto* x = new QBarCategoryAxis;
    x->append(labels);
    // With more than 12 labels, such as a month of days, the labels are turned vertical so they do
    // not overlap.
    if (bars.size() > 12) x->setLabelsAngle(-90);
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Room above the highest bar for the value written over it.
    y->setRange(0, highest > 0 ? highest * 1.15 : 1);
    y->setLabelFormat("%.2f");
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

int TurnoverChart::barCount() const {
    QBarSet* set = barSet(*chart());
    return set ? set->count() : 0;
}

QString TurnoverChart::label(int bar) const {
    const auto axes = chart()->axes(Qt::Horizontal);
    const auto* x = axes.isEmpty() ? nullptr : qobject_cast<const QBarCategoryAxis*>(axes.front());
    // Returns an empty string when there is no category axis. Bar indices follow the order of
    // setBars' input.
    return x ? x->at(bar) : QString();
}

double TurnoverChart::value(int bar) const {
    QBarSet* set = barSet(*chart());
    return set ? set->at(bar) : 0;
}

QColor TurnoverChart::colour(int bar) const {
    QBarSet* set = barSet(*chart());
    if (!set) return {};
    // Blue bars are the selected ones, so the selection decides which colour is returned.
    return set->isBarSelected(bar) ? set->selectedColor() : set->color();
}

} // namespace velmora::backoffice::reports
