#pragma once

#include <csignal>
#include <functional>
#include <string>

namespace velmora::db {

// Firebird's embedded engine opens a database file exclusively unless it runs in SuperClassic
// mode. Tillo, Orvane and velmora-db share one file on a one-PC bar, so before the client
// library is first used we point FIREBIRD at a root folder of our own whose firebird.conf asks
// for SuperClassic and whose other entries link to the system's engine files.
// A FIREBIRD already set in the environment is respected (an administrator's own root).
class Engine {
public:
    // Prepares the folder once per process and sets FIREBIRD; returns the folder in use.
    static std::string ensureRoot();
    // Writes a root folder: the given firebird.conf, links to the system's engine files and a
    // copy of the character-set module. Also used to give a test server a root of its own.
    static void prepareRoot(const std::string& folder, const std::string& firebirdConf);
    // Where the system's engine files live (plugins, intl, firebird.msg, ...).
    static std::string systemRoot();

    // Ends the process with the given exit code. The embedded engine keeps threads of its own
    // (a finished backup's or restore's among them) that crash a program which unloads the
    // engine, by exit() or by fb_shutdown(), while they still run. So every program that used
    // the database leaves through here once its connections are closed: output is flushed and
    // the process ends without unloading libraries. Committed work is on disk by then; the other
    // processes sharing the file clear this one's locks as after any ended client.
    [[noreturn]] static void exitProcess(int code);

    // A library may end the program with exit() on its own: Qt does when its X display goes away.
    // exit() runs the handlers of every loaded library, the engine's among them, and the engine's
    // shutdown crashes while databases are attached. After this call such an exit runs `closeFirst`
    // (close the connections), then ends the process as exitProcess(1) does. Call it after each
    // attach: the handler must come after those of the libraries the engine loaded meanwhile (an
    // exit runs the newest first). An empty function forgets the closer; the handler then only ends
    // the process.
    static void closeBeforeLibraryExit(std::function<void()> closeFirst);

    // SIGINT, SIGTERM and SIGHUP: how a person or the system asks one of our programs to end. At its
    // first attach the client library puts handlers of its own on SIGINT and SIGTERM that shut the
    // engine down and leave the program running on dead connections. A program that ends cleanly
    // therefore blocks these signals in every thread (call blockStopSignals() first in main, before
    // any thread starts: threads inherit the mask) and takes them itself, so no handler ever runs.
    static sigset_t stopSignals();
    static void blockStopSignals();
};

} // namespace velmora::db
