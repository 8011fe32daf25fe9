// The one main of every test program: a headless QApplication with a private
// runtime and settings folder, then GoogleTest. Built with TEST_ON_DISPLAY,
// the application opens the display it is given instead (the window manager
// tests). The DMX driver never sends to a real olad from a test, however the
// program is started. The tests run in a private working folder, removed at
// the end: what the programs write into their current directory
// ("Oscivue.ini", "data", logs) never lands in the folder the test program
// was started from.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("Z5174D_OLA", "off", 1);
#ifndef TEST_ON_DISPLAY
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    QTemporaryDir runtimeDir;
    runtimeDir.setAutoRemove(true);
    setenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit().constData(), 1);
    // Qt's own dialogs keep their state (column widths, folders visited) in
    // the user's settings: the tests keep theirs apart.
    QTemporaryDir configDir;
    configDir.setAutoRemove(true);
    setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
    const QString startedIn = QDir::currentPath();
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path())) {
        std::fprintf(stderr, "no private working folder: %s\n", qPrintable(workDir.errorString()));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    QDir::setCurrent(startedIn);
    return result;
}
