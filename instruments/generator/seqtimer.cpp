/*
 * Puts two kinds of timer behind the SeqTimer interface, a window timer and a TFastTimer, each
 * held by value in a small adapter. A tick goes from the inner timer through a lambda to onTimer.
 * The adapters are local to this file, so callers get them from the two factory functions as plain
 * SeqTimer pointers.
 */
#include "seqtimer.h"

#include "common/fasttimer.h"

#include "runtime/timer.h"

namespace {

class WindowTimer : public SeqTimer
{
public:
    explicit WindowTimer(int intervalMs)
    {
        m_timer.setInterval(intervalMs);
        // onTimer is looked up at each tick, so the owner may set or replace it after
        // construction; while it is empty a tick does nothing.
        m_timer.onTimer = [this] {
            if (onTimer)
                onTimer();
        };
    }
    bool enabled() const override { return m_timer.isEnabled(); }
    void setEnabled(bool on) override { m_timer.setEnabled(on); }
    int interval() const override { return static_cast<int>(m_timer.interval()); }
    void setInterval(int ms) override { m_timer.setInterval(ms); }

private:
    rt::Timer m_timer;
};

class FastTimer : public SeqTimer
{
public:
    FastTimer(int intervalMs, int resolution, std::function<void()> startFailed)
        : m_startFailed(std::move(startFailed))
    {
        m_timer.setInterval(intervalMs);
        m_timer.setResolution(resolution);
        m_timer.OnTimer = [this](TFastTimer *) {
            if (onTimer)
                onTimer();
        };
    }
    bool enabled() const override { return m_timer.Enabled(); }
    void setEnabled(bool on) override { check(m_timer.setEnabled(on)); }
    int interval() const override { return m_timer.Interval(); }
    void setInterval(int ms) override { check(m_timer.setInterval(ms)); }

private:
    // Both setters report a failed start through here, so startFailed runs inside the setEnabled
    // or setInterval call itself.
    void check(bool started)
    {
        if (!started && m_startFailed)
            m_startFailed();
    }

    TFastTimer m_timer;
    std::function<void()> m_startFailed;
};

} // namespace

std::unique_ptr<SeqTimer> makeWindowTimer(int intervalMs)
{
    return std::make_unique<WindowTimer>(intervalMs);
}

std::unique_ptr<SeqTimer> makeFastTimer(int intervalMs, int resolution, std::function<void()> startFailed)
{
    return std::make_unique<FastTimer>(intervalMs, resolution, std::move(startFailed));
}
