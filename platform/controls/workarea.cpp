/*
 * Answers the desktop work area from the primary screen unless an override held in file-level
 * state takes its place; a missing screen or an empty rectangle gives nullopt.
 */
#include "workarea.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
// Kept apart from g_override because an override of nullopt is itself an answer.
bool g_overridden = false;
std::optional<QRect> g_override;
} // namespace

std::optional<QRect> workArea()
{
    if (g_overridden)
        return g_override;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect r = screen->availableGeometry();
    if (r.width() <= 0 || r.height() <= 0)
        return std::nullopt;
    return r;
}

void setWorkAreaOverride(std::optional<QRect> area)
{
    g_overridden = true;
    g_override = area;
}

void clearWorkAreaOverride()
{
    g_overridden = false;
    g_override.reset();
}

} // namespace platform
