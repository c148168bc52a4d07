// velmora-ecr-server: answers the article queries of the Datecs 500-series cash registers on one serial
// line from the working menu, and logs each receipt and operation report they end. Settings in
// ecr-server.ini (or the file given with --ini); SIGTERM, SIGINT or SIGHUP end it.
#include "common/ProgramInfo.h"
#include "db/Engine.h"
#include "devices/ecr/EcrServer.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace velmora;

constexpr const char* Help =
    R"(velmora-ecr-server - the computer's side of a line of Datecs 500-series cash registers

Usage: velmora-ecr-server [--ini FILE]

Options:
  --ini FILE   the settings (default: ecr-server.ini in the current folder)
  --help       show this text
  --version    show the version

Answers the article queries of the cash registers on one serial line from the working menu of the
database and logs each receipt and operation report they end. The settings file names the database
([Server] DataPath, WorkMenu, SilentAfter, Log; [Database] User, Password), the line ([ECR] port
settings) and the registers ([Register1], [Register2], ... with CashID and CashNumber). Without a Log
the log goes to standard output (the journal, when run as a service). SIGTERM, SIGINT or SIGHUP end it
with exit status 0; a setting or a line that cannot be used ends it with status 1.
)";

int run(int argc, char** argv) {
    if (const auto answered = common::answerHelpOrVersion(argc, argv, "velmora-ecr-server", Help))
        return *answered;
    std::string iniPath = "ecr-server.ini";
    if (argc == 3 && std::string(argv[1]) == "--ini")
        iniPath = argv[2];
    else if (argc != 1) {
        std::cerr << "usage: velmora-ecr-server [--ini PATH]   (default: ecr-server.ini)\n";
        return 2;
    }
    // Before any thread starts: the stop signals are read below, no handler ever runs.
    db::Engine::blockStopSignals();
    const sigset_t stopSignals = db::Engine::stopSignals();
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    try {
        const devices::ecr::ServerSettings settings = devices::ecr::ServerSettings::load(iniPath);
        std::ofstream logFile;
        if (!settings.logPath.empty()) {
            logFile.open(settings.logPath, std::ios::app);
            if (!logFile) throw std::runtime_error("cannot write the log " + settings.logPath);
        }
        devices::ecr::EcrServer server(settings, settings.logPath.empty() ? std::cout : logFile);
        for (;;) {
            pollfd fd{signals, POLLIN, 0};
            if (poll(&fd, 1, 1000) > 0) {
                signalfd_siginfo info{};
                if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                    server.stop(std::string("ending on ") + strsignal(static_cast<int>(info.ssi_signo)));
                    return 0;
                }
            }
            server.checkSilence();
        }
    } catch (const std::exception& e) {
        std::cerr << "velmora-ecr-server: " << e.what() << '\n';
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    velmora::db::Engine::exitProcess(run(argc, argv));
}
