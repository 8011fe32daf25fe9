#pragma once

#include <QRect>

#include <optional>

namespace platform {

// The desktop work area (the screen less panels and docks), in pixels, as
// the system-information control reported it. Tests set a fixed answer.
std::optional<QRect> workArea();
// A fixed work area for tests; nullopt means "cannot be read"; reset with
// clearWorkAreaOverride().
void setWorkAreaOverride(std::optional<QRect> area);
void clearWorkAreaOverride();

} // namespace platform
