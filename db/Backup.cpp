#include "db/Backup.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "db/BackupChecksum.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace velmora::db {

namespace {

namespace fs = std::filesystem;

constexpr const char* UserTables = "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                   "and rdb$external_file is null";

// Creates the empty file a backup is written into. Its name is taken atomically, so no file that
// was there before is ever written over (or removed when the backup stops).
void createEmpty(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) throw std::runtime_error("Cannot create " + file + ": " + std::strerror(errno));
    ::close(fd);
}

// A complete file takes its name; an existing one is replaced only when asked.
void moveIntoPlace(const std::string& from, const std::string& to, bool replace) {
    if (!replace && fs::exists(to))
        throw std::runtime_error(to + " appeared while the work ran; it was left as it is");
    fs::rename(from, to);
}

// A line of the engine's validation that sums up the faults of a table or an index
// ("Relation 128 (T) : 2 ERRORS found"). Its other lines name what it checks and say "is ok".
bool isValidationFault(const std::string& line) {
    return line.find("ERRORS found") != std::string::npos;
}

void tell(const BackupCheck& check, const std::string& step) {
    if (check.onStep) check.onStep(step);
}

} // namespace

int countTables(const ConnectionSettings& settings) {
    Database db = Database::attach(settings);
    Transaction tr(db, TransactionKind::LookUp);
    return query1(tr, std::string("select count(*) as N from rdb$relations where ") + UserTables)
        .get<int>("N");
}

RowCounts countRows(const ConnectionSettings& settings) {
    Database db = Database::attach(settings);
    Transaction tr(db, TransactionKind::LookUp);
    std::vector<std::string> tables;
    Statement names(tr, std::string("select trim(rdb$relation_name) as NAME from rdb$relations where ") +
                            UserTables);
    names.open();
    while (names.fetch())
        tables.push_back(names.get<std::string>("NAME"));
    RowCounts rows;
    // The names come from the catalogue itself.
    for (const std::string& table : tables)
        rows[table] =
            query1(tr, "select count(*) as N from " + quotedIdentifier(table)).get<std::int64_t>("N");
    return rows;
}

std::int64_t totalOf(const RowCounts& rows) {
    std::int64_t total = 0;
    for (const auto& [table, count] : rows)
        total += count;
    return total;
}

std::string engineReason(const Error& e) {
    const std::string message = e.what();
    std::string reason = message.substr(0, message.find('\n'));
    if (e.systemError() != 0) reason += std::string(": ") + std::strerror(e.systemError());
    return reason;
}

std::string partialName(const std::string& target) {
    return target + ".partial-" + std::to_string(getpid());
}

void removeQuietly(const std::string& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

RowCounts checkByRestoring(const std::string& backupFile, const BackupCheck& check) {
    fs::path folder = check.folder;
    if (folder.empty()) {
        std::error_code noFolder;
        folder = fs::temp_directory_path(noFolder);
        if (noFolder)
            throw std::runtime_error("no temporary folder to restore the backup into (TMPDIR): " +
                                     noFolder.message());
    }
    ConnectionSettings temporary = check.account;
    temporary.database = (folder / ("velmora-verify-" + std::to_string(getpid()) + ".fdb")).string();
    removeQuietly(temporary.database); // left by a killed run that had the same process number
    struct RemoveAtEnd {
        std::string file;
        ~RemoveAtEnd() { removeQuietly(file); }
    } removeAtEnd{temporary.database};

    // The work's own failures are the backup's; a stop is not.
    const auto asBadBackup = [&check](const std::string& what) {
        try {
            throw;
        } catch (const Error& e) {
            if (check.stop && check.stop()) throw;
            throw BadBackup(what + ": " + engineReason(e));
        }
    };
    tell(check, "Restoring into a temporary database");
    try {
        Services(temporary).restore(backupFile, false, {}, check.stop);
    } catch (...) {
        asBadBackup("the backup does not restore");
    }
    tell(check, "Validating");
    std::vector<std::string> faults;
    try {
        Services(temporary).validate(
            [&](const std::string& line) {
                if (check.onValidationLine) check.onValidationLine(line);
                if (isValidationFault(line)) faults.push_back(line);
            },
            check.stop);
    } catch (...) {
        asBadBackup("the engine's validation failed");
    }
    if (!faults.empty())
        throw BadBackup("the engine's validation found faults in the restored database: " + faults.front() +
                        (faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more)" : ""));
    tell(check, "Counting rows");
    return countRows(temporary);
}

void verifyAgainst(const ConnectionSettings& source, const std::string& backupFile,
                   const BackupCheck& check) {
    const RowCounts inBackup = checkByRestoring(backupFile, check);
    const RowCounts inDatabase = countRows(source);
    for (const auto& [table, count] : inDatabase) {
        const auto found = inBackup.find(table);
        if (found == inBackup.end()) throw BadBackup("table " + table + " is missing from it");
        if (found->second != count)
            throw BadBackup("table " + table + " has " + std::to_string(found->second) + " rows in it and " +
                            std::to_string(count) + " in the database");
    }
    tell(check, "Verified: " + std::to_string(inDatabase.size()) + " tables, " +
                    std::to_string(totalOf(inDatabase)) + " rows, the same as in the database");
}

BackupWriter::BackupWriter(ConnectionSettings source, std::string file)
    : m_source(std::move(source)), m_file(std::move(file)), m_written(partialName(m_file)),
      m_checksum(BackupChecksum::fileFor(m_file)), m_checksumWritten(partialName(m_checksum)) {
    createEmpty(m_written);
}

BackupWriter::~BackupWriter() {
    if (m_done) return;
    removeQuietly(m_written);
    removeQuietly(m_checksumWritten);
}

void BackupWriter::write(const Services::LineCallback& onLine, const Services::StopRequest& stop) {
    Services(m_source).backup(m_written, onLine, stop);
    BackupChecksum::write(m_checksumWritten, m_written, fs::path(m_file).filename().string());
}

void BackupWriter::verify(const BackupCheck& check) const {
    verifyAgainst(m_source, m_written, check);
}

void BackupWriter::commit(bool replace) {
    // The backup first: a stop between the two leaves a checksum that does not match, which a
    // restore refuses, never a backup that seems checked.
    moveIntoPlace(m_written, m_file, replace);
    fs::rename(m_checksumWritten, m_checksum);
    m_done = true;
}

void restoreBeside(const ConnectionSettings& target, const std::string& backupFile, bool replace,
                   bool checkSum, const Services::LineCallback& onLine, const Services::StopRequest& stop,
                   const std::function<void()>& beforeReplace) {
    if (!fs::is_regular_file(backupFile)) throw std::runtime_error(backupFile + " does not exist");
    if (checkSum)
        if (const std::string problem = BackupChecksum::problemWith(backupFile); !problem.empty())
            throw BadBackup(problem);
    ConnectionSettings partial = target;
    partial.database = partialName(target.database);
    // The engine refuses to restore over an existing file; this one was left by a killed run.
    if (fs::exists(partial.database))
        throw std::runtime_error(partial.database + " is in the way; remove it and restore again");
    try {
        Services(partial).restore(backupFile, false, onLine, stop);
        if (beforeReplace) beforeReplace();
        moveIntoPlace(partial.database, target.database, replace);
    } catch (...) {
        removeQuietly(partial.database);
        throw;
    }
}

} // namespace velmora::db
