#pragma once

#include <string>

namespace velmora::db {

// A backup file carries no checksum of its own, so backup keeps its SHA-256 beside it, in
// FILE.sha256, in the form sha256sum prints ("HEX  NAME"), so that a person can check it with
// `sha256sum -c FILE.sha256` in the backup's folder. restore and verify check it before anything else.
namespace BackupChecksum {

// The file beside `backup` that holds its checksum.
std::string fileFor(const std::string& backup);
// The SHA-256 of the file's content, in lower-case hex.
std::string of(const std::string& file);
// Writes `into` for a backup of the given content (`backup`) that will be known as `backupName`.
void write(const std::string& into, const std::string& backup, const std::string& backupName);

// Why the backup cannot be trusted, in one line: its checksum file is missing or unreadable, or
// does not match it. Empty when it matches.
std::string problemWith(const std::string& backup);

} // namespace BackupChecksum

} // namespace velmora::db
