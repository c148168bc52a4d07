/*
 * Loads the Cyrillic letters into the printer in a print job of its own; true when accepted.
 */
#include "backoffice/base/core/CyrillicDownload.h"

#include "devices/TMatrixPrn.h"

namespace velmora::backoffice {

bool downloadCyrillic(const std::string& printer) {
    devices::TMatrixPrn job(printer);
    job.DownloadCyrillic();
    return job.Print("Кирилица").accepted;
}

} // namespace velmora::backoffice
