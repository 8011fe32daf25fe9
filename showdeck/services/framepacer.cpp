#include "services/framepacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

int64_t monotonicNs()
{
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.nsecsElapsed();
}

} // namespace

FramePacer::FramePacer(QWidget &window, std::function<bool()> pacing)
    : QObject(&window)
    , m_window(window)
    , m_pacing(std::move(pacing))
    , m_now(monotonicNs)
{
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &FramePacer::frameDue);
}

bool FramePacer::holdUpdate(QEvent *event)
{
    if (event->type() != QEvent::UpdateRequest)
        return false;
    const int64_t now = m_now();
    // A tick's frame was let through when the tick was applied.
    const bool tickFrame = std::exchange(m_tickFrame, false);
    if (!m_release && !tickFrame && m_pacing && m_pacing() &&
        (now - m_lastFrame < DrawNs - SlackNs || now < m_slot - SlackNs)) {
        m_held = true;
        scheduleDue();
        return true;
    }
    if (tickFrame)
        m_lastTickFrame = now;
    m_slot = std::max(m_slot, now - FrameNs) + FrameNs;
    m_release = false;
    m_held = false;
    // What the waiting work draws goes into this frame.
    runWork();
    if (m_work.empty())
        m_due.stop(); // nothing left for it: a wake-up of its own spared
    m_lastFrame = now;
    ++m_frames;
    return false;
}

void FramePacer::beforeFrame(const QObject *owner, std::function<void()> work)
{
    const bool waiting = std::any_of(m_work.begin(), m_work.end(), [&](const Work &w) { return w.owner == owner; });
    if (!waiting)
        m_work.push_back({owner, std::move(work)});
    if (m_pacing && m_pacing()) {
        scheduleDue();
    } else if (!m_workQueued) {
        m_workQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_workQueued = false;
                runWork();
            },
            Qt::QueuedConnection);
    }
}

void FramePacer::frameDue()
{
    if (m_held) {
        releaseHeld();
        return;
    }
    // Nothing held: the work's own repaints ask for the frame.
    runWork();
}

void FramePacer::tickApplied()
{
    if (!m_pacing || !m_pacing())
        return;
    const int64_t now = m_now();
    const int64_t gap = now - m_lastTick;
    m_tickGap = gap > 0 && gap <= TickRhythmNs ? gap : 0;
    m_lastTick = now;
    // Measured from the last tick drawn: a frame drawn for something else in
    // between does not put the tick off to a wake-up of its own.
    if (now - m_lastTickFrame < TickFrameNs || now < m_slot - SlackNs) {
        // What waits is drawn with the next tick now that its rhythm is known.
        if (m_due.isActive()) {
            m_due.stop();
            scheduleDue();
        }
        return;
    }
    if (!m_held) {
        // Qt has asked for the frame during the tick, or will: that request
        // draws it. (A tick that changed nothing on screen leaves the next
        // request, whatever asks for it, drawn early once.) The work the
        // tick left (pictures, readouts) is done now, so that what it draws
        // asks for this frame too.
        m_tickFrame = true;
        m_due.stop();
        runWork();
        return;
    }
    // A request held before the tick came: it goes through now, with the
    // tick's state.
    m_due.stop();
    m_tickFrame = true;
    releaseHeld();
}

void FramePacer::releaseHeld()
{
    // The repaint manager still counts its request as sent and asks for no
    // other: send it again, to be let through this time.
    m_held = false;
    m_release = true;
    QCoreApplication::postEvent(&m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void FramePacer::scheduleDue()
{
    if (m_due.isActive())
        return;
    int64_t due = std::max(m_lastFrame + DrawNs, m_slot - SlackNs);
    // Ticks in rhythm: the next one draws what waits, unless it is late.
    if (m_tickGap > 0)
        due = std::max(due, m_lastTick + m_tickGap + SlackNs);
    const int64_t left = due - m_now();
    m_due.start(left <= 0 ? 0 : int((left + 999'999) / 1'000'000));
}

void FramePacer::runWork()
{
    if (m_work.empty())
        return;
    std::vector<Work> work;
    work.swap(m_work);
    for (Work &w : work)
        if (w.owner)
            w.run();
}
