#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "db/ConnectionSettings.h"
#include "db/Error.h"
#include "db/Services.h"

namespace velmora::db {

// A backup that did not pass a check; the message says which, in one line.
struct BadBackup : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The rows of every table a backup holds, by table name.
using RowCounts = std::map<std::string, std::int64_t>;

// The tables whose data a backup writes (the catalogue's own, views and external files left out).
int countTables(const ConnectionSettings& settings);
RowCounts countRows(const ConnectionSettings& settings);
std::int64_t totalOf(const RowCounts& rows);

// The engine's reason in one line: the first message of its status, and the operating system's
// reason when it gave one ("I/O error during "write" ...: File too large").
std::string engineReason(const Error& e);

// The name beside `target` that a backup or restore is written under until it is complete.
std::string partialName(const std::string& target);
void removeQuietly(const std::string& file);

// How a backup is checked by restoring it: the user and password of the temporary database (its
// `database` is ignored: the file goes to `folder`), a stop request, and where the steps and the
// engine's validation lines are told.
struct BackupCheck {
    ConnectionSettings account;
    std::string folder; // the system's temporary folder when empty
    Services::StopRequest stop;
    std::function<void(const std::string& step)> onStep;
    Services::LineCallback onValidationLine;
};

// Restores a local backup into a temporary database (removed in every case), runs the engine's
// validation on it and counts the rows of its tables. Throws BadBackup with the reason; a stop is
// not the backup's fault and comes out as the engine's error.
RowCounts checkByRestoring(const std::string& backupFile, const BackupCheck& check);

// The backup restores, validates and holds the rows `source` holds, table by table.
void verifyAgainst(const ConnectionSettings& source, const std::string& backupFile, const BackupCheck& check);

// A backup of a local database written beside its final name with its checksum: an existing file of
// that name is replaced only by commit(), once the new one is whole (and verified, when the caller
// verified it). What was not committed is removed when the object goes.
class BackupWriter {
public:
    BackupWriter(ConnectionSettings source, std::string file);
    ~BackupWriter();
    BackupWriter(const BackupWriter&) = delete;
    BackupWriter& operator=(const BackupWriter&) = delete;

    // The engine's backup into the file beside the final name, then its checksum.
    void write(const Services::LineCallback& onLine = {}, const Services::StopRequest& stop = {});
    void verify(const BackupCheck& check) const;
    // The new backup and its checksum take their names; `replace`: a file already there goes.
    void commit(bool replace);

    const std::string& written() const { return m_written; }

private:
    ConnectionSettings m_source;
    std::string m_file, m_written, m_checksum, m_checksumWritten;
    bool m_done = false;
};

// Restores a local backup into `target.database` through a file beside it that takes the name only
// once the restore succeeded; `replace`: an existing database there is replaced then (after
// `beforeReplace`, which may still refuse by throwing). The backup must match its checksum unless
// `checkSum` is false.
void restoreBeside(const ConnectionSettings& target, const std::string& backupFile, bool replace,
                   bool checkSum, const Services::LineCallback& onLine = {},
                   const Services::StopRequest& stop = {}, const std::function<void()>& beforeReplace = {});

} // namespace velmora::db
