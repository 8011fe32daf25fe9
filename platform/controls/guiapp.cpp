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
        const char *display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "%s: the display could not be opened (DISPLAY=%s).\n"
                     "Start it from a desktop session, or without one under xvfb-run.\n",
                     g_programName, display ? display : "");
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
