#pragma once

// Paces the drawing of one top-level window while a show plays. A fade
// moves faders on every playback tick (about 85 a second), and every tick
// would otherwise repaint the faders, readouts and previews that moved. The
// wire carries 44 frames a second, and the window draws every other tick,
// about every other frame: a drawing of the strip costs the same however
// little moved, and at 22 drawings a second a fader in a 3 s fade moves
// a pixel or two each time. While pacing is on, a repaint that Qt asks for
// less than DrawNs after the last one is held and done with the next tick
// drawn, or when the interval is over: nothing on screen lags the wire by
// more than one frame, and every change is drawn.
//
// The window calls holdUpdate() from its event(); work that only changes
// what is drawn (the previews' pictures) is handed to beforeFrame() and
// runs once, just before the frame that shows it.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class QEvent;
class QWidget;

class FramePacer : public QObject
{
    Q_OBJECT

public:
    // 44 frames a second: the DMX frame rate of the driver.
    static constexpr int64_t FrameNs = 1'000'000'000 / 44;
    // While pacing, the window draws at most every other frame.
    static constexpr int64_t DrawNs = 2 * FrameNs;
    // A request that comes this little before the frame is over is drawn at
    // once, in the same wake-up as the change that asked for it: a wake-up
    // of its own for the last moment of a frame costs more than it spares.
    static constexpr int64_t SlackNs = 2'000'000;

    // A playback tick that follows at least this long after the last tick
    // that was drawn is drawn at once, unless that would draw more frames a
    // second than the wire carries. Playback applies its ticks about a frame
    // apart, so every other tick is drawn, in the wake-up of the tick,
    // instead of each drawing and its tick waking the program apart; half a
    // frame either way of the tick's time tells the two apart. The tick in
    // between shows on the wire while the screen still shows the one before:
    // one frame behind, never more.
    static constexpr int64_t TickFrameNs = DrawNs - FrameNs / 2;

    // While ticks come at most this far apart, a change that is not a tick's
    // (the clock, a picture's work) waits for the next tick to be drawn with
    // it, or for SlackNs past the moment that tick was due: a frame of its
    // own between two ticks would cost a wake-up, and the ticks after it
    // would come too soon after a frame to be drawn in their own.
    static constexpr int64_t TickRhythmNs = FrameNs + SlackNs;

    // `pacing` says whether repaints are paced now (while a show plays).
    FramePacer(QWidget &window, std::function<bool()> pacing);

    // For the window's event(): true when this update request is held
    // (the window must then not repaint now).
    bool holdUpdate(QEvent *event);

    // Runs `work` just before the next frame is drawn; without pacing, as
    // soon as the event loop is back (once the events of the moment are
    // over). Work with the same owner already waiting is not added twice.
    void beforeFrame(const QObject *owner, std::function<void()> work);

    // The frame that was held is due: runs the waiting work and lets the
    // window repaint. The pacer's timer calls it.
    void frameDue();

    // Playback has set a whole new state (a tick, a jump): its repaint, or
    // one held before it, is drawn now if the last frame is TickFrameNs old.
    void tickApplied();

    // Tests: the clock (nanoseconds, any origin) and the due timer.
    void setClock(std::function<int64_t()> nowNs) { m_now = std::move(nowNs); }
    const QTimer &dueTimer() const { return m_due; }
    int64_t framesDrawn() const { return m_frames; }

private:
    void runWork();
    void scheduleDue();
    void releaseHeld();

    QWidget &m_window;
    std::function<bool()> m_pacing;
    std::function<int64_t()> m_now;
    QTimer m_due;
    bool m_held = false;       // an update request was held
    bool m_release = false;    // the request posted for a held frame goes through
    bool m_workQueued = false; // a queued run of the work, without pacing
    bool m_tickFrame = false;  // the next request draws a tick's state
    int64_t m_lastFrame = INT64_MIN / 2;
    int64_t m_lastTickFrame = INT64_MIN / 2; // the last frame drawn for a tick
    int64_t m_lastTick = INT64_MIN / 2;
    int64_t m_tickGap = 0; // between the last two ticks, while they come in rhythm
    // Frames drawn are counted against the frame rate: the next frame's
    // slot, which moves one frame on with each frame drawn (one frame of
    // credit at most). However the ticks fall, the window draws no more
    // frames a second than the wire carries.
    int64_t m_slot = INT64_MIN / 2;
    int64_t m_frames = 0;
    struct Work
    {
        QPointer<const QObject> owner; // gone: the work is dropped
        std::function<void()> run;
    };
    std::vector<Work> m_work;
};
