#pragma once

#include <string>

namespace velmora::common {
class IniFile;
}

namespace velmora::db {

// Where the database is and who connects. The user and password defaults live here and
// nowhere else; programs override them from the "Database" section of their INI file.
struct ConnectionSettings {
    std::string database; // "/path/file.fdb" (embedded), "host:/path" or "host/port:/path" (server)
    std::string user = "SYSDBA";
    std::string password = "tallowpin";

    // Keys "User" and "Password" of section "Database"; missing keys keep the defaults.
    static ConnectionSettings fromIni(const common::IniFile& ini, std::string database);
};

// A database name split into server and file. No host means the embedded engine.
struct DatabaseLocation {
    std::string host;
    std::string port;
    std::string path;

    static DatabaseLocation parse(const std::string& name);
    bool isRemote() const { return !host.empty(); }
    // The service manager's name on the same server: "service_mgr", "host:service_mgr", ...
    std::string serviceManager() const;
};

} // namespace velmora::db
