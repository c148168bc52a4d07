#pragma once

#include <functional>
#include <string>

#include "db/ConnectionSettings.h"

namespace velmora::db {

// Backup and restore through the engine's service manager: the embedded engine's for a local
// database, the server's for "host:/path" (then the backup file is a path on the server).
// Each verbose line the engine reports is handed to the callback as it arrives.
class Services {
public:
    using LineCallback = std::function<void(const std::string& line)>;
    // Asked at least once a second while the engine works; true stops the work. Firebird 3 cannot
    // cancel a single service, so stopping shuts the client library down in this process: the engine
    // ends the service (and removes the backup file it was writing), every connection of the process
    // is closed, and the call throws. Only for a program that ends right after.
    using StopRequest = std::function<bool()>;

    explicit Services(ConnectionSettings settings) : m_settings(std::move(settings)) {}

    void backup(const std::string& backupFile, const LineCallback& onLine = {},
                const StopRequest& stop = {}) const;
    // Restores into the settings' database; replace = overwrite an existing file. For a local
    // database the backup file is read here and the end of it ends the restore with an error (the
    // engine never asks for a next volume); for a server it is a path on the server, and a restore
    // the engine ends early without an error is one (the database it began is dropped).
    void restore(const std::string& backupFile, bool replace, const LineCallback& onLine = {},
                 const StopRequest& stop = {}) const;

    // The engine's validation of the settings' database (pages, records, indexes, blobs); each
    // problem it finds is one of the lines handed to onLine.
    void validate(const LineCallback& onLine = {}, const StopRequest& stop = {}) const;

private:
    ConnectionSettings m_settings;
};

} // namespace velmora::db
