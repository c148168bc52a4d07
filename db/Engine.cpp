#include "db/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>
#include <stdexcept>
#include <vector>
#include <unistd.h>

namespace velmora::db {

namespace fs = std::filesystem;

namespace {

// Providers: no Loopback, so that a missing local file is reported as such and not as a
// failed network connection to localhost.
// TracePlugin: none. The trace plugin, once a service has loaded it, unloads the engine from its
// own exit handler while the engine's threads still run, and the program crashes on exit.
constexpr const char* FirebirdConf = "# Written by Velmora: embedded engine shared between processes.\n"
                                     "ServerMode = SuperClassic\n"
                                     "Providers = Remote, Engine12\n"
                                     "TracePlugin =\n";

// The user's runtime folder when it can hold ours, else one in /tmp.
std::string folderFor() {
    std::vector<std::string> candidates;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        candidates.push_back(std::string(runtime) + "/velmora/firebird");
    candidates.push_back("/tmp/velmora-" + std::to_string(getuid()) + "/firebird");
    for (const auto& folder : candidates) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!ec && access(folder.c_str(), W_OK) == 0)
            return folder;
    }
    return candidates.back();
}

void writeIfChanged(const fs::path& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in && old == content)
            return;
    }
    // Another process may be preparing the same folder: write aside, then rename atomically.
    const fs::path tmp = path.string() + "." + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out)
            throw std::runtime_error("Cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

std::string prepare() {
    if (const char* own = std::getenv("FIREBIRD"); own && *own)
        return own;
    const std::string root = folderFor();
    Engine::prepareRoot(root, FirebirdConf);
    setenv("FIREBIRD", root.c_str(), 1);
    return root;
}

} // namespace

void Engine::prepareRoot(const std::string& folder, const std::string& firebirdConf) {
    const fs::path root = folder;
    const fs::path system = Engine::systemRoot();
    fs::create_directories(root);
    writeIfChanged(root / "firebird.conf", firebirdConf);
    for (const char* entry : {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf"}) {
        const fs::path target = system / entry;
        if (!fs::exists(target))
            continue;
        const fs::path link = root / entry;
        std::error_code ec;
        if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == target)
            continue;
        fs::remove(link, ec);
        fs::create_symlink(target, link, ec);
        if (ec && ec != std::errc::file_exists)
            throw std::runtime_error("Cannot link " + link.string() + ": " + ec.message());
    }
    // The engine loads a character-set module only from a real intl folder under its root
    // (it resolves links), so the module and its configuration are copied.
    fs::create_directories(root / "intl");
    for (const char* entry : {"libfbintl.so", "fbintl.conf"}) {
        const fs::path from = system / "intl" / entry;
        const fs::path to = root / "intl" / entry;
        std::error_code ec;
        if (!fs::exists(from) || (fs::exists(to) && fs::file_size(to, ec) == fs::file_size(from, ec) &&
                                  fs::last_write_time(to, ec) >= fs::last_write_time(from, ec)))
            continue;
        const fs::path tmp = to.string() + "." + std::to_string(getpid());
        fs::copy_file(from, tmp, fs::copy_options::overwrite_existing);
        fs::rename(tmp, to);
    }
}

std::string Engine::systemRoot() {
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
                                  "/usr/lib/firebird/3.0", "/opt/firebird"})
        if (fs::exists(fs::path(candidate) / "plugins"))
            return candidate;
    return "/usr/lib/firebird/3.0";
}

std::string Engine::ensureRoot() {
    static std::once_flag once;
    static std::string root;
    std::call_once(once, [] { root = prepare(); });
    return root;
}

} // namespace velmora::db

namespace velmora::db {

void Engine::exitProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

namespace {

std::mutex closerMutex;
std::function<void()> closer;

void closeAndEnd() {
    std::function<void()> close;
    {
        std::lock_guard lock(closerMutex);
        close = std::exchange(closer, nullptr);
    }
    if (close) {
        try {
            close();
        } catch (...) {
            // Ending anyway: the server rolls back what could not be committed.
        }
    }
    Engine::exitProcess(1);
}

} // namespace

void Engine::closeBeforeLibraryExit(std::function<void()> closeFirst) {
    {
        std::lock_guard lock(closerMutex);
        closer = std::move(closeFirst);
    }
    std::atexit(closeAndEnd);
}

sigset_t Engine::stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

void Engine::blockStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

} // namespace velmora::db
