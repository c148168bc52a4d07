#pragma once

#include <functional>
#include <string>

#include "common/DateTime.h"
#include "db/ConnectionSettings.h"

namespace velmora::backoffice {

// A firm's database as a whole: today's archive and the recovery from an archive, through the engine's
// services. Both work on connections of their own; the program's connection is the caller's to close
// before a recovery.
class Archiving {
public:
    using LineCallback = std::function<void(const std::string& line)>;
    // How far the archive is: tables written out of tables (the engine tells it per table).
    using ProgressCallback = std::function<void(int done, int total)>;

    // The archive of a day in the archive folder: s<yyyymmdd>.bak.
    static std::string archiveFile(const std::string& archiveFolder, const common::Date& day);

    // Writes the archive of `database` to `file` with its checksum beside it and verifies it by
    // restoring it into a temporary database in `temporaryFolder` (the system's when empty) and
    // comparing its rows with the database's. An archive already there (an earlier one of the same
    // day) is replaced only once the new one passed; otherwise it stays as it was and the reason is
    // thrown. Every line of the engine's output goes to onLine as it comes.
    static void archive(const db::ConnectionSettings& database, const std::string& file,
                        const LineCallback& onLine, const ProgressCallback& onProgress = {},
                        const std::string& temporaryFolder = {});

    // Connections to the database other than the caller's: registers, other back offices, tools.
    static int otherAttachments(const db::ConnectionSettings& database);

    // Restores `archive` over `database`: refused while another program is attached (the message
    // names how many), restored into a new file beside the database that replaces it only once the
    // restore succeeded; an archive that does not match its checksum is refused before anything.
    static void recover(const db::ConnectionSettings& database, const std::string& archive,
                        const LineCallback& onLine);

    // "Базата данни се използва от N програми ..." for n other connections.
    static std::string inUseMessage(int n);
};

} // namespace velmora::backoffice
