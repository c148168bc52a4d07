/*
 * Draws a chart view onto a printer page, for the print preview and for PDF files. printChart does
 * the painting. previewChart and saveChartPdf each set up a high-resolution printer and hand it to
 * printChart; the preview does so on every paint request of its dialog.
 */
#include "backoffice/reports/ui/ChartPrinting.h"

#include <QChartView>
#include <QPainter>
#include <QPrinter>
#include <QPrintPreviewDialog>

namespace velmora::backoffice::reports {

bool printChart(QChartView& chart, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    QSize size = chart.size();
    // Fits the chart's screen size inside the page without distorting it. For example, an 800x400
    // chart on a 4000x2800 page becomes 4000x2000, placed at the page's top-left corner.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    // The window in chart coordinates maps onto that scaled viewport, so the chart paints at its
    // screen geometry, stretched evenly in both directions.
    painter.setWindow(chart.rect());
    chart.render(&painter);
    return painter.end();
}

void previewChart(QChartView& chart, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(chart.chart()->title());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&chart](QPrinter* p) { printChart(chart, *p); });
    preview.exec();
}

bool saveChartPdf(QChartView& chart, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return printChart(chart, printer);
}

} // namespace velmora::backoffice::reports
