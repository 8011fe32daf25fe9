#pragma once

class QScrollArea;

namespace platform {

// The scrolling panel's refresh: its content grows to take in every child
// (buttons added or removed), so the scroll range covers them all.
void refreshScrollRange(QScrollArea &panel);

} // namespace platform
