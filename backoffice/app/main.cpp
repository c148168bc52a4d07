/*
 * Runs the back office and ends the process with its result code through the engine.
 */
#include "backoffice/shell/ui/OrvaneApp.h"
#include "db/Engine.h"

int main(int argc, char** argv) { velmora::db::Engine::exitProcess(velmora::backoffice::runOrvane(argc, argv)); }
