/*
 * Runs the till application and ends the process with its result.
 */
#include "db/Engine.h"
#include "pos/ui/TilloApp.h"

int main(int argc, char** argv) { velmora::db::Engine::exitProcess(velmora::pos::runTillo(argc, argv)); }
