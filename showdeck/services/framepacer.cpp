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
    if (!std::exchange(m_drawNext, false) && m_pacing && m_pacing() && now - m_lastFrame < WaitNs) {
        m_held = true;
        scheduleDue();
        return true;
    }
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
    // What the work draws asks for this frame too.
    runWork();
    drawNext();
}

void FramePacer::tickApplied()
{
    if (!m_pacing || !m_pacing() || m_now() - m_lastFrame < TickFrameNs)
        return;
    // The work the tick left (pictures, readouts) is done now, so that what
    // it draws goes into the tick's frame.
    runWork();
    drawNext();
}

void FramePacer::drawNext()
{
    // The request Qt has asked for during the tick, or will, is drawn. (A
    // tick that changed nothing on screen leaves the next request, whatever
    // asks for it, drawn early once.)
    m_drawNext = true;
    m_due.stop();
    // A held request: the repaint manager still counts it as sent and asks
    // for no other, so it is sent again.
    if (std::exchange(m_held, false))
        QCoreApplication::postEvent(&m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void FramePacer::scheduleDue()
{
    if (m_due.isActive())
        return;
    const int64_t left = m_lastFrame + WaitNs - m_now();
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
