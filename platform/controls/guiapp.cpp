#include "guiapp.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

bool envSet(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v;
}

const char *g_programName = "";
QtMessageHandler g_previousHandler = nullptr;

// Qt ends with a fatal message when no platform plugin could be started
// (the display named by DISPLAY is gone, or refuses us). Until a platform
// stands, that fatal message ends the program with our words and status 1.
void platformStartHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty()) {
        // Name the setting that pointed Qt at the window system.
        const char *setting = envSet("DISPLAY")           ? "DISPLAY"
                              : envSet("WAYLAND_DISPLAY") ? "WAYLAND_DISPLAY"
                                                          : "QT_QPA_PLATFORM";
        const char *value = std::getenv(setting);
        std::fprintf(stderr,
                     "%s: the display could not be opened (%s=%s).\n"
                     "Start it from a desktop session, or without one under xvfb-run.\n",
                     g_programName, setting, value ? value : "");
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

bool displayAvailable()
{
    return envSet("QT_QPA_PLATFORM") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

bool checkDisplay(const char *programName)
{
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "%s: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "Start it from a desktop session, or without one under xvfb-run.\n",
                     programName);
        return false;
    }
    g_programName = programName;
    g_previousHandler = qInstallMessageHandler(platformStartHandler);
    return true;
}

} // namespace platform
