#include "support.h"

#include "framesender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using z5174d::FrameSender;
using z5174d::Levels;

namespace {

// A link whose service can be taken away and brought back; it records every
// frame it accepts.
class FakeLink : public z5174d::Link
{
public:
    struct Shared
    {
        std::mutex lock;
        bool serviceUp = true;
        bool open = false;
        int opens = 0;
        int closes = 0;
        std::vector<Levels> frames;
        std::vector<std::chrono::steady_clock::time_point> times;
    };

    explicit FakeLink(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {}

    bool open() override
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (!m_shared->serviceUp)
            return false;
        m_shared->open = true;
        ++m_shared->opens;
        return true;
    }
    bool send(const Levels &levels) override
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (!m_shared->serviceUp || !m_shared->open)
            return false;
        m_shared->frames.push_back(levels);
        m_shared->times.push_back(std::chrono::steady_clock::now());
        return true;
    }
    void close() override
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->open = false;
        ++m_shared->closes;
    }
    std::string describe() const override { return "fake service"; }

private:
    std::shared_ptr<Shared> m_shared;
};

z5174d::SenderTiming fastTiming()
{
    z5174d::SenderTiming t;
    t.minInterval = 5ms;
    t.maxInterval = 100ms;
    t.retryInterval = 20ms;
    t.closeDelay = 10ms;
    return t;
}

class FrameSenderTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakeLink::Shared> service = std::make_shared<FakeLink::Shared>();
    std::mutex logLock;
    std::vector<std::string> logLines;
    std::unique_ptr<FrameSender> sender = std::make_unique<FrameSender>(
        [this](const std::string &line) {
            std::lock_guard<std::mutex> guard(logLock);
            logLines.push_back(line);
        },
        fastTiming());

    void attach() { sender->attach(std::make_unique<FakeLink>(service)); }
    // An attached sender with its own settle time and bound in place of the fixture's.
    void attachSettling(std::chrono::milliseconds settle, std::chrono::milliseconds bound,
                        std::chrono::steady_clock::duration minInterval = 5ms,
                        std::chrono::steady_clock::duration maxInterval = 100ms)
    {
        z5174d::SenderTiming timing = fastTiming();
        timing.settleTime = settle;
        timing.settleBound = bound;
        timing.minInterval = minInterval;
        timing.maxInterval = maxInterval;
        sender = std::make_unique<FrameSender>(
            [this](const std::string &line) {
                std::lock_guard<std::mutex> guard(logLock);
                logLines.push_back(line);
            },
            timing);
        attach();
    }
    std::vector<Levels> framesSince(size_t from)
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return {service->frames.begin() + static_cast<long>(std::min(from, service->frames.size())),
                service->frames.end()};
    }

    size_t frameCount()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->frames.size();
    }
    Levels lastFrame()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->frames.empty() ? Levels{} : service->frames.back();
    }
    bool lastFrameIs(const Levels &want)
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return !service->frames.empty() && service->frames.back() == want;
    }
    int opens()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->opens;
    }
    int closes()
    {
        std::lock_guard<std::mutex> guard(service->lock);
        return service->closes;
    }
    int logCount(const std::string &part)
    {
        std::lock_guard<std::mutex> guard(logLock);
        int n = 0;
        for (const auto &line : logLines)
            n += line.find(part) != std::string::npos;
        return n;
    }
    void setService(bool up)
    {
        std::lock_guard<std::mutex> guard(service->lock);
        service->serviceUp = up;
    }
};

TEST_F(FrameSenderTest, KeepsLevelsWithoutLinkAndNeverStartsAThread)
{
    const int before = z5174dtest::settledThreadCount();
    sender->set(0, 10);
    sender->set(511, 20);
    sender->set(-1, 30);
    sender->set(512, 40);
    sender->start();
    EXPECT_EQ(z5174dtest::threadCount(), before);
    const Levels levels = sender->levels();
    EXPECT_EQ(levels[0], 10);
    EXPECT_EQ(levels[511], 20);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 0), 510);
}

TEST_F(FrameSenderTest, NothingIsSentBeforeStartThenCurrentLevelsAtOnce)
{
    attach();
    sender->set(2, 255);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(frameCount(), 0u);
    EXPECT_EQ(opens(), 0);

    sender->start();
    Levels want{};
    want[2] = 255;
    EXPECT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    EXPECT_EQ(lastFrame(), want);
    EXPECT_EQ(logCount("connected to fake service"), 1);
}

