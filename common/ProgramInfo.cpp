/*
 * Reports the program's version and help text, and picks the settings file a program reads when it
 * is given none. answerHelpOrVersion works from the bare arguments, so it can run before anything
 * that needs a display or a database. defaultSettingsPath prefers a file beside the program;
 * otherwise it uses the user's configuration folder, which it fills from the machine's file the
 * first time.
 */
#include "common/ProgramInfo.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace velmora::common {

namespace fs = std::filesystem;

std::string_view velmoraVersion() {
    return VELMORA_VERSION;
}

// Where the packages put the settings files, whatever prefix the build was configured with.
std::string systemSettingsFolder() {
    return "/etc/velmora";
}

std::string versionText(std::string_view program) {
    return std::string(program) + " (Velmora) " + std::string(velmoraVersion()) +
           "\nRestaurant management software: the register Tillo, the back office Orvane and their tools.\n";
}

// Scans the arguments left to right, so whichever of --help or --version comes first is answered.
// Everything after "--" is left to the program, and unknown arguments are passed over. Output is
// flushed so the text is out before the caller ends with the returned status.
std::optional<int> answerHelpOrVersion(int argc, char** argv, std::string_view program,
                                       std::string_view help) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::cout << help;
            std::cout.flush();
            return 0;
        }
        if (a == "--version") {
            std::cout << versionText(program);
            std::cout.flush();
            return 0;
        }
    }
    return std::nullopt;
}

namespace {

fs::path userConfigFolder() {
    // XDG_CONFIG_HOME counts only when it is an absolute path; an unset, empty or relative value
    // falls back to $HOME/.config. With neither, the empty path tells defaultSettingsPath there is
    // no user folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "velmora";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "velmora";
    return {};
}

} // namespace

// Checks in this order: the file beside the program; with no user folder, that same path; the
// user's own copy; with no machine file, the path beside the program. Only after all these is the
// machine file copied. Filesystem calls report errors through ec, and a failed check reads as "not
// there".
std::string defaultSettingsPath(const std::string& programFolder, const std::string& fileName,
                                const std::string& systemFolder) {
    const fs::path beside = fs::path(programFolder) / fileName;
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside.string();
    const fs::path machine = fs::path(systemFolder) / fileName;
    const fs::path userFolder = userConfigFolder();
    if (userFolder.empty()) return beside.string();
    const fs::path own = userFolder / fileName;
    if (fs::exists(own, ec)) return own.string();
    if (!fs::is_regular_file(machine, ec)) return beside.string();
    // The user's copy may hold a database password: readable by the user only.
    fs::create_directories(userFolder, ec);
    fs::permissions(userFolder, fs::perms::owner_all, ec);
    // When the copy cannot be made, the machine's file is read directly instead.
    if (!fs::copy_file(machine, own, ec)) return machine.string();
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write, ec);
    return own.string();
}

} // namespace velmora::common
