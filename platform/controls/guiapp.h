#pragma once

namespace platform {

// True when a window system may be reachable: a display, a Wayland socket or
// an explicitly chosen Qt platform (offscreen, xcb, ...).
bool displayAvailable();

// Called first in main(): without a display, prints a clear message on
// stderr and returns false, so the program exits non-zero instead of
// aborting inside Qt. A display that is named but cannot be opened (a stale
// DISPLAY) is caught while the QApplication is made: the program then says
// so and exits with status 1.
bool checkDisplay(const char *programName);

} // namespace platform
