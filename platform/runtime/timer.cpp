#include "timer.h"

#include <QPointer>

namespace rt {

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::due, Qt::DirectConnection);
}

bool Timer::setInterval(qint64 ms)
{
    if (ms < 0 || ms > kMaxInterval)
        return false;
    m_interval = ms;
    rearm();
    return true;
}

void Timer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    rearm();
}

void Timer::rearm()
{
    m_delayed = false;
    m_timer.stop();
    if (m_enabled && m_interval > 0)
        m_timer.start(static_cast<int>(m_interval));
}

void Timer::delayNext(qint64 ms)
{
    if (!isArmed() || ms <= 0 || ms > kMaxInterval)
        return;
    m_timer.start(static_cast<int>(ms));
    m_delayed = true;
}

void Timer::due()
{
    if (m_delayed) {
        // Back to the interval before the handler runs: it may change it.
        m_delayed = false;
        m_timer.start(static_cast<int>(m_interval));
    }
    fire();
}

void Timer::fire()
{
    // The handler may delete the window that owns this timer.
    QPointer<Timer> self(this);
    if (onTimer) {
        const auto handler = onTimer; // survives a handler that deletes us
        handler();
    }
    if (self)
        emit timeout();
}

} // namespace rt
