#pragma once

// What the playback engine needs of the main window: the fader strip and the
// speed fader, the scene buttons, the transport buttons, three labels, the
// mouse pointer and a clock. The window implements it over its controls;
// tests implement it with fakes.

#include <QString>

#include <cstdint>
#include <functional>

namespace showdeck::playback {

enum class TransportButton { Play, Pauze, Stop, Loop, Next, Previous };

class PlaybackHost
{
public:
    virtual ~PlaybackHost() = default;

    // ---- Fader strip (element i drives DMX channel i + 1) ----
    virtual int faderCount() const = 0;
    virtual int16_t faderValue(int index) const = 0;
    // Writes Value; the fader raises Scroll (the fader event sends the level)
    // before this returns. Only called with an index below faderCount().
    virtual void setFaderValue(int index, int16_t value) = 0;
    // The fader's full redraw.
    virtual void updateFader(int index) = 0;
    // Value of SpeedSlider, 1..20.
    virtual int16_t speedValue() const = 0;

    // ---- Scene buttons (element k starts scene k + 1) ----
    // Pressing from code runs the window's btnScene_Click before returning;
    // releasing reports the released state, which runs nothing.
    virtual void setScenePressed(int index, bool pressed) = 0;

    // ---- Transport buttons ----
    // Releasing from code runs nothing; the engine never presses them.
    virtual void setButtonPressed(TransportButton button, bool pressed) = 0;
    virtual void setButtonEnabled(TransportButton button, bool enabled) = 0;
    // Back to the button's normal picture.
    virtual void restoreButtonPicture(TransportButton button) = 0;

    // ---- Labels ----
    virtual void setTimeText(const QString &text) = 0;  // lblTime
    virtual void setLoopText(const QString &text) = 0;  // lblLoop
    virtual void setSpeedText(const QString &text) = 0; // lblSpeed

    // The hourglass pointer while Pause and Stop work.
    virtual void setBusy(bool busy) = 0;

    // A monotonic clock in milliseconds: the elapsed-time display, and the
    // clock a fade follows.
    virtual int64_t nowMs() const = 0;
    // The same clock with the fraction of its millisecond.
    virtual double nowMsPrecise() const { return double(nowMs()); }

    // The levels written so far are one whole state that must reach the
    // wire in a frame of its own: a fade's last levels, written just before
    // the next step's jump. Without a driver that frames, nothing to do.
    virtual void commitFrame() {}
    // The levels written so far are one whole state that a later one may
    // replace on its way to the wire (a tick of a fade, a step's jump).
    virtual void markFrame() {}

    // The spacing of the frames that carry the levels out, in ms (0: none).
    // A fade tick that the next one would replace before a frame can carry
    // it is then not applied; see Playback::tickSkipped.
    virtual double frameSpacingMs() const { return 0; }

    // The faders have one owner at a time (services/faderowner.h). A fader
    // held by another writer, the hand (the mouse holds it) or the scene
    // wizard (a run is open), takes no playback write: two writers would
    // flicker on stage, and the wizard would record the show's levels.
    virtual bool faderHeld(int) const { return false; }
    // Scenes at the end of the show that are still being recorded: they
    // have no row and no button yet, and playback leaves them out.
    virtual int unfinishedScenes() const { return 0; }
    // Whether the show may start or go on now: nobody else holds the
    // faders. When it may not, the host has told the user who holds them.
    virtual bool mayTakeFaders() { return true; }
};

// A host without a window, for playing a show straight to a strip (driver
// checks, benchmarks): buttons, labels and the pointer do nothing, and a
// scene button pressed from code calls onScenePressed.
class WindowlessHost : public PlaybackHost
{
public:
    void updateFader(int) override {}
    void setScenePressed(int index, bool pressed) override
    {
        if (pressed && onScenePressed)
            onScenePressed(index);
    }
    void setButtonPressed(TransportButton, bool) override {}
    void setButtonEnabled(TransportButton, bool) override {}
    void restoreButtonPicture(TransportButton) override {}
    void setTimeText(const QString &) override {}
    void setLoopText(const QString &) override {}
    void setSpeedText(const QString &) override {}
    void setBusy(bool) override {}

    std::function<void(int index)> onScenePressed;
};

} // namespace showdeck::playback
