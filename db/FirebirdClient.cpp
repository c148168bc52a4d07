/*
 * Connects the layer to the Firebird client library. It provides one master interface per process,
 * turns a status vector into Error, and supplies a status wrapper that owns its IStatus.
 */
#include "db/FirebirdClient.h"

#include <string>
#include <vector>

#include "db/Engine.h"

namespace velmora::db::detail {

Firebird::IMaster* master() {
    // The function-local static runs the lambda once, even across threads, so ensureRoot() sets
    // FIREBIRD before the library is first asked for its master interface.
    static Firebird::IMaster* m = [] {
        Engine::ensureRoot();
        return Firebird::fb_get_master_interface();
    }();
    return m;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Error toError(const Firebird::IStatus* status) {
    char text[2048];
    util()->formatStatus(text, sizeof text, const_cast<Firebird::IStatus*>(status));
    std::vector<std::intptr_t> codes;
    int systemError = 0;
    const intptr_t* v = status->getErrors();
    // The vector is a list of (argument kind, value) pairs; the codes follow isc_arg_gds, an
    // operating system's error number isc_arg_unix.
    for (const intptr_t* p = v; p && *p != isc_arg_end; p += 2) {
        if (p[0] == isc_arg_gds)
            codes.push_back(p[1]);
        else if (p[0] == isc_arg_unix && systemError == 0)
            systemError = static_cast<int>(p[1]);
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v)));
    std::string message(text);
    // Trailing newlines and spaces from formatStatus are trimmed, so the message ends on its last
    // word.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    Error error(message, std::move(codes), sqlCode);
    error.setSystemError(systemError);
    return error;
}

Status::Status() : Firebird::ThrowStatusWrapper(master()->getStatus()) {}

// Gives back the IStatus that the constructor took from the master interface.
Status::~Status() { dispose(); }

} // namespace velmora::db::detail
