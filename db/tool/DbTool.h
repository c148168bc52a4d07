#pragma once

namespace velmora::db {

// Exit codes of velmora-db.
enum DbToolExit {
    ExitOk = 0,
    ExitUsage = 1,   // wrong command line
    ExitFailed = 2,  // the database or the engine refused the work; the message says why
    ExitExists = 3,  // create/restore: the target file is already there; backup: FILE is, without --force
    ExitBehind = 4,  // status: the schema has scripts not yet applied
    // restore, verify: the backup does not match its checksum (or has none), or does not restore,
    // validate and count; backup --verify: the new backup did not pass and FILE was left as it was
    ExitBadBackup = 5,
    // Stopped by SIGINT, SIGTERM or SIGHUP: 128 + the signal's number (Interruption::exitCode).
};

int runDbTool(int argc, char** argv);

} // namespace velmora::db
