#include <csignal>

#include "db/Engine.h"
#include "db/tool/DbTool.h"
#include "db/tool/Interruption.h"

int main(int argc, char** argv) {
    // First of all, before the engine starts threads that would otherwise take the signals.
    velmora::db::Interruption::install();
    // A file that grows past the process's size limit fails its write (EFBIG), which the engine
    // reports and the work cleans up after, instead of the signal ending the process unannounced.
    std::signal(SIGXFSZ, SIG_IGN);
    velmora::db::Engine::exitProcess(velmora::db::runDbTool(argc, argv));
}
