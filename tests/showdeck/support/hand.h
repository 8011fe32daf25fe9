#pragma once

// The user's hand on a channel fader, for tests: what a drag of the knob
// does (the fader's own write), and the fader as a widget to click on.
// The program writes levels only through FaderStrip::writeFader.

#include "shell/mainwindow.h"

#include "ornscroller.h"

namespace hand {

// Channel fader i as the mouse finds it.
inline OrnScroller *fader(const Main &main, int i)
{
    return const_cast<OrnScroller *>(main.Channel.find(i));
}

// Fader i dragged to value, as the hand's drag puts it.
inline void set(const Main &main, int i, int16_t value)
{
    if (OrnScroller *f = fader(main, i))
        f->setValue(value);
}

} // namespace hand