TEST_F(FrameSenderTest, CoalescesChangesAndEndsOnTheLatestLevels)
{
    attach();
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));

    // A playback that changes every channel far faster than frames go out.
    const auto begin = std::chrono::steady_clock::now();
    int changes = 0;
    Levels want{};
    while (std::chrono::steady_clock::now() - begin < 200ms) {
        for (int ch = 0; ch < z5174d::kChannels; ++ch) {
            want[static_cast<size_t>(ch)] = static_cast<uint8_t>(changes + ch);
            sender->set(ch, want[static_cast<size_t>(ch)]);
        }
        ++changes;
        std::this_thread::sleep_for(200us);
    }
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    const size_t frames = frameCount();
    // At most one frame per interval (plus the first and the last), however
    // many changes came in.
    const auto allowed = static_cast<size_t>(elapsed / 5ms) + 3;
    EXPECT_LE(frames, allowed) << changes << " changes";
    EXPECT_LT(frames, static_cast<size_t>(changes));
    EXPECT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 1s));
}

TEST_F(FrameSenderTest, ResendsUnchangedLevelsAsAKeepAlive)
{
    attach();
    sender->set(0, 1);
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    const size_t first = frameCount();
    std::this_thread::sleep_for(450ms);
    // About one frame per 100 ms, nothing like one per 5 ms.
    const size_t more = frameCount() - first;
    EXPECT_GE(more, 2u);
    EXPECT_LE(more, 8u);
}

TEST_F(FrameSenderTest, ReportsAMissingServiceOnceAndConnectsWhenItComes)
{
    setService(false);
    attach();
    sender->set(5, 55);
    sender->start();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(frameCount(), 0u);
    EXPECT_EQ(logCount("fake service not reachable"), 1);

    setService(true);
    Levels want{};
    want[5] = 55;
    EXPECT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 2s));
    EXPECT_EQ(sender->stats().connects, 1u);
}

TEST_F(FrameSenderTest, ReconnectsAfterLossAndResendsCurrentLevels)
{
    attach();
    sender->set(0, 100);
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));

    setService(false);
    sender->set(1, 200); // the change that finds the service gone
    ASSERT_TRUE(z5174dtest::eventually([&] { return sender->stats().losses == 1; }, 2s));
    EXPECT_FALSE(sender->connected());
    EXPECT_EQ(logCount("lost fake service"), 1);
    sender->set(2, 250); // made while nothing listens
    std::this_thread::sleep_for(60ms);

    const size_t before = frameCount();
    setService(true);
    Levels want{};
    want[0] = 100;
    want[1] = 200;
    want[2] = 250;
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > before; }, 2s));
    {
        std::lock_guard<std::mutex> guard(service->lock);
        EXPECT_EQ(service->frames[before], want) << "first frame after reconnecting";
    }
    EXPECT_EQ(sender->stats().connects, 2u);
    EXPECT_EQ(logCount("connected to fake service"), 2);
}

TEST_F(FrameSenderTest, StopSendsTheLastLevelsDisconnectsAndStaysQuiet)
{
    attach();
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    sender->set(9, 99);
    sender->stop();
    Levels want{};
    want[9] = 99;
    ASSERT_TRUE(z5174dtest::eventually([&] { return closes() == 1; }, 2s));
    EXPECT_TRUE(lastFrameIs(want));
    const size_t frames = frameCount();
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(frameCount(), frames);
    EXPECT_EQ(opens(), 1);

    // A later start connects again.
    sender->start();
    EXPECT_TRUE(z5174dtest::eventually([&] { return opens() == 2 && frameCount() > frames; }, 2s));
}

TEST_F(FrameSenderTest, EndsItsThreadPromptlyWhateverItIsDoing)
{
    const int before = z5174dtest::settledThreadCount();
    setService(false);
    attach();
    sender->start();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(z5174dtest::threadCount(), before + 1);
    const auto begin = std::chrono::steady_clock::now();
    sender.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    // The kernel lists an ended thread for a moment after the join.
    EXPECT_TRUE(z5174dtest::eventually([&] { return z5174dtest::threadCount() == before; }, 1s));
}

} // namespace

