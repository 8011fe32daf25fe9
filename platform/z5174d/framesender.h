#pragma once

// The driver's output side: keeps the 512 levels and, on a thread of its own,
// sends them as DMX frames over a Link to whatever drives the interface. The
// calls the program makes only touch memory under a short lock; connecting,
// sending and waiting all happen on the sender thread.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace z5174d {

constexpr int kChannels = 512;
using Levels = std::array<uint8_t, kChannels>;

// One connection to the service that puts frames on the wire.
class Link
{
public:
    virtual ~Link() = default;
    // Connects; false when the service is not there.
    virtual bool open() = 0;
    // Sends one frame; false when the connection is gone.
    virtual bool send(const Levels &levels) = 0;
    virtual void close() = 0;
    // Where the frames go, for log lines.
    virtual std::string describe() const = 0;
};

struct SenderTiming
{
    using Duration = std::chrono::steady_clock::duration;
    // A full 512-slot DMX512 frame takes about 22.7 ms on the wire.
    Duration minInterval = std::chrono::microseconds(1'000'000 / 44);
    // Receivers drop to a blackout when they hear nothing for a while.
    Duration maxInterval = std::chrono::seconds(1);
    Duration retryInterval = std::chrono::seconds(1);
    // How long the connection stays after the last frame of a stop.
    Duration closeDelay = std::chrono::milliseconds(100);
    // A frame with changes waits until the levels have been still this long,
    // so the writes of one step go out together ...
    Duration settleTime = std::chrono::milliseconds(1);
    // ... but never longer than this past the moment it could first have gone.
    Duration settleBound = std::chrono::milliseconds(5);
    // While a program marks its whole states, levels set after its last mark
    // wait for the next mark (or commit) this long at most.
    Duration markHold = std::chrono::milliseconds(100);
};

class FrameSender
{
public:
    using LogSink = std::function<void(const std::string &)>;

    explicit FrameSender(LogSink log, SenderTiming timing = {});
    ~FrameSender();
    FrameSender(const FrameSender &) = delete;
    FrameSender &operator=(const FrameSender &) = delete;

    // Gives the sender its link; only the first call counts. Without a link
    // the sender just keeps the levels.
    void attach(std::unique_ptr<Link> link);
    // Starts (or resumes) sending; the thread is made on the first start.
    void start();
    // Sends the current levels once more, disconnects and waits for a start.
    void stop();
    // index 0..511; anything else is ignored.
    void set(int index, uint8_t level);
    // The levels set so far are one whole state (a fade's last levels): they
    // go out in a frame of their own, before any level set after this call.
    // Only the latest such state waits; nothing to send, nothing to keep.
    void commit();
    // The levels set so far are one whole state that a later one may take
    // the place of (a tick of a fade): the next frame carries the latest such
    // state, after any committed one. While marks come, levels set after the
    // last one wait for the next, up to markHold, so that a frame never
    // carries part of a state however long the program is held up while it
    // sets one.
    void mark();
    Levels levels() const;

    struct Stats
    {
        uint64_t frames = 0;   // frames the link accepted
        uint64_t connects = 0; // successful opens
        uint64_t losses = 0;   // connections that went away while sending
    };
    Stats stats() const;
    // True while a connection is open.
    bool connected() const;

private:
    void run();
    // Marks came lately: levels set since the last one wait for the next.
    bool marksActive(std::chrono::steady_clock::time_point now) const;
    void say(const std::string &line);

    LogSink m_log;
    const SenderTiming m_timing;
    std::unique_ptr<Link> m_link;
    bool m_attached = false;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    Levels m_levels{};
    bool m_changed = false;
    // A committed state still to be sent, and whether it is waiting.
    Levels m_held{};
    bool m_holding = false;
    // The latest marked state, whether it waits, and when the last mark came.
    Levels m_marked{};
    bool m_marking = false;
    std::chrono::steady_clock::time_point m_lastMark{};
    // The first change since the last frame, and the latest one.
    std::chrono::steady_clock::time_point m_firstChange{};
    std::chrono::steady_clock::time_point m_lastChange{};
    // What the sender thread sleeps for: the next change (no frame due), or
    // the next mark (it holds a state that is not marked yet). Only then do
    // the calls above wake it; at any other time it looks at the levels when
    // its sleep ends anyway, and a wake-up would only cost the program a
    // switch to this thread and back.
    bool m_awaitsChange = false;
    bool m_awaitsMark = false;
    bool m_running = false;
    bool m_quit = false;
    bool m_connected = false;
    Stats m_stats;
    std::thread m_thread;
};

} // namespace z5174d
