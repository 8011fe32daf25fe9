#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace rt {

// The timer of the original windows: a whole-millisecond Interval and an
// Enabled switch. Interval 0 keeps the timer armed but it never fires; an
// interval that cannot be timed (negative, or beyond about 24 days) is
// refused and the previous one stays. Changing the interval of a running
// timer starts its count again. Ticks arrive on the thread that owns it (the
// user-interface thread).
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject *parent = nullptr);

    static constexpr qint64 kMaxInterval = 2147483647; // what a Qt timer takes

    qint64 interval() const { return m_interval; }
    // Returns false (and keeps the previous interval) when refused.
    bool setInterval(qint64 ms);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

    // Runs one tick by hand, exactly as the timer would: for tests that step
    // time instead of waiting.
    void fire();
    // True when a real tick would come: enabled with an interval above 0.
    bool isArmed() const { return m_enabled && m_interval > 0; }
    // Milliseconds until the next real tick; -1 when none will come.
    qint64 remainingTime() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }
    // The next real tick comes `ms` from now instead of one interval from
    // the last; the ticks after it keep the interval. For a handler that
    // knows its next ticks would do nothing. Ignored when not armed.
    void delayNext(qint64 ms);

    // The tick handler; the timeout() signal is raised as well.
    std::function<void()> onTimer;

signals:
    void timeout();

private:
    void rearm();
    void due();

    QTimer m_timer;
    qint64 m_interval = 0;
    bool m_enabled = false;
    bool m_delayed = false; // the running count is a delayNext
};

} // namespace rt
