/*
 * Tests a timer component on two levels. With a fake library, tick() calls the recorded notify
 * function on the test's own thread and drain() then runs what the timer posted to the Qt event
 * loop, so a test decides when a tick arrives and when it is handled. With the real library, the
 * start and stop functions are tried directly first, then the component on top of them. Handles
 * link the two halves: a start returns one, a stop takes it back, and 0 means that nothing was
 * started.
 */
#include "common/fasttimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A library fake: records the calls, ticks only when told to.
struct FakeLibrary
{
    struct Start
    {
        void (*notify)(void *);
        void *context;
        int resolution;
        int interval;
    };
    std::vector<Start> starts;
    std::vector<int> stops;
    // Handles count from 1 because 0 is the answer of a refused start, and a refused start uses up
    // no number. The tests rely on this: the second successful start has handle 2.
    int nextHandle = 1;
    bool refuse = false;
    FastTimerBinding binding;

    // The binding's lambdas capture nothing and reach the fake through this pointer. The
    // constructor sets it to the newest fake, so a second one alive at the same time would receive
    // the first one's calls.
    static FakeLibrary *current;

    FakeLibrary()
    {
        current = this;
        binding.start = [](void (*n)(void *), void *c, int r, int i) {
            current->starts.push_back({n, c, r, i});
            return current->refuse ? 0 : current->nextHandle++;
        };
        binding.stop = [](int h) { current->stops.push_back(h); };
        binding.minResolution = [] { return 2; };
        binding.maxResolution = [] { return 500; };
    }
    // Needs at least one recorded start, as back() of an empty vector is undefined. It uses the
    // newest start even after a stop, since stops remove nothing from the list.
    void tick() { starts.back().notify(starts.back().context); }
};
FakeLibrary *FakeLibrary::current = nullptr;

void drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(FastTimerTest, WithoutTheLibraryTheTimerIsInert)
{
    TFastTimer t(nullptr, nullptr);
    int ticks = 0;
    t.OnTimer = [&](TFastTimer *) { ++ticks; };
    // Switching on reports success although nothing can run; only reading Enabled back shows that
    // the timer is off.
    EXPECT_TRUE(t.setEnabled(true));
    EXPECT_FALSE(t.Enabled());
    t.setResolution(10);
    EXPECT_EQ(t.Resolution(), 0);
    EXPECT_EQ(t.MinResolution(), 0);
    EXPECT_EQ(t.MaxResolution(), 0);
}

TEST(FastTimerTest, CreationReadsTheBoundsAndKeepsTheDefaults)
{
    FakeLibrary lib;
    TFastTimer t(nullptr, &lib.binding);
    EXPECT_EQ(t.MinResolution(), 2);
    EXPECT_EQ(t.MaxResolution(), 500);
    EXPECT_EQ(t.Resolution(), 10);
    EXPECT_EQ(t.Interval(), 1000);
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.TimerHandle(), 0);
}

TEST(FastTimerTest, AMissingConditionStartsNothingButEnabledReadsTrue)
{
    struct Case
    {
        int interval;
        int resolution;
        bool handler;
    };
    // Each case breaks a single condition: an interval of zero, a negative interval, or no
    // handler.
    for (const Case c : {Case{0, 10, true}, Case{-5, 10, true}, Case{10, 10, false}}) {
        FakeLibrary lib;
        TFastTimer t(nullptr, &lib.binding);
        t.setInterval(c.interval);
        t.setResolution(c.resolution);
        if (c.handler)
            t.OnTimer = [](TFastTimer *) {};
        EXPECT_TRUE(t.setEnabled(true));
        EXPECT_TRUE(t.Enabled());
        EXPECT_TRUE(lib.starts.empty());
        // With a condition missing, the timer calls stop in place of start, and passes 0 because
        // it never had a handle. A start that goes ahead records no stop, as the restart test
        // below shows.
        ASSERT_EQ(lib.stops.size(), 1u);
        EXPECT_EQ(lib.stops[0], 0);
    }
}

TEST(FastTimerTest, ResolutionIsClampedToTheLibrarysBounds)
{
    FakeLibrary lib;
    TFastTimer t(nullptr, &lib.binding);
    // Pairs of the value written and the value read back, with the fake's bounds of 2 and 500: -3
    // rises to 2, 501 falls to 500, and both bounds themselves are kept.
    const std::pair<int, int> cases[] = {{1, 2}, {-3, 2}, {2, 2}, {40, 40}, {500, 500}, {501, 500}};
    for (auto [in, out] : cases) {
        t.setResolution(in);
        EXPECT_EQ(t.Resolution(), out) << in;
    }
}

