#pragma once

// Paces the drawing of one top-level window while a show plays. A fade
// moves faders on every playback tick (about one a wire frame), and every
// tick would otherwise repaint the faders, readouts and previews that moved.
// The wire carries 44 frames a second; a drawing of the strip costs the same
// however little moved, and at 22 drawings a second a fader in a 3 s fade
// moves a pixel or two each time. So, while pacing is on:
//
// - a playback tick is drawn at once, in the tick's own wake-up, when the
//   last frame is at least TickFrameNs old: every other tick, and the screen
//   never more than one tick behind the wire;
// - any other repaint (the clock, a picture, an edit) waits for that tick,
//   or for WaitNs after the last frame, whichever comes first.
//
// The only clock is the time of the last frame drawn, so the window draws
// no more than a frame every TickFrameNs, and nothing done before pacing
// started (a fader dragged fast, the wheel) holds back a frame. Without
// pacing every repaint is drawn at once.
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
    // While pacing, the window draws about every other frame.
    static constexpr int64_t DrawNs = 2 * FrameNs;
    // Playback applies its ticks about a frame apart: the second tick after
    // a frame comes about DrawNs after it, the first about FrameNs. Half a
    // frame short of DrawNs tells them apart.
    static constexpr int64_t TickFrameNs = DrawNs - FrameNs / 2;
    // A little more than DrawNs, so that what changes between two ticks is
    // drawn with the tick, unless the tick is late by more than SlackNs.
    static constexpr int64_t SlackNs = 2'000'000;
    static constexpr int64_t WaitNs = DrawNs + SlackNs;

    // `pacing` says whether repaints are paced now (while a show plays).
    FramePacer(QWidget &window, std::function<bool()> pacing);

    // For the window's event(): true when this update request is held
    // (the window must then not repaint now).
    bool holdUpdate(QEvent *event);

    // Runs `work` just before the next frame is drawn; without pacing, as
    // soon as the event loop is back (once the events of the moment are
    // over). Work with the same owner already waiting is not added twice.
    void beforeFrame(const QObject *owner, std::function<void()> work);

    // WaitNs after the last frame: runs the waiting work and lets the window
    // repaint. The pacer's timer calls it.
    void frameDue();

    // Playback has set a whole new state (a tick, a jump): its repaint, or
    // one held before it, is drawn now if the last frame is TickFrameNs old.
    void tickApplied();

    // Tests: the clock (nanoseconds, any origin) and the due timer.
    void setClock(std::function<int64_t()> nowNs) { m_now = std::move(nowNs); }
    const QTimer &dueTimer() const { return m_due; }
    int64_t framesDrawn() const { return m_frames; }

private:
    void drawNext();
    void scheduleDue();
    void runWork();

    QWidget &m_window;
    std::function<bool()> m_pacing;
    std::function<int64_t()> m_now;
    QTimer m_due;
    bool m_held = false;     // an update request was held
    bool m_drawNext = false; // the next update request is drawn
    bool m_workQueued = false; // a queued run of the work, without pacing
    int64_t m_lastFrame = INT64_MIN / 2;
    int64_t m_frames = 0;
    struct Work
    {
        QPointer<const QObject> owner; // gone: the work is dropped
        std::function<void()> run;
    };
    std::vector<Work> m_work;
};
