#pragma once

// Plays the show of a real main window by firing its timers by hand.

#include "model/showmodule.h"
#include "playback/mainplayback.h"

#include <QTest>

#include <tuple>

namespace playbyhand {

// Fires the window's next timer: the wait's while it runs, else the tick's.
// The window's clock is real, and a fade tick that comes within a frame of
// the last one after a stall of the test (9 ms or more, on a busy machine)
// is skipped; the next event of the real timer would come a tick later, so
// that much time passes before the next.
inline void fireNext(MainPlayback &pb)
{
    if (pb.WaitTimer->isEnabled()) {
        pb.WaitTimer->fire();
        return;
    }
    const auto at = [&pb] {
        const auto &e = pb.engine();
        return std::tuple(int(showdeck::CurrentScene), int(showdeck::CurrentLoop), int(showdeck::CurrentStep),
                          e.FadeTick, e.FadeTicks);
    };
    const auto before = at();
    pb.PlayTimer->fire();
    if (at() == before && pb.PlayTimer->isEnabled() && !pb.WaitTimer->isEnabled())
        QTest::qSleep(pb.PlayTimer->interval());
}

// Fires the window's timers until playback stops; the number fired.
inline int play(MainPlayback &pb, int limit = 10000)
{
    int n = 0;
    for (; n < limit && (pb.WaitTimer->isEnabled() || pb.PlayTimer->isEnabled()); ++n)
        fireNext(pb);
    return n;
}

} // namespace playbyhand