TEST(FastTimerTest, IntervalAndResolutionRestartARunningTimerOnlyOnChange)
{
    FakeLibrary lib;
    TFastTimer t(nullptr, &lib.binding);
    t.OnTimer = [](TFastTimer *) {};
    t.setInterval(10);
    ASSERT_TRUE(t.setEnabled(true));
    ASSERT_EQ(lib.starts.size(), 1u);
    EXPECT_EQ(lib.starts[0].interval, 10);
    EXPECT_EQ(lib.starts[0].resolution, 10);

    // Writing the same interval again must leave the running timer alone; a restart would show as
    // a second start and a stop.
    t.setInterval(10);
    EXPECT_EQ(lib.starts.size(), 1u);
    EXPECT_TRUE(lib.stops.empty());

    t.setInterval(20);
    ASSERT_EQ(lib.starts.size(), 2u);
    // The change stops handle 1, and the new start returns handle 2.
    EXPECT_EQ(lib.stops, std::vector<int>{1});
    EXPECT_EQ(lib.starts[1].interval, 20);
    EXPECT_EQ(t.TimerHandle(), 2);

    t.setResolution(2);
    ASSERT_EQ(lib.starts.size(), 3u);
    EXPECT_EQ(lib.starts[2].resolution, 2);
    t.setResolution(1); // clamps to 2: no change
    EXPECT_EQ(lib.starts.size(), 3u);

    t.setEnabled(false);
    // Every start has its stop: handles 1 and 2 were stopped by the two restarts, 3 by switching
    // off.
    EXPECT_EQ(lib.stops, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.TimerHandle(), 3); // not reset by a stop
}

TEST(FastTimerTest, AFailedStartIsReportedToTheWriterAndEnabledReadsTrue)
{
    FakeLibrary lib;
    lib.refuse = true;
    TFastTimer t(nullptr, &lib.binding);
    t.OnTimer = [](TFastTimer *) {};
    // The failure is told only by the return value; Enabled keeps what was asked for.
    EXPECT_FALSE(t.setEnabled(true));
    EXPECT_TRUE(t.Enabled());
    t.setEnabled(false);
    // The refused start left the handle at 0, and switching off still passes it to the library.
    EXPECT_EQ(lib.stops, std::vector<int>{0});
}

TEST(FastTimerTest, TicksRunOnTheEventLoopAndStaleOnesAreDropped)
{
    FakeLibrary lib;
    TFastTimer t(nullptr, &lib.binding);
    int ticks = 0;
    t.OnTimer = [&](TFastTimer *sender) {
        EXPECT_EQ(sender, &t);
        ++ticks;
    };
    t.setInterval(100);
    ASSERT_TRUE(t.setEnabled(true));
    lib.tick();
    EXPECT_EQ(ticks, 0); // posted, not called
    drain();
    EXPECT_EQ(ticks, 1);

    // A tick queued before a stop never runs, nor after a restart.
    lib.tick();
    t.setEnabled(false);
    // Switching on again makes the case harder: the timer is enabled when the old tick is
    // delivered, so a look at Enabled alone would let it through and the count would reach 2.
    t.setEnabled(true);
    drain();
    EXPECT_EQ(ticks, 1);
}

TEST(FastTimerTest, AtMostASecondsWorthOfTicksWaits)
{
    FakeLibrary lib;
    TFastTimer t(nullptr, &lib.binding);
    int ticks = 0;
    t.OnTimer = [&](TFastTimer *) { ++ticks; };
    t.setInterval(250);
    ASSERT_TRUE(t.setEnabled(true));
    // The limit is 1000 ms divided by the interval: 1000 / 250 = 4. Of the ten ticks below, four
    // are queued and six are dropped.
    EXPECT_EQ(t.tickBacklogLimit(), 4);
    for (int i = 0; i < 10; ++i)
        lib.tick();
    drain();
    EXPECT_EQ(ticks, 4);

    t.setInterval(5000); // still one may wait
    // 1000 / 5000 is 0 in whole numbers, so the limit has a floor of 1; otherwise a slow timer
    // could never tick. One of the two ticks below gets through and brings the count from 4 to 5.
    EXPECT_EQ(t.tickBacklogLimit(), 1);
    lib.tick();
    lib.tick();
    drain();
    EXPECT_EQ(ticks, 5);
}

TEST(FastTimerTest, AHandlerErrorIsShownAndTheNextTickComes)
{
    FakeLibrary lib;
    TFastTimer t(nullptr, &lib.binding);
    int ticks = 0;
    QStringList shown;
    t.onError = [&](const QString &m) { shown << m; };
    t.OnTimer = [&](TFastTimer *) {
        // The count goes up before the throw, so a total of 2 shows that the second tick still
        // came. The exception must end inside the timer and reach onError as text, not travel on
        // through the event loop.
        if (++ticks == 1)
            throw std::runtime_error("I/O error 28");
    };
    t.setInterval(10);
    ASSERT_TRUE(t.setEnabled(true));
    lib.tick();
    drain();
    lib.tick();
    drain();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(shown, QStringList{QStringLiteral("I/O error 28")});
}