namespace {

TEST_F(FrameSenderTest, AStartRightAfterAStopKeepsTheConnection)
{
    z5174d::SenderTiming slowClose = fastTiming();
    slowClose.closeDelay = 500ms;
    sender = std::make_unique<FrameSender>(nullptr, slowClose);
    attach();
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    sender->stop();
    std::this_thread::sleep_for(50ms);
    sender->start();
    sender->set(1, 11);
    Levels want{};
    want[1] = 11;
    EXPECT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 2s));
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(closes(), 0);
}

} // namespace

namespace {

// A message sink that, once armed, blocks until released, as stderr does
// when it is a pipe nobody reads.
class BlockingSink
{
public:
    void operator()(const std::string &line)
    {
        std::unique_lock<std::mutex> lk(m_lock);
        if (!m_armed)
            return;
        m_lines.push_back(line);
        m_changed.notify_all();
        m_changed.wait(lk, [this] { return m_released; });
    }
    void arm()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_armed = true;
    }
    bool waitEntered(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lk(m_lock);
        return m_changed.wait_for(lk, limit, [this] { return !m_lines.empty(); });
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    std::string firstLine()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines.empty() ? std::string() : m_lines.front();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_armed = false;
    bool m_released = false;
    std::vector<std::string> m_lines;
};

TEST_F(FrameSenderTest, ABlockedMessageSinkNeverHoldsUpTheCaller)
{
    // One case per message the thread writes.
    struct Case
    {
        const char *message;
        bool serviceUp;
        bool blockFromStart;
    };
    const Case cases[] = {
        {"connected to", true, true},
        {"not reachable", false, true},
        {"lost", true, false},
        {"stopped", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        auto sink = std::make_shared<BlockingSink>();
        service = std::make_shared<FakeLink::Shared>();
        sender = std::make_unique<FrameSender>([sink](const std::string &line) { (*sink)(line); }, fastTiming());
        setService(c.serviceUp);
        if (c.blockFromStart)
            sink->arm();
        attach();
        sender->start();
        if (!c.blockFromStart) {
            ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
            sink->arm();
            if (std::string(c.message) == "lost")
                setService(false);
            else
                sender->stop();
        }
        ASSERT_TRUE(sink->waitEntered(2s));

        // The program's calls return while the sink is stuck.
        auto calls = std::async(std::launch::async, [&] {
            sender->set(3, 33);
            (void)sender->levels();
            (void)sender->stats();
            (void)sender->connected();
        });
        const bool returned = calls.wait_for(2s) == std::future_status::ready;
        sink->release();
        calls.wait();
        EXPECT_TRUE(returned) << "a call waited for the message sink";
        EXPECT_EQ(sender->levels()[3], 33);
        EXPECT_NE(sink->firstLine().find(c.message), std::string::npos) << sink->firstLine();
        sender.reset();
    }
}

} // namespace

namespace {

// Every channel of a step or tick carries its number, so a frame shows
// whether it holds one whole state.
Levels stateOf(int n)
{
    Levels levels{};
    for (int ch = 0; ch < z5174d::kChannels; ++ch)
        levels[static_cast<size_t>(ch)] = static_cast<uint8_t>(n + ch);
    return levels;
}

void write(FrameSender &sender, const Levels &levels)
{
    for (int ch = 0; ch < z5174d::kChannels; ++ch)
        sender.set(ch, levels[static_cast<size_t>(ch)]);
}

} // namespace

TEST_F(FrameSenderTest, AJumpGoesOutAsOneFrame)
{
    // Settle and bound wide, so the machine's load cannot split a burst.
    attachSettling(25ms, 1000ms);
    write(*sender, stateOf(0));
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(stateOf(0)); }, 2s));

    int whole = 0;
    for (int jump = 1; jump <= 100; ++jump) {
        // Long after the last frame, so the next one is due at the first write.
        std::this_thread::sleep_for(8ms);
        const size_t before = frameCount();
        write(*sender, stateOf(jump));
        ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(stateOf(jump)); }, 2s)) << "jump " << jump;
        const auto frames = framesSince(before);
        whole += std::all_of(frames.begin(), frames.end(), [&](const Levels &f) { return f == stateOf(jump); });
    }
    EXPECT_EQ(whole, 100);
}

