#include "guiapp.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
bool envSet(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v;
}
} // namespace

bool displayAvailable()
{
    return envSet("QT_QPA_PLATFORM") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

bool checkDisplay(const char *programName)
{
    if (displayAvailable())
        return true;
    std::fprintf(stderr,
                 "%s: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                 "Start it from a desktop session, or without one under xvfb-run.\n",
                 programName);
    return false;
}

} // namespace platform
