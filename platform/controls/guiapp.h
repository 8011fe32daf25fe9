#pragma once

namespace platform {

// True when a window system can be reached: a display, a Wayland socket or
// an explicitly chosen Qt platform (offscreen, xcb, ...).
bool displayAvailable();

// Called first in main(): without a display, prints a clear message on
// stderr and returns false, so the program exits non-zero instead of
// aborting inside Qt.
bool checkDisplay(const char *programName);

} // namespace platform