TEST_F(FrameSenderTest, AFadeSendsWholeTicksOnly)
{
    // 512 levels every 10 ms at 44 frames a second; still time 4 ms, bound wide.
    attachSettling(4ms, 200ms, std::chrono::microseconds(1'000'000 / 44));
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    const size_t before = frameCount();
    auto due = std::chrono::steady_clock::now();
    const auto begin = due;
    for (int tick = 1; tick <= 200; ++tick) {
        write(*sender, stateOf(tick));
        due += 10ms;
        std::this_thread::sleep_until(due);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(stateOf(200)); }, 2s));
    const auto frames = framesSince(before);
    int torn = 0;
    for (const Levels &f : frames)
        torn += f != stateOf(f[0]);
    EXPECT_EQ(torn, 0) << frames.size() << " frames";
    // Still about 44 a second, never more.
    EXPECT_LE(static_cast<double>(frames.size()), 44 * seconds + 3);
    EXPECT_GE(static_cast<double>(frames.size()), 44 * seconds / 4);
}

TEST_F(FrameSenderTest, ABurstLongerThanTheBoundGoesOutAtTheBound)
{
    attachSettling(20ms, 60ms);
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    std::this_thread::sleep_for(20ms);
    const size_t before = frameCount();

    // A change every millisecond for 400 ms never lets the levels settle.
    const auto begin = std::chrono::steady_clock::now();
    int n = 0;
    while (std::chrono::steady_clock::now() - begin < 400ms) {
        sender->set(0, static_cast<uint8_t>(++n));
        std::this_thread::sleep_for(1ms);
    }
    const auto end = std::chrono::steady_clock::now();
    ASSERT_TRUE(z5174dtest::eventually([&] {
        Levels want{};
        want[0] = static_cast<uint8_t>(n);
        return lastFrameIs(want);
    }, 2s));
    std::vector<std::chrono::steady_clock::time_point> times;
    {
        std::lock_guard<std::mutex> guard(service->lock);
        times.assign(service->times.begin() + static_cast<long>(before), service->times.end());
    }
    ASSERT_FALSE(times.empty());
    // The first frame at the bound, the burst still running; the rest follows.
    EXPECT_GE(times.front() - begin, 60ms);
    EXPECT_LT(times.front(), end);
    EXPECT_GE(times.size(), 3u);
}


TEST_F(FrameSenderTest, AChangeJustAfterAKeepAliveFrameIsNotHeldForTheNextSlot)
{
    // Slots of 400 ms, so a change that waited for the slot after the
    // keep-alive frame would show by hundreds of milliseconds.
    attachSettling(1ms, 5ms, 400ms, 700ms);
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));

    // The change comes this long after a keep-alive frame.
    const std::chrono::milliseconds afterKeepAlive[] = {0ms, 100ms, 200ms};
    uint8_t level = 0;
    for (const auto offset : afterKeepAlive) {
        SCOPED_TRACE(std::to_string(offset.count()) + " ms after the keep-alive frame");
        const size_t quiet = frameCount();
        ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > quiet; }, 3s)) << "no keep-alive frame";
        std::this_thread::sleep_for(offset);
        const size_t before = frameCount();
        const auto changed = std::chrono::steady_clock::now();
        sender->set(7, ++level);
        Levels want{};
        want[7] = level;
        ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 3s));
        std::chrono::steady_clock::time_point sent;
        {
            std::lock_guard<std::mutex> guard(service->lock);
            ASSERT_GT(service->frames.size(), before);
            sent = service->times[before];
        }
        // Within the settle bound and the thread's wake-up; far from a slot.
        EXPECT_LT(sent - changed, 150ms);
    }
}

TEST_F(FrameSenderTest, AFrameThatWaitedForALateChangeIsNotFollowedTooSoon)
{
    // Slots of 100 ms. A change 40 ms after its slot goes out at once; the
    // next change, right behind it, waits a whole frame's time from there,
    // not only until the slot after the missed one.
    attachSettling(1ms, 5ms, 100ms, 2s);
    sender->start();
    ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > 0; }, 2s));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const size_t before = frameCount();
        sender->set(1, static_cast<uint8_t>(2 * round + 1));
        ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > before; }, 2s));
        std::chrono::steady_clock::time_point first;
        {
            std::lock_guard<std::mutex> guard(service->lock);
            first = service->times[before];
        }
        std::this_thread::sleep_until(first + 140ms);
        const size_t late = frameCount();
        sender->set(2, static_cast<uint8_t>(2 * round + 1));
        std::this_thread::sleep_for(5ms);
        sender->set(3, static_cast<uint8_t>(2 * round + 1));
        Levels want{};
        want[1] = want[2] = want[3] = static_cast<uint8_t>(2 * round + 1);
        ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(want); }, 2s));
        std::vector<std::chrono::steady_clock::time_point> times;
        {
            std::lock_guard<std::mutex> guard(service->lock);
            times.assign(service->times.begin() + static_cast<long>(late), service->times.end());
        }
        ASSERT_GE(times.size(), 1u);
        // On a busy machine the sender may wake only after both changes:
        // then one frame carries both, and none follows it. A late wake-up
        // for the first one is caught up by the cadence, so the gap may be
        // a few milliseconds short of a frame; the slot after the missed
        // one would have come only 60 ms after it.
        if (times.size() >= 2) {
            EXPECT_GE(times[1] - times[0], 80ms);
        }
        std::this_thread::sleep_for(300ms); // a quiet spell before the next round
    }
}

