#pragma once

#include <exception>
#include <string>

namespace velmora::db {

// What a program says when its database cannot be opened: which database, which settings file named it
// (its DataPath) and, for a file that is not there, how a new one is made. The engine's own reason
// follows for whoever looks after the installation.
struct OpenFailure {
    static std::string message(const std::string& database, const std::string& settingsFile,
                               const std::string& dataPath, const std::exception& reason);
};

} // namespace velmora::db
