#include "db/Engine.h"
#include "db/tool/DbTool.h"
#include "db/tool/Interruption.h"

int main(int argc, char** argv) {
    // First of all, before the engine starts threads that would otherwise take the signals.
    velmora::db::Interruption::install();
    velmora::db::Engine::exitProcess(velmora::db::runDbTool(argc, argv));
}
