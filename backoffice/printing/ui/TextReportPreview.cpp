/*
 * Paints a rendered report onto any QPrinter in a fixed-pitch font; the preview and the PDF writer
 * only set up a printer and call that one routine. paintTextReport sets 10 mm margins and starts
 * the font at LargestPoints. It shrinks the font in half-point steps until a row of 'M's as long
 * as the widest line fits the page width, or SmallestPoints is reached. It then draws the lines
 * top down, starting a new page when the next line would pass the bottom.
 */
#include "backoffice/printing/ui/TextReportPreview.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrintPreviewDialog>

#include <algorithm>

namespace velmora::backoffice::printing {

namespace {

constexpr qreal LargestPoints = 10;
constexpr qreal SmallestPoints = 6;

QFont fixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(LargestPoints);
    return font;
}

} // namespace

bool paintTextReport(QPrinter& printer, const RenderedReport& report) {
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(QString::fromStdString(report.title));
    QPainter painter;
    if (!painter.begin(&printer)) return false;

    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF area(0, 0, page.width(), page.height());
    // Starts at 1 so an empty report still measures one character; the QString length counts a
    // Cyrillic letter once, not as its two UTF-8 bytes.
    qsizetype widest = 1;
    for (const std::string& line : report.lines)
        widest = std::max(widest, QString::fromStdString(line).size());

    QFont font = fixedFont();
    painter.setFont(font);
    // In a fixed-pitch font every character is as wide as 'M'. Starting at 10 points, the loop
    // tries 9.5, 9 and so on, and stops at 6 even if the line is still too wide.
    while (font.pointSizeF() > SmallestPoints &&
           QFontMetricsF(font, &printer).horizontalAdvance(QString(widest, QChar('M'))) > area.width()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal step = metrics.lineSpacing();

    qreal y = 0;
    for (const std::string& line : report.lines) {
        // The check comes before drawing, so a line that would cross the bottom goes whole to the
        // next page.
        if (y + step > area.height()) {
            printer.newPage();
            y = 0;
        }
        // The baseline lies one ascent below y, so y is the top of the line.
        painter.drawText(QPointF(0, y + metrics.ascent()), QString::fromStdString(line));
        y += step;
    }
    return painter.end();
}

void previewTextReport(QWidget* parent, const RenderedReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QString::fromStdString(report.title));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) { paintTextReport(*target, report); });
    preview.exec();
}

bool saveTextReportPdf(const QString& path, const RenderedReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A file left empty counts as not written.
    return paintTextReport(printer, report) && QFileInfo(path).size() > 0;
}

} // namespace velmora::backoffice::printing
