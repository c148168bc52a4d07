/*
 * Runs all registered tests, then ends the process through the engine with their result.
 */
#include <gtest/gtest.h>

#include "db/Engine.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    velmora::db::Engine::exitProcess(RUN_ALL_TESTS());
}
