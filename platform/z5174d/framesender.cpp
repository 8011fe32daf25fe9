#include "framesender.h"

#include <algorithm>
#include <csignal>
#include <pthread.h>

namespace z5174d {

using Clock = std::chrono::steady_clock;

FrameSender::FrameSender(LogSink log, SenderTiming timing)
    : m_log(std::move(log))
    , m_timing(timing)
{}

FrameSender::~FrameSender()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    // The thread only ever blocks in the waits below, so this returns quickly;
    // it must be gone before the library's code is unmapped.
    if (m_thread.joinable())
        m_thread.join();
}

void FrameSender::attach(std::unique_ptr<Link> link)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_attached)
        return;
    m_attached = true;
    m_link = std::move(link);
}

void FrameSender::start()
{
    bool failed = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_link || m_quit)
            return;
        m_running = true;
        if (m_thread.joinable()) {
            m_wake.notify_all();
            return;
        }
        // The thread takes no signals: a dead peer gives EPIPE instead of
        // SIGPIPE, and the program's handlers never run on our thread.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
        try {
            m_thread = std::thread(&FrameSender::run, this);
        } catch (const std::system_error &) {
            m_running = false;
            failed = true;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (failed)
        say("could not start the sender thread; no DMX output");
}

void FrameSender::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_running)
            return;
        m_running = false;
    }
    m_wake.notify_all();
}

void FrameSender::set(int index, uint8_t level)
{
    if (index < 0 || index >= kChannels)
        return;
    bool wake = false;
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_levels[static_cast<size_t>(index)] = level;
        if (!m_changed)
            m_firstChange = now;
        m_lastChange = now;
        // Only the first change after a frame needs the thread, and only
        // when it sleeps until the keep-alive; later ones ride on the frame
        // it has already scheduled. While the program marks its states, the
        // mark that ends this one wakes it.
        wake = !m_changed && m_running && m_awaitsChange && !marksActive(now);
        m_changed = true;
    }
    if (wake)
        m_wake.notify_one();
}

void FrameSender::commit()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastMark = Clock::now(); // a whole state too
        if (!m_changed)
            return; // the wire has these levels already, or is about to
        m_held = m_levels;
        wake = !m_holding && m_running && (m_awaitsChange || m_awaitsMark);
        m_holding = true;
        m_marking = false; // an earlier marked state is part of this one
    }
    if (wake)
        m_wake.notify_one();
}

void FrameSender::mark()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastMark = Clock::now();
        if (!m_changed && !m_holding)
            return; // the wire has these levels already, or is about to
        m_marked = m_levels;
        wake = !m_marking && !m_holding && m_running && (m_awaitsChange || m_awaitsMark);
        m_marking = true;
    }
    if (wake)
        m_wake.notify_one();
}

bool FrameSender::marksActive(Clock::time_point now) const
{
    return m_lastMark != Clock::time_point{} && now < m_lastMark + m_timing.markHold;
}

Levels FrameSender::levels() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_levels;
}

FrameSender::Stats FrameSender::stats() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stats;
}

bool FrameSender::connected() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connected;
}

void FrameSender::say(const std::string &line)
{
    if (m_log)
        m_log(line);
}

