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

// Reads the running service's verbose output line by line until it ends.
void pumpLines(Status& st, Firebird::IService* svc, const Services::LineCallback& onLine) {
    const unsigned char items[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        svc->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        if (*p != isc_info_svc_line)
            return;
        ++p;
        const unsigned len = static_cast<unsigned>(p[0] | (p[1] << 8));
        p += 2;
        if (len == 0)
            return; // no more output: the service has finished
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
template <class Fill> void runAction(const ConnectionSettings& settings, const Services::LineCallback& onLine, Fill fill) {
    call([&] {
        Status st;
        auto svc = attachServiceManager(st, settings);
        Ref<Firebird::IXpbBuilder> spb(util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
        fill(st, spb.get());
        spb->insertTag(&st, isc_spb_verbose);
        svc->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
        pumpLines(st, svc.get(), onLine);
        waitUntilStopped(st, svc.get());
        svc->detach(&st);
        svc.forget();
    });
}

} // namespace

void Services::backup(const std::string& backupFile, const LineCallback& onLine) const {
    runAction(m_settings, onLine, [&](Status& st, Firebird::IXpbBuilder* spb) {
        spb->insertTag(&st, isc_action_svc_backup);
        spb->insertString(&st, isc_spb_dbname, pathOnEngine(m_settings).c_str());
        spb->insertString(&st, isc_spb_bkp_file, backupFile.c_str());
    });
}

void Services::restore(const std::string& backupFile, bool replace, const LineCallback& onLine) const {
    runAction(m_settings, onLine, [&](Status& st, Firebird::IXpbBuilder* spb) {
        spb->insertTag(&st, isc_action_svc_restore);
        spb->insertString(&st, isc_spb_bkp_file, backupFile.c_str());
        spb->insertString(&st, isc_spb_dbname, pathOnEngine(m_settings).c_str());
        spb->insertInt(&st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    });
}

} // namespace velmora::db
