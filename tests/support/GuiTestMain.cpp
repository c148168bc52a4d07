#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "db/Engine.h"

int main(int argc, char** argv) {
    // Widgets are tested without a display unless one is asked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    velmora::db::Engine::exitProcess(RUN_ALL_TESTS());
}
