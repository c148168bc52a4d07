#include "devices/TMatrixPrn.h"

#include "common/Text.h"
#include "devices/CyrillicCharset.h"
#include "devices/vmCustomFiscalPrinter.h"

#include <cups/cups.h>

#include <memory>
#include <optional>
#include <sys/socket.h>

namespace velmora::devices {

namespace {

// Print-mode codes of the ticket printers.
constexpr std::string_view CondensedOn = "\x0F";
constexpr std::string_view CondensedOff = "\x12";
constexpr std::string_view DoubleWidthOn = "\x0E";
constexpr std::string_view DoubleWidthOff = "\x14";
constexpr std::string_view BoldOn = "\x1B\x45";
constexpr std::string_view BoldOff = "\x1B\x46";
constexpr std::string_view SelectDownloadedSet = "\x1B\x49\x04";

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppResponse = std::unique_ptr<ipp_t, IppDelete>;

// Called by the CUPS library when SpoolerTimeout passed without an answer: stop waiting.
int giveUp(http_t*, void*) {
    return 0;
}

// The print server the CUPS client library is set to, as whoever set it up knows it.
std::string serverName() {
    const std::string host = cupsServer();
    return host.starts_with('/') ? host : host + ":" + std::to_string(ippPort());
}

// A connection of our own rather than the library's default one, which waits without limit for a
// server that accepted the connection but does not answer.
Connection connectToServer() {
    const auto timeout = SpoolerTimeout.count();
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 static_cast<int>(timeout), nullptr));
    if (http) httpSetTimeout(http.get(), static_cast<double>(timeout) / 1000.0, giveUp, nullptr);
    return http;
}

// "опашката за печат GEN" followed by what went wrong.
std::string queueReason(const std::string& queue, std::string_view what) {
    return "опашката за печат " + queue + std::string(what);
}

std::string noServerReason(const std::string& queue) {
    return queueReason(queue, ": няма връзка със сървъра за печат (" + serverName() + ")");
}

// Why the queue cannot take a job now; nothing when it can.
std::optional<std::string> whyQueueRefuses(http_t* http, const std::string& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    const IppResponse response(cupsDoRequest(http, request, "/"));
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return queueReason(queue, " не съществува");
    if (!response) return noServerReason(queue);
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return queueReason(queue, ": сървърът за печат отказа (" + std::string(cupsLastErrorString()) + ")");
    if (ippGetInteger(ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM), 0) ==
        IPP_PSTATE_STOPPED)
        return queueReason(queue, " е спряна");
    if (!ippGetBoolean(ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0))
        return queueReason(queue, " не приема задачи");
    return std::nullopt;
}

// Sends the one document of a created job; nothing when the server took it whole, otherwise why not.
std::optional<std::string> sendDocument(http_t* http, const std::string& queue, int jobId,
                                        std::string_view title, std::string_view bytes) {
    const std::string name(title);
    bool sent = cupsStartDocument(http, queue.c_str(), jobId, name.c_str(), CUPS_FORMAT_RAW, 1) ==
                HTTP_STATUS_CONTINUE;
    if (sent) sent = cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    // Finishing also reads the server's answer after a failed write, which names the fault.
    const ipp_status_t status = cupsFinishDocument(http, queue.c_str());
    if (sent && status <= IPP_STATUS_OK_EVENTS_COMPLETE) return std::nullopt;
    return queueReason(queue, ": задачата не е приета (" + std::string(cupsLastErrorString()) + ")");
}

} // namespace

std::vector<std::string> installedPrinters() {
    std::vector<std::string> names;
    const Connection http = connectToServer();
    if (!http) return names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) names.emplace_back(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

SpoolResult spoolRaw(const std::string& queue, std::string_view title, std::string_view bytes) {
    SpoolResult result;
    if (bytes.empty()) { // the server would create the job and then refuse its empty document
        result.reason = queueReason(queue, ": задачата е празна");
        return result;
    }
    const Connection http = connectToServer();
    if (!http) {
        result.reason = noServerReason(queue);
        return result;
    }
    if (auto why = whyQueueRefuses(http.get(), queue)) {
        result.reason = std::move(*why);
        return result;
    }
    const std::string name(title);
    const int jobId = cupsCreateJob(http.get(), queue.c_str(), name.c_str(), 0, nullptr);
    if (jobId == 0) {
        result.reason =
            queueReason(queue, ": задачата не е създадена (" + std::string(cupsLastErrorString()) + ")");
        return result;
    }
    if (auto why = sendDocument(http.get(), queue, jobId, title, bytes)) {
        // The connection may be in the middle of a broken request: cancel on a fresh one.
        if (const Connection again = connectToServer()) cupsCancelJob2(again.get(), queue.c_str(), jobId, 0);
        result.reason = std::move(*why);
        return result;
    }
    result.accepted = true;
    result.jobId = jobId;
    return result;
}

TMatrixPrn::TMatrixPrn(std::string printerName)
    : m_printerName(printerName.empty() ? DefaultPrinter : std::move(printerName)) {}

void TMatrixPrn::setMode(bool& mode, bool on, std::string_view onCode, std::string_view offCode) {
    if (mode == on) return;
    mode = on;
    m_bytes += on ? onCode : offCode;
}

void TMatrixPrn::SetCondensed(bool on) {
    setMode(m_condensed, on, CondensedOn, CondensedOff);
}

void TMatrixPrn::SetBold(bool on) {
    setMode(m_bold, on, BoldOn, BoldOff);
}

void TMatrixPrn::SetDoubleWidth(bool on) {
    setMode(m_doubleWidth, on, DoubleWidthOn, DoubleWidthOff);
}

bool TMatrixPrn::PrintLine(std::string_view utf8) {
    const bool whole = common::utf8Length(utf8) <= MaxLineLength;
    m_bytes += common::utf8ToPrinter(whole ? std::string(utf8) : common::utf8Left(utf8, MaxLineLength));
    m_bytes += "\r\n";
    return whole;
}

int TMatrixPrn::WriteRaw(std::string_view bytes) {
    m_bytes += bytes;
    return static_cast<int>(bytes.size());
}

void TMatrixPrn::DownloadCyrillic() {
    m_bytes += CondensedOff;
    m_bytes += cyrillicCharDefinitions();
    m_bytes += SelectDownloadedSet;
    m_condensed = false;
}

void TMatrixPrn::LoadCyrillic() {
    DownloadCyrillic();
    m_bytes += CondensedOn;
    m_condensed = true;
}

std::string TMatrixPrn::Centre(std::string_view utf8, int width) {
    return centredLine(utf8, width);
}

SpoolResult TMatrixPrn::Print(std::string_view title) const {
    return spoolRaw(m_printerName, title, m_bytes);
}

} // namespace velmora::devices
