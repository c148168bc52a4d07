#pragma once

// A firm as the archive dialogs list it.
#include <string>

#include "db/ConnectionSettings.h"

namespace velmora::backoffice {

// A firm of the "Фирма" lists: its name, its database and its archive folder.
struct ArchiveFirm {
    std::string name;
    db::ConnectionSettings database;
    std::string archiveFolder;
};

} // namespace velmora::backoffice
