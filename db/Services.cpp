#include "db/Services.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "db/Database.h"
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

// Where the engine reads a backup from when it asks for it ("stdin" as the backup file): fills
// the buffer with at most `size` bytes and returns how many it gave, 0 at the end of the file.
using InputSource = std::function<unsigned(unsigned char* buffer, unsigned size)>;

// Reads the running service's verbose output line by line until it ends; false when `stop` asked
// to end first. Each query waits at most a second for a line, so a request to stop is seen within
// a second even while the engine works without a word (building a large index). With `input`, the
// bytes the engine asks for are sent with the next query; an empty answer tells it the input ended.
bool pumpLines(Status& st, Firebird::IService* svc, const Services::LineCallback& onLine,
               const Services::StopRequest& stop, const InputSource& input = {}) {
    const unsigned char waitOneSecond[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
    std::vector<unsigned char> items{isc_info_svc_line};
    if (input)
        items.push_back(isc_info_svc_stdin);
    std::vector<unsigned char> buffer(16384);
    std::vector<unsigned char> send(waitOneSecond, waitOneSecond + sizeof waitOneSecond);
    unsigned requested = 0; // bytes the engine asked for in its last answer
    for (;;) {
        if (stop && stop())
            return false;
        send.resize(sizeof waitOneSecond);
        if (requested > 0) {
            // At most what one item's two-byte length can carry.
            const unsigned size = std::min(requested, 65535u - static_cast<unsigned>(send.size()) - 4);
            send.push_back(isc_info_svc_line);
            send.resize(send.size() + 2 + size);
            const unsigned given = input(send.data() + sizeof waitOneSecond + 3, size);
            send.resize(sizeof waitOneSecond + 3 + given);
            send[sizeof waitOneSecond + 1] = static_cast<unsigned char>(given & 0xff);
            send[sizeof waitOneSecond + 2] = static_cast<unsigned char>(given >> 8);
            send.push_back(isc_info_end);
        }
        svc->query(&st, static_cast<unsigned>(send.size()), send.data(), static_cast<unsigned>(items.size()),
                   items.data(), static_cast<unsigned>(buffer.size()), buffer.data());
        bool readAgain = false; // no line within the second, or an answer cut short
        std::size_t lineLength = 0;
        requested = 0;
        const unsigned char* const end = buffer.data() + buffer.size();
        for (const unsigned char* p = buffer.data(); p < end && *p != isc_info_end;) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_line) {
                lineLength = static_cast<unsigned>(p[0] | (p[1] << 8));
                if (lineLength > 0 && onLine)
                    onLine(std::string(reinterpret_cast<const char*>(p + 2), lineLength));
                p += 2 + lineLength;
            } else if (item == isc_info_svc_stdin) {
                requested = static_cast<unsigned>(isc_vax_integer(reinterpret_cast<const char*>(p), 4));
                p += 4;
            } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                readAgain = true;
            } else {
                readAgain = true; // isc_info_truncated: the rest comes with the next query
                break;
            }
        }
        if (lineLength == 0 && !readAgain && requested == 0)
            return true; // no more output and nothing asked for: the service has finished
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

// Runs one service action: the request is filled in by `fill`, the lines it reports go to onLine.
template <class Fill>
void runAction(const ConnectionSettings& settings, const Services::LineCallback& onLine,
               const Services::StopRequest& stop, Fill fill, const InputSource& input = {}) {
    call([&] {
        Status st;
        auto svc = attachServiceManager(st, settings);
        Ref<Firebird::IXpbBuilder> spb(util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
        fill(st, spb.get());
        svc->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
        if (!pumpLines(st, svc.get(), onLine, stop, input)) {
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
        spb->insertTag(&st, isc_spb_verbose);
    });
}

void Services::restore(const std::string& backupFile, bool replace, const LineCallback& onLine,
                       const StopRequest& stop) const {
    // A local restore reads the file itself and hands the engine its bytes. Read by the embedded
    // engine, a file that ends early makes it ask on this process's terminal for the next volume
    // and then report success; fed this way, the end of the file is an error of the restore.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, std::fclose);
    InputSource input;
    if (!DatabaseLocation::parse(m_settings.database).isRemote()) {
        file.reset(std::fopen(backupFile.c_str(), "rb"));
        if (!file)
            throw Error("Cannot open " + backupFile + ": " + std::strerror(errno));
        input = [&file, &backupFile](unsigned char* buffer, unsigned size) {
            const std::size_t n = std::fread(buffer, 1, size, file.get());
            if (n == 0 && std::ferror(file.get()))
                throw Error("Cannot read " + backupFile + ": " + std::strerror(errno));
            return static_cast<unsigned>(n);
        };
    }
    // A server's engine reads the file itself; one that ends early makes it ask its own input for
    // the next volume, find none, and stop without an error. Only its last line tells success apart.
    bool finished = false;
    const LineCallback watch = [&](const std::string& line) {
        if (line.find("finishing, closing, and going home") != std::string::npos)
            finished = true;
        if (onLine)
            onLine(line);
    };
    runAction(
        m_settings, watch, stop,
        [&](Status& st, Firebird::IXpbBuilder* spb) {
            spb->insertTag(&st, isc_action_svc_restore);
            spb->insertString(&st, isc_spb_bkp_file, input ? "stdin" : backupFile.c_str());
            spb->insertString(&st, isc_spb_dbname, pathOnEngine(m_settings).c_str());
            spb->insertInt(&st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
            spb->insertTag(&st, isc_spb_verbose);
        },
        input);
    if (finished)
        return;
    std::string outcome = "the database it began was removed";
    try {
        Database::attach(m_settings).drop();
    } catch (const Error&) {
        outcome = "remove the database it began, " + m_settings.database;
    }
    throw Error("The restore stopped before its end, the backup is incomplete; " + outcome);
}

void Services::validate(const LineCallback& onLine, const StopRequest& stop) const {
    runAction(m_settings, onLine, stop, [&](Status& st, Firebird::IXpbBuilder* spb) {
        spb->insertTag(&st, isc_action_svc_validate);
        spb->insertString(&st, isc_spb_dbname, pathOnEngine(m_settings).c_str());
    });
}

} // namespace velmora::db
