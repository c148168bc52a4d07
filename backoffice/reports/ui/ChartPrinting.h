#pragma once

// The charts printed as they are on the screen: scaled to the page, kept in proportion.
class QChartView;
class QPrinter;
class QString;
class QWidget;

namespace velmora::backoffice::reports {

// Paints the chart on the printer's page; false when the printer could not be painted on.
bool printChart(QChartView& chart, QPrinter& printer);
// The print preview of the chart (modal), from which it goes to any printer of the desktop.
void previewChart(QChartView& chart, QWidget* parent);
// Writes the chart as a PDF file; false when the file could not be written.
bool saveChartPdf(QChartView& chart, const QString& path);

} // namespace velmora::backoffice::reports
