/*
 * Implements the velmora-db command line. runDbTool reads the options into Options, and run picks
 * the command from a table, checks its argument count and which options it allows, and calls it;
 * the int the command returns is the exit code. Commands report a stop by a signal themselves
 * through stopped(). Other failures leave as exceptions, which runDbTool turns into a message and
 * a code: BadBackup, UsageError or any other std::exception. Backups and local restores are
 * written under a partial name beside their target and renamed only when complete, and schema work
 * checks for a signal before each script.
 */
#include "db/tool/DbTool.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "common/IniFile.h"
#include "common/ProgramInfo.h"
#include "db/Schema.h"
#include "db/Services.h"
#include "db/Statement.h"
#include "db/tool/BackupChecksum.h"
#include "db/tool/FirstRestaurant.h"
#include "db/tool/Interruption.h"
#include "db/tool/PasswordPrompt.h"
#include "db/tool/ServiceProgress.h"

namespace velmora::db {

namespace {

namespace fs = std::filesystem;

// Printed to standard output by --help and to standard error when no command is given.
constexpr const char* Help = R"(velmora-db - creates and looks after a Velmora database

Usage: velmora-db [--ini FILE] [--verbose] [--force] COMMAND ARGUMENTS

Commands:
  create PATH           create a new database for a restaurant, ready to log in (see below)
  create --demo PATH    create a new database holding the demo restaurant
  upgrade PATH          apply the schema scripts the database has not seen yet
  demo PATH             add the demo restaurant (menus, goods, operators, ...) to a database
                        that has no users yet (one made by an older velmora-db create)
  backup PATH FILE      write a backup of the database to FILE and its checksum to FILE.sha256
  restore FILE PATH     restore a backup into a new database at PATH
  verify FILE           restore a backup into a temporary database, validate it and count its rows
  status PATH           show the schema scripts applied and pending
  statistics PATH       bring the index statistics up to date (upgrade and demo do it too; run it
                        nightly, e.g. before the backup, so that look-ups stay as fast as the
                        tables grow)
  --help                show this text
  --version             show the version

Options:
  --ini FILE            take the user and password from this INI file
  --admin-password P    create: the password of the back office's administrator ADMIN
  --manager-password P  create: the password of the register's manager (operator code 1)
  --vat RATE            create: the firm's VAT rate in per cent (20 when not given)
  --demo                create: the demo restaurant instead of an empty one
  --verbose             backup, restore: show every line the engine reports instead of the progress
  --force               backup: replace FILE when it exists
  --verify              backup: verify the new backup against the database before it replaces FILE
  --no-checksum         restore, verify: use a backup that has no FILE.sha256 (one made before
                        velmora-db wrote them)

A new database for a restaurant holds the schema, a back-office administrator (log-in ADMIN, every
right), a register manager (operator code 1, every function key), the document kinds with their
counters, one empty menu (number 1, the register's WorkMenu) and the firm's VAT rate. The two
passwords are taken from --admin-password and --manager-password; a password not given is asked
twice on the terminal, without echo. Without a terminal both must be given. A password has at least
4 characters (the administrator's at most 10, as the log-in box takes); none is ever set by default.
The programs open the file orvane.gdb in the folder their DataPath names.

Backup and restore show their progress: on a terminal one line that changes in place, otherwise
one line per phase. The backup is written beside FILE and takes its name only when it is complete,
so an existing FILE stays as it was until then; a restore is built beside PATH the same way.

Backup writes the SHA-256 of FILE to FILE.sha256 (as sha256sum prints it, so `sha256sum -c` checks
it too). Restore and verify check it before anything else and refuse a backup that does not match
it or has none. A local restore reads FILE itself: a backup that ends early fails, it never waits
for a next volume (on a server, a restore that stops before the engine's last step fails too). Verify restores FILE into a temporary database in the system's temporary folder
(TMPDIR), runs the engine's validation on it, counts the rows of every table and removes it;
backup --verify does the same with the new backup and compares the counts with the database's.

PATH is a local file (the embedded engine opens it) or host:/path or host/port:/path on a
Firebird server; for a server, backup and restore files are paths on the server. velmora-db cannot
see whether a file exists there, so a backup on a server needs --force; nor can it read the file,
so no checksum is written or checked there and verify and --verify are for local backups only. A
server on this machine (localhost, 127.0.0.1 or ::1) writes its backup files where velmora-db sees
them, so they get their checksum and --verify as local ones do: run velmora-db there as the user the
server runs as (firebird), who may write the backup's folder.

The user and password are taken from the "Database" section (keys User and Password) of the
INI file given with --ini; without it the defaults apply. The environment variables
VELMORA_DB_USER and VELMORA_DB_PASSWORD override both. For create, VELMORA_ADMIN_PASSWORD and
VELMORA_MANAGER_PASSWORD stand for --admin-password and --manager-password, so that a script need
not show them on a command line.

SIGINT, SIGTERM and SIGHUP stop the work cleanly within a second or two: create, upgrade and demo
stop between two schema scripts (a script is always applied whole, and a database being created is
removed); backup and restore stop the engine's work and remove the file they were writing. On a
server, the server may still complete a backup or restore that was stopped.

Exit codes:
  0    done
  1    wrong command line
  2    the database or the engine refused the work (the message says why)
  3    create or restore: the target already exists; backup: FILE exists and --force was not given
  4    status: schema scripts are waiting to be applied (run upgrade)
  5    restore, verify: the backup does not match its checksum or has none; verify: the backup
       does not restore, validate or count; backup --verify: the new backup did not pass, FILE
       was left as it was
  129  stopped by SIGHUP
  130  stopped by SIGINT
  143  stopped by SIGTERM
)";

// Thrown for a wrong command line or option value; runDbTool prints it with a pointer to --help
// and returns ExitUsage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Filled by runDbTool from argv and read by every command; run checks that each option is used
// only with the commands it belongs to.
struct Options {
    std::string ini;
    bool verbose = false;
    bool force = false;
    bool verify = false;     // backup --verify
    bool noChecksum = false; // restore, verify: a backup without FILE.sha256
    bool demo = false;       // create --demo
    std::optional<std::string> adminPassword;   // create
    std::optional<std::string> managerPassword; // create
    std::optional<std::string> vat;             // create
    // The positional words in order: args[0] is the command and the rest are its arguments, as run
    // counts them.
    std::vector<std::string> args;
};

// The INI file is read only when --ini was given; otherwise fromIni gets an empty one and its
// defaults. Non-empty VELMORA_DB_USER and VELMORA_DB_PASSWORD then override whatever it found.
ConnectionSettings settingsFor(const Options& o, const std::string& database) {
    common::IniFile ini;
    if (!o.ini.empty())
        ini.load(o.ini);
    ConnectionSettings s = ConnectionSettings::fromIni(ini, database);
    if (const char* u = std::getenv("VELMORA_DB_USER"); u && *u)
        s.user = u;
    if (const char* p = std::getenv("VELMORA_DB_PASSWORD"); p && *p)
        s.password = p;
    return s;
}

// Relies on DatabaseLocation's reading of host:/path and host/port:/path; anything it does not
// call remote is treated as a local file.
bool onServer(const std::string& database) { return DatabaseLocation::parse(database).isRemote(); }

// A backup file a server writes on another machine, which this process cannot look at.
bool backupOnAnotherMachine(const std::string& database) {
    // Every remote host counts except the loopback names, so "localhost:/data/r.fdb" is still
    // treated as local for checksums and --verify; "[::1]" covers the bracketed form of the IPv6
    // loopback.
    const DatabaseLocation where = DatabaseLocation::parse(database);
    return where.isRemote() && where.host != "localhost" && where.host != "127.0.0.1" &&
           where.host != "::1" && where.host != "[::1]";
}

// A password given to a script through its environment rather than its command line.
std::optional<std::string> environmentPassword(const char* name) {
    // An unset or empty variable counts as not given.
    if (const char* value = std::getenv(name); value && *value) return std::string(value);
    return std::nullopt;
}

bool localFileExists(const std::string& database) {
    // A server path always gives false, since its file cannot be looked at from here.
    return !onServer(database) && fs::exists(DatabaseLocation::parse(database).path);
}

void printList(const char* title, const std::vector<std::string>& names) {
    // An empty list prints on one line, e.g. "Pending: none".
    std::cout << title << (names.empty() ? " none\n" : "\n");
    for (const auto& n : names)
        std::cout << "  " << n << "\n";
}

int stopped(int signal, const std::string& outcome) {
    // The exit code comes from the signal, e.g. 130 for SIGINT.
    std::cerr << "velmora-db: stopped by " << Interruption::name(signal) << "; " << outcome << "\n";
    return Interruption::exitCode(signal);
}

// Checked before each schema script: a signal stops the work there. `next` keeps the name of the
// script that was about to run, for the message.
Schema::BeforeScript stopOnSignal(std::string& next) {
    // The lambda keeps a reference to next, so the caller's string must outlive every use of the
    // callback; create and applyScripts declare it before the work starts.
    return [&next](const std::string& name) {
        next = name;
        if (const int signal = Interruption::received())
            throw Interrupted(signal);
    };
}

// The tables whose data a backup writes: those of the catalogue that are not the system's, views
// or external files.
constexpr const char* UserTables = "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                   "and rdb$external_file is null";

// Gives ServiceProgress its total for a backup; the connection and the transaction end when the
// function returns.
int countTables(const ConnectionSettings& settings) {
    Database db = Database::attach(settings);
    Transaction tr(db, TransactionKind::LookUp);
    return query1(tr, std::string("select count(*) as N from rdb$relations where ") + UserTables)
        .get<int>("N");
}

// The rows of every table a backup holds, by table name.
using RowCounts = std::map<std::string, std::int64_t>;

// Counts the rows of each user table by name; it runs both on a temporary restore and on the
// source database, so the two maps can be compared key by key.
RowCounts countRows(const ConnectionSettings& settings) {
    Database db = Database::attach(settings);
    Transaction tr(db, TransactionKind::LookUp);
    std::vector<std::string> tables;
    // All names are read out before any count runs; trim drops the blanks the catalogue pads names
    // with, so they can be quoted and used as map keys.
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

// Sums every table's count; an empty map gives 0.
std::int64_t totalOf(const RowCounts& rows) {
    std::int64_t total = 0;
    for (const auto& [table, count] : rows)
        total += count;
    return total;
}

// The name beside `target` that a backup or restore is written under until it is complete.
std::string partialName(const std::string& target) {
    // The process number keeps two runs apart: "/b/r.fbk" in process 4242 becomes
    // "/b/r.fbk.partial-4242".
    return target + ".partial-" + std::to_string(getpid());
}

// Creates the empty file a backup is written into. Its name is taken atomically, so no file that
// was there before is ever written over (or removed when the backup stops).
void createEmpty(const std::string& file) {
    // O_EXCL makes the call fail with EEXIST when the name is taken, rather than truncating the
    // file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        throw std::runtime_error("Cannot create " + file + ": " + std::strerror(errno));
    ::close(fd);
}

// A complete file takes its name; an existing one is replaced only when asked.
void moveIntoPlace(const std::string& from, const std::string& to, bool replace) {
    // This check is what keeps an existing target when replace is false; fs::rename itself
    // replaces an existing file on POSIX systems.
    if (!replace && fs::exists(to))
        throw std::runtime_error(to + " appeared while the work ran; it was left as it is");
    fs::rename(from, to);
}

void removeQuietly(const std::string& file) {
    std::error_code ignored;
    // A missing file or a failed removal is ignored, so this can be used in cleanup after any
    // failure.
    fs::remove(file, ignored);
}

// The file is to be written in a folder that exists (said before the engine says it in three lines).
void requireFolderOf(const std::string& file) {
    // A bare file name has an empty parent, meaning the current folder, and is not checked.
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty() && !fs::is_directory(folder))
        throw std::runtime_error("the folder " + folder.string() + " does not exist");
}

// A backup that did not pass a check; the message says which, in one line.
struct BadBackup : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The engine's reason in one line: the first message of its status, and the operating system's
// reason when it gave one ("I/O error during "write" ...: File too large"). The other lines only
// say that the work ended ("Exiting before completion due to errors") or which file it was.
std::string engineReason(const Error& e) {
    const std::string message = e.what();
    // Keeps only the text before the first newline; a message without one is kept whole.
    std::string reason = message.substr(0, message.find('\n'));
    // A nonzero systemError is an operating-system error number, appended as its strerror text.
    if (e.systemError() != 0)
        reason += std::string(": ") + std::strerror(e.systemError());
    return reason;
}

// Called in a catch block: the work's failure again in one line, the engine's reason for its own,
// followed by what became of the files (`outcome`).
[[noreturn]] void rethrowInOneLine(const std::string& work, const std::string& outcome = {}) {
    try {
        // Rethrows the exception being handled, so this must be called inside a catch block.
        // Engine errors get the work's name in front, other std::exceptions keep their message,
        // and anything else passes through unchanged.
        throw;
    } catch (const Error& e) {
        throw std::runtime_error(work + " failed: " + engineReason(e) + outcome);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what() + outcome);
    }
}

// Runs a backup or restore, showing the engine's lines with --verbose and the progress otherwise.
// The work stops when a signal comes.
template <class Run> void runService(const Options& o, ServiceProgress::Work work, int tables, Run run) {
    // Polled by Services while it works; any signal that Interruption has noted asks the engine to
    // stop.
    const Services::StopRequest stop = [] { return Interruption::received() != 0; };
    if (o.verbose) {
        // With --verbose every engine line goes straight to standard output and no progress is
        // kept.
        run([](const std::string& line) { std::cout << line << "\n"; }, stop);
        return;
    }
    // The line changes in place only when standard output is a terminal; tables is the total the
    // progress counts toward, 0 when the caller has none, as restore passes.
    ServiceProgress progress(work, std::cout, isatty(STDOUT_FILENO) == 1, tables);
    run([&](const std::string& line) { progress.onEngineLine(line); }, stop);
}

// A line of the engine's validation that sums up the faults of a table or an index
// ("Relation 128 (T) : 2 ERRORS found"). Its other lines name what it checks and say "is ok".
bool isValidationFault(const std::string& line) { return line.find("ERRORS found") != std::string::npos; }

// Restores a local backup into a temporary database (removed in every case), runs the engine's
// validation on it and counts the rows of its tables. Throws BadBackup with the reason.
RowCounts checkByRestoring(const Options& o, const std::string& backupFile) {
    // The temporary database takes the connection settings with no database and then gets a name
    // holding the process number, in the system's temporary folder.
    std::error_code noFolder;
    const fs::path folder = fs::temp_directory_path(noFolder);
    if (noFolder)
        throw std::runtime_error("no temporary folder to restore the backup into (TMPDIR): " +
                                 noFolder.message());
    ConnectionSettings temporary = settingsFor(o, "");
    temporary.database = (folder / ("velmora-verify-" + std::to_string(getpid()) + ".fdb")).string();
    removeQuietly(temporary.database); // left by a killed run that had the same process number
    // Its destructor removes the temporary database on every way out of the function, return or
    // exception, after the engine's work on it has ended.
    struct RemoveAtEnd {
        std::string file;
        ~RemoveAtEnd() { removeQuietly(file); }
    } removeAtEnd{temporary.database};

    const Services::StopRequest stop = [] { return Interruption::received() != 0; };
    // The work's own failures are the backup's; a signal is not.
    const auto asBadBackup = [](const std::string& what) {
        // Called only inside a catch(...) block. An engine Error becomes BadBackup unless a signal
        // was received, in which case the Error goes on so the caller reports a stop; exceptions
        // of other types are not caught here and propagate unchanged.
        try {
            throw;
        } catch (const Error& e) {
            if (Interruption::received())
                throw;
            throw BadBackup(what + ": " + engineReason(e));
        }
    };
    std::cout << "Restoring into a temporary database\n" << std::flush;
    try {
        // No line callback: this restore shows only the phase lines printed around it.
        Services(temporary).restore(backupFile, false, {}, stop);
    } catch (...) {
        asBadBackup("the backup does not restore");
    }
    std::cout << "Validating\n" << std::flush;
    std::vector<std::string> faults;
    try {
        Services(temporary).validate(
            [&](const std::string& line) {
                if (o.verbose)
                    std::cout << line << "\n";
                // Only the summary lines are kept; their count feeds the message below.
                if (isValidationFault(line))
                    faults.push_back(line);
            },
            stop);
    } catch (...) {
        asBadBackup("the engine's validation failed");
    }
    // Names the first fault and counts the rest: three fault lines give the first followed by "
    // (and 2 more)".
    if (!faults.empty())
        throw BadBackup("the engine's validation found faults in the restored database: " + faults.front() +
                        (faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more)" : ""));
    std::cout << "Counting rows\n" << std::flush;
    // Counted through a new connection to the temporary database, before RemoveAtEnd deletes it.
    return countRows(temporary);
}

// backup --verify: the new backup restores, validates and holds the rows the database holds.
void verifyAgainstDatabase(const Options& o, const std::string& backupFile,
                           const ConnectionSettings& source) {
    // The backup is restored and counted first. Every table of the database must then appear in
    // the backup with the same number of rows, or BadBackup names the first table that differs.
    const RowCounts inBackup = checkByRestoring(o, backupFile);
    const RowCounts inDatabase = countRows(source);
    for (const auto& [table, count] : inDatabase) {
        const auto found = inBackup.find(table);
        if (found == inBackup.end())
            throw BadBackup("table " + table + " is missing from it");
        if (found->second != count)
            throw BadBackup("table " + table + " has " + std::to_string(found->second) + " rows in it and " +
                            std::to_string(count) + " in the database");
    }
    // Reached only when every table of the database matched.
    std::cout << "Verified: " << inDatabase.size() << " tables, " << totalOf(inDatabase)
              << " rows, the same as in the database\n";
}

// The rows a restaurant starts with, its passwords from the command line or asked on the terminal.
FirstRestaurant firstRestaurantFor(const Options& o) {
    // The VAT rate stays FirstRestaurant's default unless --vat parses as a Decimal and vatProblem
    // accepts it.
    FirstRestaurant first;
    if (o.vat) {
        const auto rate = common::Decimal::parse(*o.vat);
        if (!rate) throw UsageError("--vat takes a number of per cent, e.g. 20 or 9.5");
        if (const std::string problem = FirstRestaurant::vatProblem(*rate); !problem.empty())
            throw UsageError(problem);
        first.vat = *rate;
    }
    // One entry per password, administrator first, so the prompts come in that order.
    struct Asked {
        std::optional<std::string> given;
        const char* option;
        const char* what;
        std::size_t longest;
        // A reference into first, so writing through it fills the returned value even though the
        // loop below visits the entries as const.
        std::string& into;
    } passwords[] = {
        {o.adminPassword ? o.adminPassword : environmentPassword("VELMORA_ADMIN_PASSWORD"),
         "--admin-password", "Password of the back office's administrator ADMIN",
         FirstRestaurant::LongestAdminPassword, first.adminPassword},
        {o.managerPassword ? o.managerPassword : environmentPassword("VELMORA_MANAGER_PASSWORD"),
         "--manager-password", "Password of the register's manager (operator code 1)", 0,
         first.managerPassword},
    };
    // Checked once: a password missing from both the option and the environment can only be asked
    // for on a terminal.
    const bool terminal = isatty(STDIN_FILENO) == 1;
    for (const Asked& p : passwords) {
        const auto problem = [&p](const std::string& password) {
            return FirstRestaurant::passwordProblem(password, p.longest);
        };
        // A given password is checked with the same rule the prompt gets, and a bad one is a usage
        // error naming its option.
        if (p.given) {
            if (const std::string why = problem(*p.given); !why.empty())
                throw UsageError(std::string(p.option) + ": " + why);
            p.into = *p.given;
            continue;
        }
        if (!terminal)
            throw UsageError(
                "create needs the passwords of the back office's administrator and of the "
                "register's manager: give --admin-password and --manager-password, or run it on a "
                "terminal to be asked (or use create --demo for the demo restaurant)");
        // The prompt writes to standard error and reads standard input with the same problem
        // check; an empty result ends create before anything is written.
        const auto typed = PasswordPrompt(STDIN_FILENO, STDERR_FILENO).ask(p.what, problem);
        if (!typed) throw UsageError(std::string("no password for ") + p.option + "; nothing was created");
        p.into = *typed;
    }
    return first;
}

// How the programs reach the new database, after a create.
void printFirstSteps(const std::string& path, const FirstRestaurant& first) {
    // A server path keeps its host and port in front of the folder, so
    // "srv/3051:/data/r/orvane.gdb" gives DataPath=srv/3051:/data/r/; a local path is made
    // absolute first.
    const DatabaseLocation where = DatabaseLocation::parse(path);
    const fs::path file =
        where.isRemote() ? fs::path(where.path) : fs::absolute(where.path).lexically_normal();
    const std::string server =
        where.isRemote() ? where.host + (where.port.empty() ? "" : "/" + where.port) + ":" : "";
    std::cout << "\nThe restaurant is ready:\n"
              << "  Orvane (back office): user " << FirstRestaurant::AdminLogIn << ", every right\n"
              << "  Tillo (register):     operator code " << FirstRestaurant::ManagerCode << ", manager\n"
              << "  the document kinds and their counters, menu " << FirstRestaurant::MenuId << " \""
              << FirstRestaurant::MenuName << "\" (empty), VAT " << first.vat.toString(2) << " %\n"
              << "Point both programs at its folder: DataPath=" << server << file.parent_path().string()
              << "/ in [Firm1] of orvane.ini and in [PATHS] of tillo.ini, and "
              << "WorkMenu=" << FirstRestaurant::MenuId << " in [Global] of tillo.ini.\n";
    // The file name is compared exactly, so only orvane.gdb skips the hint.
    if (file.filename() != "orvane.gdb")
        std::cout << "The programs open the file orvane.gdb in that folder: rename "
                  << file.filename().string() << " to orvane.gdb.\n";
}

// Returns ExitExists without asking for passwords when a local target exists. Otherwise it gathers
// the first restaurant, creates the schema, fills it and prints the scripts applied.
int create(const Options& o) {
    const std::string& path = o.args[1];
    if (localFileExists(path)) {
        std::cerr << "velmora-db: " << path << " already exists\n";
        return ExitExists;
    }
    // Asked before anything is written: a missing password leaves no file behind.
    const std::optional<FirstRestaurant> first = o.demo ? std::nullopt : std::optional(firstRestaurantFor(o));
    Interruption::Guard guard;
    std::string next;
    try {
        Database db = Schema::create(settingsFor(o, path), {}, stopOnSignal(next));
        try {
            if (first)
                first->writeInto(db);
            else
                Schema::addDemoData(db, stopOnSignal(next));
            printList("Applied:", Schema::applied(db));
        } catch (...) {
            try {
                db.drop();
            } catch (...) {
                // The first error is the one worth reporting.
            }
            throw;
        }
    } catch (const Interrupted& e) {
        return stopped(e.signal(), path + " was not created");
    }
    // Only a restaurant made with passwords gets the setup hints; the demo prints only the scripts
    // applied.
    if (first) printFirstSteps(path, *first);
    return ExitOk;
}

// A database made for a restaurant, which the demo's rows would collide with (a database that has the
// demo already is left to the scripts' own record).
bool hasOwnUsers(Database& db) {
    // A database with any applied script whose name begins "demo/" already holds the demo, so it
    // is not refused here; otherwise any row in TBL_USERS means users of its own.
    const auto applied = Schema::applied(db);
    if (std::any_of(applied.begin(), applied.end(),
                    [](const std::string& n) { return n.rfind("demo/", 0) == 0; }))
        return false;
    Transaction tr(db, TransactionKind::LookUp);
    return query1(tr, "select count(*) as N from TBL_USERS").get<int>("N") > 0;
}

// upgrade and demo: the scripts a database has not seen yet.

int applyScripts(const Options& o) {
    const std::string& command = o.args[0];
    Database db = Database::attach(settingsFor(o, o.args[1]));
    // demo needs every schema script applied first and exits with ExitBehind otherwise; both
    // checks run before the Guard, so nothing is applied when either refuses.
    if (command == "demo" && !Schema::pending(db).empty()) {
        std::cerr << "velmora-db: the schema is behind; run upgrade first\n";
        return ExitBehind;
    }
    if (command == "demo" && hasOwnUsers(db)) {
        std::cerr << "velmora-db: " << o.args[1] << " has users of its own; the demo restaurant goes into a "
                  << "database of its own: velmora-db create --demo PATH\n";
        return ExitFailed;
    }
    Interruption::Guard guard;
    std::string next;
    try {
        if (command == "demo")
            printList("Demo scripts applied now:", Schema::addDemoData(db, stopOnSignal(next)));
        else
            printList("Applied now:", Schema::upgrade(db, stopOnSignal(next)));
    } catch (const Interrupted& e) {
        // next holds the script that was about to run when the stop was noticed; the scripts
        // before it are in the database.
        return stopped(e.signal(), "not applied: " + next + " and the scripts after it (the ones before are "
                                       "applied whole); run " + command + " again for the rest");
    }
    return ExitOk;
}

// Refuses remote backups without --force or with --verify. It then writes the backup, its checksum
// and, with --verify, checks the backup, all under partial names that are renamed at the end.
int backup(const Options& o) {
    const std::string& database = o.args[1];
    const std::string& file = o.args[2];
    // Loopback servers count as local here, so their backups get the partial name, a checksum and
    // --verify.
    const bool remote = backupOnAnotherMachine(database);
    if (remote && !o.force)
        throw UsageError("the backup file is a path on the server, where velmora-db cannot see whether it "
                         "exists; add --force to write it there");
    if (remote && o.verify)
        throw UsageError("--verify reads the backup file, which velmora-db cannot do on a server");
    // fs::exists is asked only for local files, so a remote FILE never counts as being replaced.
    const bool replacing = !remote && fs::exists(file);
    if (replacing && !o.force) {
        std::cerr << "velmora-db: " << file << " already exists; add --force to replace it\n";
        return ExitExists;
    }
    if (!remote)
        requireFolderOf(file);
    const ConnectionSettings settings = settingsFor(o, database);
    // Tables are counted only for the progress, so --verbose skips the extra connection.
    const int tables = o.verbose ? 0 : countTables(settings);
    // A remote backup is written under its final name at once, since it cannot be renamed from
    // here.
    const std::string written = remote ? file : partialName(file);
    const std::string checksum = BackupChecksum::fileFor(file);
    const std::string checksumWritten = partialName(checksum);
    // The outcome reported after a failure or stop depends on whether an older FILE existed.
    const std::string kept = replacing ? file + " is as it was" : "no backup was written";

    Interruption::Guard guard;
    // Reserves the partial name before the engine writes to it, so an existing file of that name
    // stops the backup instead of being overwritten.
    if (!remote)
        createEmpty(written);
    try {
        runService(o, ServiceProgress::Work::Backup, tables, [&](const auto& onLine, const auto& stop) {
            Services(settings).backup(written, onLine, stop);
        });
        if (!remote) {
            // The checksum line names FILE, not the partial name, so sha256sum -c run beside FILE
            // checks it after the renames.
            BackupChecksum::write(checksumWritten, written, fs::path(file).filename().string());
            // Verified while still under the partial name, so a failing check leaves FILE
            // untouched.
            if (o.verify)
                verifyAgainstDatabase(o, written, settings);
            // The backup first: a stop between the two leaves a checksum that does not match, which
            // restore refuses, never a backup that seems checked.
            moveIntoPlace(written, file, o.force);
            fs::rename(checksumWritten, checksum);
        }
    } catch (...) {
        // Partial files are removed on every failure; a remote backup is left to the server.
        if (!remote) {
            removeQuietly(written);
            removeQuietly(checksumWritten);
        }
        // A signal takes precedence over the error it caused, so a stopped backup reports the stop
        // and its exit code.
        if (const int signal = Interruption::received())
            return stopped(signal, remote ? "the server may still complete " + file : kept);
        try {
            throw;
        } catch (const BadBackup& e) {
            std::cerr << "velmora-db: the new backup did not pass: " << e.what() << "; " << kept << "\n";
            return ExitBadBackup;
        } catch (...) {
            rethrowInOneLine("backup", remote ? "" : "; " + kept);
        }
    }
    // A remote backup names no checksum, since none was written.
    std::cout << "Backup written to " << file << (remote ? "" : " (checksum in " + checksum + ")") << "\n";
    return ExitOk;
}

// A local backup file is there and, unless asked otherwise, matches its checksum.
void requireTrustedBackup(const Options& o, const std::string& backupFile) {
    // Applies only to local files; restore calls it only when the target is local.
    if (!fs::is_regular_file(backupFile))
        throw std::runtime_error(backupFile + " does not exist");
    if (o.noChecksum)
        return;
    // problemWith gives an empty string when the checksum matches; any other text refuses the
    // backup as BadBackup, which runDbTool maps to ExitBadBackup.
    if (const std::string problem = BackupChecksum::problemWith(backupFile); !problem.empty())
        throw BadBackup(problem);
}

// A local target must not exist and needs a matching checksum unless --no-checksum is given; a
// remote restore gets none of these checks.
int restore(const Options& o) {
    const std::string& backupFile = o.args[1];
    const std::string& database = o.args[2];
    const bool remote = onServer(database);
    // A remote target is never found here.
    if (localFileExists(database)) {
        std::cerr << "velmora-db: " << database << " already exists\n";
        return ExitExists;
    }
    ConnectionSettings settings = settingsFor(o, database);
    if (!remote) {
        requireFolderOf(database);
        requireTrustedBackup(o, backupFile);
        // A local restore is built under the partial name and takes the target's name only when
        // complete.
        settings.database = partialName(database);
        // The engine refuses to restore over an existing file; this one was left by a killed run.
        if (fs::exists(settings.database))
            throw std::runtime_error(settings.database + " is in the way; remove it and restore again");
    }

    Interruption::Guard guard;
    try {
        runService(o, ServiceProgress::Work::Restore, 0, [&](const auto& onLine, const auto& stop) {
            Services(settings).restore(backupFile, false, onLine, stop);
        });
        // replace is false, so a target that appeared during the restore is kept and the restore
        // is reported as failed.
        if (!remote)
            moveIntoPlace(settings.database, database, false);
    } catch (...) {
        if (!remote)
            removeQuietly(settings.database);
        if (const int signal = Interruption::received())
            return stopped(signal, remote ? "the server may still complete " + database
                                          : database + " was not created");
        // The partial database has already been removed when the error goes on in one line.
        rethrowInOneLine("restore");
    }
    std::cout << "Database restored to " << database << "\n";
    return ExitOk;
}

// Needs no database: the backup is checked against its checksum, restored into a temporary
// database, validated, and its rows counted and printed.
int verify(const Options& o) {
    const std::string& backupFile = o.args[1];
    // Checksum first, then the restore, so a backup that does not match never reaches the engine.
    requireTrustedBackup(o, backupFile);
    if (!o.noChecksum)
        std::cout << "Checksum matches " << BackupChecksum::fileFor(backupFile) << "\n";
    Interruption::Guard guard;
    RowCounts rows;
    try {
        rows = checkByRestoring(o, backupFile);
    } catch (const BadBackup&) {
        throw;
    } catch (...) {
        if (const int signal = Interruption::received())
            return stopped(signal, "the temporary database was removed");
        rethrowInOneLine("verify");
    }
    // The widest name sets the column: with names A and ABC the width is 3, so A is followed by
    // four spaces and ABC by two.
    std::size_t width = 0;
    for (const auto& [table, count] : rows)
        width = std::max(width, table.size());
    std::cout << "Rows:\n";
    for (const auto& [table, count] : rows)
        std::cout << "  " << table << std::string(width - table.size() + 2, ' ') << count << "\n";
    std::cout << "The backup is good: " << rows.size() << " tables, " << totalOf(rows) << " rows\n";
    return ExitOk;
}

// Prints the engine version and character set, then the applied and pending scripts.
int status(const Options& o) {
    // Read in a LookUp transaction, which never waits on locks; the character set comes from
    // rdb$database in the same query.
    Database db = Database::attach(settingsFor(o, o.args[1]));
    Transaction tr(db, TransactionKind::LookUp);
    const Row info = query1(tr, "select rdb$get_context('SYSTEM', 'ENGINE_VERSION') as ENGINE, "
                                "(select trim(rdb$character_set_name) from rdb$database) as CHARSET "
                                "from rdb$database");
    std::cout << "Database: " << o.args[1] << "\nEngine: " << info.get<std::string>("ENGINE")
              << "\nCharacter set: " << info.get<std::string>("CHARSET") << "\n";
    printList("Applied:", Schema::applied(db));
    const auto pending = Schema::pending(db);
    printList("Pending:", pending);
    // Pending scripts make the exit code ExitBehind, so a script can test for them.
    return pending.empty() ? ExitOk : ExitBehind;
}

// The engine plans look-ups on the statistics an index had when they were last computed; a
// database that grew since then gets plans made for a smaller one.
int statistics(const Options& o) {
    Database db = Database::attach(settingsFor(o, o.args[1]));
    // The work is all in Schema::refreshStatistics; this only reports its success, and failures
    // leave as exceptions.
    Schema::refreshStatistics(db);
    std::cout << "Index statistics of " << o.args[1] << " are up to date\n";
    return ExitOk;
}

// Dispatches the first positional word to its command after the option checks; an unknown word is
// a usage error.
int run(const Options& o) {
    struct Command {
        const char* name;
        std::size_t arguments;
        int (*run)(const Options&);
    };
    // arguments counts the words after the command name: backup needs 2, so o.args must hold 3.
    static constexpr Command commands[] = {
        {"create", 1, create}, {"upgrade", 1, applyScripts}, {"demo", 1, applyScripts},
        {"backup", 2, backup}, {"restore", 2, restore},      {"verify", 1, verify},
        {"status", 1, status}, {"statistics", 1, statistics},
    };
    // runDbTool never calls run with args empty, so at(0) always finds the command.
    const std::string& command = o.args.at(0);
    for (const Command& c : commands) {
        if (command != c.name)
            continue;
        if (o.args.size() != c.arguments + 1)
            throw UsageError(command + " takes " + std::to_string(c.arguments) + " argument(s)");
        // Options are checked only against the command that matched; when --force and --verify are
        // both misused, the message names --force.
        if ((o.force || o.verify) && command != "backup")
            throw UsageError(std::string(o.force ? "--force" : "--verify") + " is for backup only");
        if (o.noChecksum && command != "restore" && command != "verify")
            throw UsageError("--no-checksum is for restore and verify only");
        if ((o.demo || o.adminPassword || o.managerPassword || o.vat) && command != "create")
            throw UsageError("--demo, --admin-password, --manager-password and --vat are for create only");
        // Passwords from the environment are not checked here; only options on the command line
        // conflict with --demo, and the demo never reads the environment ones.
        if (o.demo && (o.adminPassword || o.managerPassword || o.vat))
            throw UsageError(
                "the demo restaurant has its own users and VAT rate: --demo takes no passwords or --vat");
        return c.run(o);
    }
    throw UsageError("unknown command " + command);
}

} // namespace

// The entry point: parses argv, runs the command and maps exceptions to exit codes.
int runDbTool(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --help and --version act at once wherever they stand, and the rest of the command line
        // is not read.
        if (a == "--help" || a == "-h") {
            std::cout << Help;
            return ExitOk;
        }
        if (a == "--version") {
            std::cout << common::versionText("velmora-db");
            return ExitOk;
        }
        // An option needing a value that comes last on the line, and any word the loop does not
        // know ("--foo" too), becomes a positional word, which run then refuses by count or as an
        // unknown command.
        if (a == "--ini" && i + 1 < argc)
            o.ini = argv[++i];
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--force")
            o.force = true;
        else if (a == "--verify")
            o.verify = true;
        else if (a == "--no-checksum")
            o.noChecksum = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--admin-password" && i + 1 < argc)
            o.adminPassword = argv[++i];
        else if (a == "--manager-password" && i + 1 < argc)
            o.managerPassword = argv[++i];
        else if (a == "--vat" && i + 1 < argc)
            o.vat = argv[++i];
        else
            o.args.push_back(a);
    }
    // Without a command the help goes to standard error and the exit code is ExitUsage.
    if (o.args.empty()) {
        std::cerr << Help;
        return ExitUsage;
    }
    try {
        return run(o);
    } catch (const BadBackup& e) {
        std::cerr << "velmora-db: " << e.what() << "\n";
        return ExitBadBackup;
    } catch (const UsageError& e) {
        std::cerr << "velmora-db: " << e.what() << "\n(see velmora-db --help)\n";
        return ExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "velmora-db: " << e.what() << "\n";
        // Any other std::exception prints its text and gives ExitFailed.
        return ExitFailed;
    }
}

} // namespace velmora::db