void FrameSender::run()
{
    // Named, so that a look at the program's threads (top, ps, a profile)
    // tells the sender apart.
    pthread_setname_np(pthread_self(), "DMX sender");
    std::unique_lock<std::mutex> lk(m_lock);
    // The last frame of any kind, for the keep-alive, and the slot of the
    // last frame with changes, which sets the cadence of the next one.
    Clock::time_point lastSent{};
    Clock::time_point lastSlot{};
    Clock::time_point nextAttempt{};
    bool absentReported = false;

    // Sends one frame with the lock released: a committed state first, else
    // the current levels. False when the link failed.
    auto sendFrame = [&]() {
        Levels frame;
        if (m_holding) {
            frame = m_held;
            m_holding = false;
            // What was set after the commit goes out in the next frame.
            m_changed = frame != m_levels;
        } else if (m_marking) {
            frame = m_marked;
            m_marking = false;
            m_changed = frame != m_levels;
        } else {
            frame = m_levels;
            m_changed = false;
        }
        lk.unlock();
        const bool ok = m_link->send(frame);
        lk.lock();
        if (ok)
            ++m_stats.frames;
        return ok;
    };
    auto disconnect = [&]() {
        lk.unlock();
        m_link->close();
        lk.lock();
        m_connected = false;
    };
    // The sink may block (stderr into a full pipe): the line is made under
    // the lock and written without it, so set() never waits for the sink.
    auto report = [&](const std::string &line) {
        lk.unlock();
        say(line);
        lk.lock();
    };

    while (!m_quit) {
        if (!m_running) {
            if (m_connected) {
                // The last levels matter now, not a state on their way.
                m_holding = false;
                m_marking = false;
                sendFrame();
                // olad drops what arrives together with the close, so the
                // last frame gets a moment to be read first.
                m_wake.wait_for(lk, m_timing.closeDelay, [&] { return m_quit || m_running; });
                if (m_running)
                    continue;
                disconnect();
                report("stopped; disconnected from " + m_link->describe());
            }
            absentReported = false;
            m_wake.wait(lk, [&] { return m_quit || m_running; });
            nextAttempt = Clock::now();
            continue;
        }

        const Clock::time_point now = Clock::now();
        if (!m_connected) {
            if (now < nextAttempt) {
                m_wake.wait_until(lk, nextAttempt, [&] { return m_quit || !m_running; });
                continue;
            }
            nextAttempt = now + m_timing.retryInterval;
            lk.unlock();
            const bool opened = m_link->open();
            lk.lock();
            if (!opened) {
                const bool first = !absentReported;
                absentReported = true;
                if (first)
                    report(m_link->describe() + " not reachable; retrying once a second");
                continue;
            }
            m_connected = true;
            absentReported = false;
            ++m_stats.connects;
            // A new connection gets the current levels at once; a state
            // committed for the connection that went away is stale.
            m_changed = true;
            m_holding = false;
            m_marking = false;
            lastSent = lastSlot = Clock::now() - m_timing.minInterval;
            m_firstChange = m_lastChange = Clock::time_point{};
            report("connected to " + m_link->describe());
            continue;
        }

        const bool changed = m_changed || m_holding || m_marking;
        // A change keeps the frame cadence of the changes before it; the
        // keep-alive frame does not count there, so a step that comes just
        // after one still goes out as soon as it has settled.
        const Clock::time_point due =
            changed ? lastSlot + m_timing.minInterval : lastSent + m_timing.maxInterval;
        if (now < due) {
            if (changed) {
                m_wake.wait_until(lk, due, [&] { return m_quit || !m_running; });
                continue;
            }
            // A change could not go out before the next slot of the frames
            // with changes: until then nothing wakes the thread for one
            // (a fade marks its states about twice a frame).
            const Clock::time_point nextSlot = lastSlot + m_timing.minInterval;
            if (now < nextSlot) {
                m_wake.wait_until(lk, nextSlot, [&] { return m_quit || !m_running; });
                continue;
            }
            // A change wakes the thread, but not one made while the program
            // marks its states: it is looked at when the marks stop.
            const Clock::time_point until = marksActive(now) ? std::min(due, m_lastMark + m_timing.markHold) : due;
            m_awaitsChange = true;
            m_wake.wait_until(lk, until,
                              [&] { return m_quit || !m_running || m_changed || m_holding || m_marking; });
            m_awaitsChange = false;
            continue;
        }
        if (changed && !m_holding && !m_marking) {
            if (marksActive(now)) {
                // The program marks its whole states: what it set since the
                // last one is part of the next.
                m_awaitsMark = true;
                m_wake.wait_until(lk, m_lastMark + m_timing.markHold,
                                  [&] { return m_quit || !m_running || m_holding || m_marking; });
                m_awaitsMark = false;
                continue;
            }
            // Levels still moving (the writes of one step) hold the frame
            // until they are still, up to the bound past the moment it could
            // first have gone: a light never gets half a cue.
            const Clock::time_point ready = std::max(due, m_firstChange);
            const Clock::time_point settled = m_lastChange + m_timing.settleTime;
            const Clock::time_point latest = ready + m_timing.settleBound;
            if (now < settled && now < latest) {
                m_wake.wait_until(lk, std::min(settled, latest), [&] { return m_quit || !m_running; });
                continue;
            }
        }
        // The cadence runs from the moment this frame could first have gone:
        // its slot, or the change that came after the slot. A late wake-up of
        // this thread is caught up, but a frame that waited for a late change
        // is not followed by one less than a frame's time after it. A whole
        // frame behind, the cadence starts again from now.
        if (changed) {
            const Clock::time_point ready =
                std::max(due, m_marking && !m_holding ? std::max(m_firstChange, m_lastMark) : m_firstChange);
            lastSlot = (now - ready < m_timing.minInterval) ? ready : now;
        }
        lastSent = now;
        if (!sendFrame()) {
            disconnect();
            ++m_stats.losses;
            m_changed = true;
            nextAttempt = Clock::now() + m_timing.retryInterval;
            absentReported = true;
            report("lost " + m_link->describe() + "; retrying once a second");
        }
    }

    if (m_connected)
        disconnect();
}

} // namespace z5174d
