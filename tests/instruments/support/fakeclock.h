#pragma once

// A hand-stepped clock for the wave sequence's timers: a timer armed at
// time t with interval i ticks at t + i, t + 2i, ...; changing the interval
// of a running timer starts its count again (as the window timers do). Ticks
// that fall due together come in the order the timers were armed.

#include "generator/seqtimer.h"

#include <cstdint>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace testsupport {

class FakeClock
{
public:
    class Timer : public SeqTimer
    {
    public:
        Timer(FakeClock &clock, int intervalMs)
            : m_clock(clock)
            , m_interval(intervalMs)
        {}
        ~Timer() override { std::erase(m_clock.m_timers, this); }
        bool enabled() const override { return m_enabled; }
        void setEnabled(bool on) override
        {
            if (on == m_enabled)
                return;
            m_enabled = on;
            rearm();
        }
        int interval() const override { return m_interval; }
        void setInterval(int ms) override
        {
            if (ms < 0)
                return;
            m_interval = ms;
            rearm();
        }
        bool armed() const { return m_enabled && m_interval > 0; }
        int64_t due() const { return m_due; }
        uint64_t order() const { return m_order; }
        int ticks = 0;

    private:
        friend class FakeClock;
        void rearm()
        {
            m_due = m_clock.now + m_interval;
            m_order = ++m_clock.m_armings;
        }

        FakeClock &m_clock;
        int m_interval;
        bool m_enabled = false;
        int64_t m_due = 0;
        uint64_t m_order = 0;
    };

    std::unique_ptr<Timer> timer(int intervalMs)
    {
        auto t = std::make_unique<Timer>(*this, intervalMs);
        m_timers.push_back(t.get());
        return t;
    }

    // Runs every tick due up to `until`, in time order; now ends at until.
    void advanceTo(int64_t until)
    {
        for (;;) {
            Timer *next = nullptr;
            for (Timer *t : m_timers)
                if (t->armed() && t->due() <= until &&
                    (!next || t->due() < next->due() || (t->due() == next->due() && t->order() < next->order())))
                    next = t;
            if (!next)
                break;
            now = next->due();
            next->m_due = now + next->m_interval; // the next period starts now
            ++next->ticks;
            if (next->onTimer)
                next->onTimer();
        }
        // A tick may have moved the clock on itself (time spent in a step).
        now = std::max(now, until);
    }
    void advance(int64_t ms) { advanceTo(now + ms); }

    // The time of the next tick of any timer; max when none is armed.
    int64_t nextDue() const
    {
        int64_t d = std::numeric_limits<int64_t>::max();
        for (const Timer *t : m_timers)
            if (t->armed() && t->due() < d)
                d = t->due();
        return d;
    }

    int64_t now = 0;

private:
    std::vector<Timer *> m_timers;
    uint64_t m_armings = 0;
};

} // namespace testsupport
