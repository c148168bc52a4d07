#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::common {

// The release every program reports, set from the project's version at build time.
std::string_view velmoraVersion();

// What `PROGRAM --version` prints: the first line is "PROGRAM (Velmora) VERSION", as man page
// generators and packaging tools expect.
std::string versionText(std::string_view program);

// Answers --help (or -h) and --version on standard output before a program starts anything else, so
// that both work without a display, a database or settings. `help` is the program's whole help text.
// Returns the exit status when one of them was asked for, nothing otherwise.
std::optional<int> answerHelpOrVersion(int argc, char** argv, std::string_view program,
                                       std::string_view help);

// The settings file a program reads when no --ini is given. A file of that name beside the program
// wins (a build folder, a copy unpacked in one folder). An installed program, whose folder holds none,
// reads the user's own copy in $XDG_CONFIG_HOME/velmora (~/.config/velmora), made at the first start
// from the machine's file in `systemFolder` (/etc/velmora): settings the programs write back, and a
// register's journal that lies beside its settings, then stay the user's, where the user may write.
// When neither exists the path beside the program is returned, as before.
std::string defaultSettingsPath(const std::string& programFolder, const std::string& fileName,
                                const std::string& systemFolder);

// The machine's settings folder of an installed Velmora (/etc/velmora).
std::string systemSettingsFolder();

} // namespace velmora::common
