#include "db/tool/DbTool.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/IniFile.h"
#include "db/Schema.h"
#include "db/Services.h"
#include "db/Statement.h"

namespace velmora::db {

namespace {

constexpr const char* Help = R"(velmora-db - creates and looks after a Velmora database

Usage: velmora-db [--ini FILE] COMMAND ARGUMENTS

Commands:
  create PATH           create a new database and apply the whole schema
  upgrade PATH          apply the schema scripts the database has not seen yet
  demo PATH             add the demo restaurant (menus, goods, operators, ...)
  backup PATH FILE      write a backup of the database to FILE
  restore FILE PATH     restore a backup into a new database at PATH
  status PATH           show the schema scripts applied and pending
  --help                show this text

PATH is a local file (the embedded engine opens it) or host:/path or host/port:/path on a
Firebird server; for a server, backup and restore files are paths on the server.

The user and password are taken from the "Database" section (keys User and Password) of the
INI file given with --ini; without it the defaults apply. The environment variables
VELMORA_DB_USER and VELMORA_DB_PASSWORD override both.

Exit codes:
  0  done
  1  wrong command line
  2  the database or the engine refused the work (the message says why)
  3  create or restore: the target already exists
  4  status: schema scripts are waiting to be applied (run upgrade)
)";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string ini;
    std::vector<std::string> args;
};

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

bool localFileExists(const std::string& database) {
    const auto loc = DatabaseLocation::parse(database);
    return !loc.isRemote() && std::filesystem::exists(loc.path);
}

void printList(const char* title, const std::vector<std::string>& names) {
    std::cout << title << (names.empty() ? " none\n" : "\n");
    for (const auto& n : names)
        std::cout << "  " << n << "\n";
}

int run(const Options& o) {
    const std::string command = o.args.at(0);
    auto need = [&](std::size_t n) {
        if (o.args.size() != n + 1)
            throw UsageError(command + " takes " + std::to_string(n) + " argument(s)");
    };
    if (command == "create") {
        need(1);
        if (localFileExists(o.args[1])) {
            std::cerr << "velmora-db: " << o.args[1] << " already exists\n";
            return ExitExists;
        }
        Database db = Schema::create(settingsFor(o, o.args[1]));
        printList("Applied:", Schema::applied(db));
        return ExitOk;
    }
    if (command == "upgrade") {
        need(1);
        Database db = Database::attach(settingsFor(o, o.args[1]));
        printList("Applied now:", Schema::upgrade(db));
        return ExitOk;
    }
    if (command == "demo") {
        need(1);
        Database db = Database::attach(settingsFor(o, o.args[1]));
        if (!Schema::pending(db).empty()) {
            std::cerr << "velmora-db: the schema is behind; run upgrade first\n";
            return ExitBehind;
        }
        printList("Demo scripts applied now:", Schema::addDemoData(db));
        return ExitOk;
    }
    if (command == "backup") {
        need(2);
        Services(settingsFor(o, o.args[1])).backup(o.args[2], [](const std::string& line) {
            std::cout << line << "\n";
        });
        return ExitOk;
    }
    if (command == "restore") {
        need(2);
        if (localFileExists(o.args[2])) {
            std::cerr << "velmora-db: " << o.args[2] << " already exists\n";
            return ExitExists;
        }
        Services(settingsFor(o, o.args[2])).restore(o.args[1], false, [](const std::string& line) {
            std::cout << line << "\n";
        });
        return ExitOk;
    }
    if (command == "status") {
        need(1);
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
        return pending.empty() ? ExitOk : ExitBehind;
    }
    throw UsageError("unknown command " + command);
}

} // namespace

int runDbTool(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << Help;
            return ExitOk;
        }
        if (a == "--ini" && i + 1 < argc)
            o.ini = argv[++i];
        else
            o.args.push_back(a);
    }
    if (o.args.empty()) {
        std::cerr << Help;
        return ExitUsage;
    }
    try {
        return run(o);
    } catch (const UsageError& e) {
        std::cerr << "velmora-db: " << e.what() << "\n(see velmora-db --help)\n";
        return ExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "velmora-db: " << e.what() << "\n";
        return ExitFailed;
    }
}

} // namespace velmora::db