TEST(FastTimerTest, ATickArrivingWhileTheHandlerRunsIsDropped)
{
    FakeLibrary lib;
    TFastTimer t(nullptr, &lib.binding);
    int ticks = 0;
    t.OnTimer = [&](TFastTimer *) {
        ++ticks;
        // Were this tick accepted, the drain below would call the handler again from within
        // itself, and so on without end.
        lib.tick();
        drain(); // a handler that pumps
    };
    t.setInterval(10);
    ASSERT_TRUE(t.setEnabled(true));
    lib.tick();
    drain();
    EXPECT_EQ(ticks, 1);
}

TEST(FastTimerTest, DestroyingARunningTimerStopsItFirst)
{
    FakeLibrary lib;
    {
        // The inner block destroys the timer before the fake, so the stop made by its destructor
        // can still be recorded and checked.
        TFastTimer t(nullptr, &lib.binding);
        t.OnTimer = [](TFastTimer *) {};
        ASSERT_TRUE(t.setEnabled(true));
        lib.tick(); // waits in the queue
    }
    EXPECT_EQ(lib.stops, std::vector<int>{1});
    drain(); // the queued tick went with the timer
}

// The real library, loaded from the program's folder.
class FastTimerLibraryTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use b without
    // checking it for null.
    void SetUp() override
    {
        ASSERT_TRUE(loadFastTimerLibrary());
        b = fastTimerBinding();
        ASSERT_NE(b, nullptr);
    }
    const FastTimerBinding *b = nullptr;
};

TEST_F(FastTimerLibraryTest, TicksWhileStartedAndNoneOnceStopped)
{
    EXPECT_EQ(b->minResolution(), 1);
    EXPECT_EQ(b->maxResolution(), 1000);
    // The test's thread only sleeps while the ticks come, so they arrive on another thread and the
    // counter has to be atomic.
    std::atomic<int> count{0};
    auto notify = [](void *c) { static_cast<std::atomic<int> *>(c)->fetch_add(1); };
    const int h = b->start(notify, &count, 1, 2);
    ASSERT_NE(h, 0);
    QElapsedTimer clock;
    clock.start();
    // The five-second limit turns a timer that never ticks into a failed check instead of a hang.
    while (count.load() < 5 && clock.elapsed() < 5000)
        QThread::msleep(1);
    b->stop(h);
    const int atStop = count.load();
    EXPECT_GE(atStop, 5);
    // 20 ms is ten intervals of 2 ms, long enough for a tick that outlived the stop to show.
    QThread::msleep(20);
    EXPECT_EQ(count.load(), atStop);
    // Stale and empty handles are harmless; handles are not reused.
    b->stop(h);
    b->stop(0);
    const int h2 = b->start(notify, &count, 1, 1000);
    EXPECT_NE(h2, h);
    b->stop(h2);
    EXPECT_EQ(b->start(notify, &count, 1, 0), 0);
    EXPECT_EQ(b->start(nullptr, &count, 1, 10), 0);
}

TEST_F(FastTimerLibraryTest, ATimerCanStopItselfFromItsNotify)
{
    struct Self
    {
        const FastTimerBinding *b;
        std::atomic<int> handle{0};
        std::atomic<int> count{0};
    } self{b};
    const int handle = b->start(
        [](void *c) {
            auto *s = static_cast<Self *>(c);
            // The first tick can come before start has returned the handle.
            int h;
            while ((h = s->handle.load()) == 0)
                std::this_thread::yield();
            // fetch_add returns the count before the addition, so only the first tick sees 0 and
            // calls stop.
            if (s->count.fetch_add(1) == 0)
                s->b->stop(h);
        },
        &self, 1, 1);
    ASSERT_NE(handle, 0);
    // Releases a first tick that is already waiting for the handle. Until this store, that tick
    // keeps looping in the notify function.
    self.handle.store(handle);
    // A busy machine may start the timer's thread late: the first tick is
    // awaited, then a few more intervals in which no second one may come.
    for (int i = 0; i < 500 && self.count.load() == 0; ++i)
        QThread::msleep(10);
    QThread::msleep(30);
    EXPECT_EQ(self.count.load(), 1);
    b->stop(handle); // stale by now: does nothing, and no tick outlives self
}

TEST_F(FastTimerLibraryTest, TheComponentTicksOnTheRealLibrary)
{
    TFastTimer t;
    // A plain int is enough here, unlike above: the component runs its handler from the event
    // loop, on this thread.
    int ticks = 0;
    t.OnTimer = [&](TFastTimer *) { ++ticks; };
    t.setInterval(5);
    t.setResolution(1);
    ASSERT_TRUE(t.setEnabled(true));
    QElapsedTimer clock;
    clock.start();
    while (ticks < 3 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    t.setEnabled(false);
    EXPECT_GE(ticks, 3);
    const int atStop = ticks;
    QThread::msleep(20);
    // Ticks posted before the stop may still be in the queue; running the loop once more shows
    // that they are dropped.
    drain();
    EXPECT_EQ(ticks, atStop);
}

} // namespace