TEST_F(FrameSenderTest, WhileStatesAreMarkedNoFrameCarriesPartOfOne)
{
    // Fast slots and a short settle: a writer held up half-way through a
    // state (a busy machine) would show in the next frame without marks.
    attachSettling(1ms, 5ms, 5ms, 10s);
    sender->start();
    auto half = [&](int n) {
        const Levels l = stateOf(n);
        for (int ch = 0; ch < z5174d::kChannels / 2; ++ch)
            sender->set(ch, l[static_cast<size_t>(ch)]);
    };
    write(*sender, stateOf(1));
    sender->mark();
    ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(stateOf(1)); }, 2s));
    const size_t from = frameCount();
    sender->mark(); // nothing new: the marks only go on
    half(2);
    std::this_thread::sleep_for(40ms); // held up, well past the settle time
    EXPECT_TRUE(lastFrameIs(stateOf(1))) << "half a state went out";
    write(*sender, stateOf(2));
    sender->mark();
    ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(stateOf(2)); }, 2s));
    for (const Levels &f : framesSince(from))
        EXPECT_EQ(f, stateOf(f[0])) << "a frame with part of a state";
    // A writer that stops marking gets its levels out after the hold.
    half(3);
    Levels mixed = stateOf(2);
    for (int ch = 0; ch < z5174d::kChannels / 2; ++ch)
        mixed[static_cast<size_t>(ch)] = stateOf(3)[static_cast<size_t>(ch)];
    EXPECT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(mixed); }, 2s));
}

TEST_F(FrameSenderTest, ACommittedStateGoesOutInAFrameOfItsOwnFirst)
{
    // What is written within one frame slot, and what goes out: the states
    // written, a commit, and the frames that follow the last frame before.
    struct Case
    {
        const char *name;
        std::vector<int> script; // n > 0: write state n; 0: commit; -1: mark
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"a fade's last tick, then the next step's jump", {1, 0, 2}, {1, 2}},
        {"marked ticks: the latest goes out", {1, -1, 2, -1, 3, -1}, {3}},
        {"a committed last tick, then a marked jump: both, in order", {1, -1, 2, 0, 3, -1}, {2, 3}},
        {"a mark before a commit is part of it", {1, -1, 2, 0}, {2}},
        {"ticks before the last one ride along", {1, 2, 3, 0, 4}, {3, 4}},
        {"a commit with nothing after it", {1, 0}, {1}},
        {"only the latest commit waits", {1, 0, 2, 0, 3}, {2, 3}},
        {"a commit with nothing new sends nothing", {0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service = std::make_shared<FakeLink::Shared>();
        // Slots of 200 ms, no keep-alive within the test.
        attachSettling(1ms, 5ms, 200ms, 10s);
        write(*sender, stateOf(0));
        sender->start();
        ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(stateOf(0)); }, 2s));
        // Right after a frame, so everything below falls in the next slot.
        const size_t before = frameCount();
        write(*sender, stateOf(100));
        ASSERT_TRUE(z5174dtest::eventually([&] { return frameCount() > before; }, 2s));
        const size_t from = frameCount();
        for (int s : c.script) {
            if (s > 0)
                write(*sender, stateOf(s));
            else if (s == 0)
                sender->commit();
            else
                sender->mark();
        }
        const Levels last = c.frames.empty() ? stateOf(100) : stateOf(c.frames.back());
        ASSERT_TRUE(z5174dtest::eventually([&] { return lastFrameIs(last); }, 2s));
        std::this_thread::sleep_for(250ms); // a frame too many would show now
        std::vector<int> sent;
        for (const Levels &f : framesSince(from))
            sent.push_back(f == stateOf(f[0]) ? f[0] : -1);
        EXPECT_EQ(sent, c.frames);
        sender.reset();
    }
}
