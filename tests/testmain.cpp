// The one main of every test program: a headless QApplication with a private
// runtime folder, then GoogleTest. The DMX driver never sends to a real olad
// from a test, however the program is started.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("Z5174D_OLA", "off", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir runtimeDir;
    runtimeDir.setAutoRemove(true);
    setenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
