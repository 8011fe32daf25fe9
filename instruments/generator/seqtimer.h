#pragma once

// The timers of the wave sequence window as its step engine sees them: a
// whole-millisecond Interval and an Enabled switch, ticking on the
// user-interface thread. The window's standard timers and its TFastTimer
// countdown sit behind it; tests give it a fake clock.

#include <functional>
#include <memory>

class SeqTimer
{
public:
    virtual ~SeqTimer() = default;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual int interval() const = 0;
    // A running timer starts its count again.
    virtual void setInterval(int ms) = 0;

    // Called at every tick.
    std::function<void()> onTimer;
};

// A standard window timer (rt::Timer).
std::unique_ptr<SeqTimer> makeWindowTimer(int intervalMs);

// A TFastTimer with the process-wide timer library; inert without it.
// startFailed is called when a tick was due but the library started none.
std::unique_ptr<SeqTimer> makeFastTimer(int intervalMs, int resolution, std::function<void()> startFailed);
