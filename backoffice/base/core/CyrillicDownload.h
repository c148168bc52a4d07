#pragma once

#include <string>

namespace velmora::backoffice {

// Before a document is printed as text on a dot-matrix printer without Cyrillic letters (the setting
// NeedCyr): teaches the printer of the settings ("Print", "Printer": a queue of the print spooler) the
// letters, in a job of its own. A printer that cannot be reached (no such queue, stopped, the spooler
// not answering) is quietly left alone: the document then prints without the letters. True when the
// spooler took the job.
bool downloadCyrillic(const std::string& printer);

} // namespace velmora::backoffice
