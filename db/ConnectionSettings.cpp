#include "db/ConnectionSettings.h"

#include "common/IniFile.h"

namespace velmora::db {

ConnectionSettings ConnectionSettings::fromIni(const common::IniFile& ini, std::string database) {
    ConnectionSettings s;
    s.database = std::move(database);
    s.user = ini.getString("Database", "User", s.user);
    s.password = ini.getString("Database", "Password", s.password);
    return s;
}

DatabaseLocation DatabaseLocation::parse(const std::string& name) {
    DatabaseLocation loc;
    // "host:path" where the host part has no slash before the colon; a path such as
    // "/data/velmora.fdb" or "./x.fdb" is local. "host/port:path" names a port.
    const auto colon = name.find(':');
    if (colon == std::string::npos || colon == 0 || name[0] == '/' || name[0] == '.') {
        loc.path = name;
        return loc;
    }
    std::string server = name.substr(0, colon);
    loc.path = name.substr(colon + 1);
    if (const auto slash = server.find('/'); slash != std::string::npos) {
        loc.port = server.substr(slash + 1);
        server.resize(slash);
    }
    loc.host = server;
    return loc;
}

std::string DatabaseLocation::serviceManager() const {
    if (!isRemote())
        return "service_mgr";
    return host + (port.empty() ? "" : "/" + port) + ":service_mgr";
}

} // namespace velmora::db
