/*
 * Writes and restores a firm's whole database through the engine's backup services, and only for a
 * database on this machine. archive checks the target folder and writes the backup, counting
 * per-table lines for progress. It then verifies the backup by a restore into a temporary folder
 * and only then commits it over any file of the same name. recover refuses while other connections
 * are attached, and passes the same check to the restore so it can run it again. It asks for a
 * checksum only when a checksum file lies beside the archive.
 */
#include "backoffice/archive/core/Archiving.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "db/Backup.h"
#include "db/BackupChecksum.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

namespace {

namespace fs = std::filesystem;

// Throws when the engine parses the path as being on a server, so neither operation touches a file
// or opens a connection in that case.
void requireLocal(const db::ConnectionSettings& database) {
    if (db::DatabaseLocation::parse(database.database).isRemote())
        throw std::runtime_error("Базата данни е на сървър (" + database.database +
                                 "): архивира се и се възстановява на сървъра с velmora-db.");
}

} // namespace

std::string Archiving::archiveFile(const std::string& archiveFolder, const common::Date& day) {
    char name[32];
    // Zero-padded fields make the names of one folder sort by day as plain text for four-digit
    // years, which the restore dialog's reversed name listing relies on.
    std::snprintf(name, sizeof name, "s%04d%02d%02d.bak", day.year, day.month, day.day);
    std::string folder = archiveFolder;
    // A slash is added only when missing; an empty folder leaves the bare file name, relative to
    // the working directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

void Archiving::archive(const db::ConnectionSettings& database, const std::string& file,
                        const LineCallback& onLine, const ProgressCallback& onProgress,
                        const std::string& temporaryFolder) {
    requireLocal(database);
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty() && !fs::is_directory(folder))
        throw std::runtime_error("Папката за архиви " + folder.string() + " не съществува.");
    // Tables are counted only when someone listens to progress; otherwise total stays 0 and
    // onProgress is never called.
    const int tables = onProgress ? db::countTables(database) : 0;
    int written = 0;
    const auto tell = [&](const std::string& line) {
        if (onLine) onLine(line);
    };
    db::BackupWriter writer(database, file);
    writer.write([&](const std::string& line) {
        tell(line);
        // Each engine line naming a table's data counts as one more table done: the third such
        // line reports 3 of total.
        if (onProgress && line.find("writing data for table ") != std::string::npos)
            onProgress(++written, tables);
    });
    db::BackupCheck check;
    check.account = database;
    check.folder = temporaryFolder;
    check.onStep = tell;
    // A failed verification throws here, so the commit below is not reached.
    writer.verify(check);
    // Only now may an earlier archive of the same day go.
    writer.commit(true);
    // A last call with done equal to total fills the bar even when the engine's table lines did
    // not match the counted tables.
    if (onProgress) onProgress(tables, tables);
    tell("Archive written to " + file + " (checksum in " + db::BackupChecksum::fileFor(file) + ")");
}

// Opens a connection of its own just for this count, which excludes that connection and the
// engine's system attachments.
int Archiving::otherAttachments(const db::ConnectionSettings& database) {
    db::Database db = db::Database::attach(database);
    db::Transaction tr(db, db::TransactionKind::LookUp);
    return db::query1(
               tr, "select count(*) as N from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection "
                   "and coalesce(MON$SYSTEM_FLAG, 0) = 0")
        .get<int>("N");
}

std::string Archiving::inUseMessage(int n) {
    return "Базата данни се използва от " + std::to_string(n) +
           (n == 1 ? " друга програма" : " други програми") + " (каса или друг офис). Затворете " +
           (n == 1 ? "я" : "ги") + " и опитайте отново: възстановяването не започна.";
}

void Archiving::recover(const db::ConnectionSettings& database, const std::string& archive,
                        const LineCallback& onLine) {
    requireLocal(database);
    const auto refuseWhileInUse = [&database] {
        // With no database file yet there is nothing to be attached to, so the restore goes ahead.
        if (!fs::exists(database.database)) return;
        if (const int n = otherAttachments(database); n > 0) throw std::runtime_error(inUseMessage(n));
    };
    refuseWhileInUse();
    // An archive written without a checksum (by hand, or long ago) is still taken: the engine itself
    // refuses one that ends early, and the database is replaced only after a whole restore.
    const bool checkSum = fs::exists(db::BackupChecksum::fileFor(archive));
    db::restoreBeside(database, archive, true, checkSum, onLine, {}, refuseWhileInUse);
}

} // namespace velmora::backoffice
