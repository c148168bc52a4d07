#include "db/Engine.h"
#include "db/tool/DbTool.h"

int main(int argc, char** argv) { velmora::db::Engine::exitProcess(velmora::db::runDbTool(argc, argv)); }
