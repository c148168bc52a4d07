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

    explicit Services(ConnectionSettings settings) : m_settings(std::move(settings)) {}

    void backup(const std::string& backupFile, const LineCallback& onLine = {}) const;
    // Restores into the settings' database; replace = overwrite an existing file.
    void restore(const std::string& backupFile, bool replace, const LineCallback& onLine = {}) const;

private:
    ConnectionSettings m_settings;
};

} // namespace velmora::db
