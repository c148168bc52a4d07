#include "db/Services.h"

#include <chrono>
#include <thread>

#include "db/FirebirdClient.h"

namespace velmora::db {

using namespace detail;

namespace {

Ref<Firebird::IService> attachServiceManager(Status& st, const ConnectionSettings& s) {
    Ref<Firebird::IXpbBuilder> spb(util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
    spb->insertString(&st, isc_spb_user_name, s.user.c_str());
    spb->insertString(&st, isc_spb_password, s.password.c_str());
    const std::string name = DatabaseLocation::parse(s.database).serviceManager();
    return Ref<Firebird::IService>(master()->getDispatcher()->attachServiceManager(
        &st, name.c_str(), spb->getBufferLength(&st), spb->getBuffer(&st)));
}

// Reads the running service's verbose output line by line until it ends; false when `stop` asked
// to end first. Each query waits at most a second for a line, so a request to stop is seen within
// a second even while the engine works without a word (building a large index).
bool pumpLines(Status& st, Firebird::IService* svc, const Services::LineCallback& onLine,
               const Services::StopRequest& stop) {
    const unsigned char waitOneSecond[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
    const unsigned char items[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        if (stop && stop())
            return false;
        svc->query(&st, sizeof waitOneSecond, waitOneSecond, sizeof items, items,
                   static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        if (*p != isc_info_svc_line)
            return true;
        ++p;
        const unsigned len = static_cast<unsigned>(p[0] | (p[1] << 8));
        p += 2;
        if (len == 0 && *p == isc_info_svc_timeout)
            continue; // no line within the second
        if (len == 0)
            return true; // no more output: the service has finished
        if (onLine)
            onLine(std::string(reinterpret_cast<const char*>(p), len));
    }
}

// The service reports its last line a moment before its worker thread ends. Detaching (and a
// program's exit) while that thread still runs crashes the embedded engine, so wait it out.
void waitUntilStopped(Status& st, Firebird::IService* svc) {
    const unsigned char items[] = {isc_info_svc_running};
    unsigned char buffer[16];
    for (int i = 0; i < 1000; ++i) {
        svc->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
        if (buffer[0] != isc_info_svc_running || isc_vax_integer(reinterpret_cast<const char*>(buffer + 1), 4) == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string pathOnEngine(const ConnectionSettings& s) { return DatabaseLocation::parse(s.database).path; }

// Runs one service action: the request is filled in by `fill`, the verbose lines go to onLine.
template <class Fill>
void runAction(const ConnectionSettings& settings, const Services::LineCallback& onLine,
               const Services::StopRequest& stop, Fill fill) {
    call([&] {
        Status st;
        auto svc = attachServiceManager(st, settings);
        Ref<Firebird::IXpbBuilder> spb(util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
        fill(st, spb.get());
        spb->insertTag(&st, isc_spb_verbose);
        svc->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
        if (!pumpLines(st, svc.get(), onLine, stop)) {
            // Shutting the engine down ends the service and waits for its thread, so nothing of it
            // runs on when the program leaves. The service's handle dies with the engine.
            svc.forget();
            master()->getDispatcher()->shutdown(&st, 5000, fb_shutrsn_app_stopped);
            throw Error("The work was stopped before it finished");
        }
        waitUntilStopped(st, svc.get());
        svc->detach(&st);
        svc.forget();
    });
}

} // namespace

void Services::backup(const std::string& backupFile, const LineCallback& onLine,
                      const StopRequest& stop) const {
    runAction(m_settings, onLine, stop, [&](Status& st, Firebird::IXpbBuilder* spb) {
        spb->insertTag(&st, isc_action_svc_backup);
        spb->insertString(&st, isc_spb_dbname, pathOnEngine(m_settings).c_str());
        spb->insertString(&st, isc_spb_bkp_file, backupFile.c_str());
    });
}

void Services::restore(const std::string& backupFile, bool replace, const LineCallback& onLine,
                       const StopRequest& stop) const {
    runAction(m_settings, onLine, stop, [&](Status& st, Firebird::IXpbBuilder* spb) {
        spb->insertTag(&st, isc_action_svc_restore);
        spb->insertString(&st, isc_spb_bkp_file, backupFile.c_str());
        spb->insertString(&st, isc_spb_dbname, pathOnEngine(m_settings).c_str());
        spb->insertInt(&st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    });
}

} // namespace velmora::db
