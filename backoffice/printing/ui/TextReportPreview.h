#pragma once

#include "backoffice/printing/core/TextReport.h"

class QPrinter;
class QString;
class QWidget;

namespace velmora::backoffice::printing {

// Lays the printout's lines on the pages of any Qt printer in a fixed-width font, as the text printer
// would print them: columns stay aligned; the font shrinks (down to a readable size) until the widest
// line fits the page, and a page that is full goes on to the next one. False when the printer could not
// be painted on (a PDF file that cannot be written).
bool paintTextReport(QPrinter& printer, const RenderedReport& report);

// The print preview of the printout (modal), from which the user may print it on any printer of the desktop.
void previewTextReport(QWidget* parent, const RenderedReport& report);

// Writes the printout as a PDF file; false when the file could not be written.
bool saveTextReportPdf(const QString& path, const RenderedReport& report);

} // namespace velmora::backoffice::printing
