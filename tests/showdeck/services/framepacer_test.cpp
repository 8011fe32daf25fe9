// The frame pacing of a window: repaints held to one every other DMX frame
// while pacing is on, every change still drawn by the end of its interval,
// the screen never more than a tick behind, and the work that waits for the
// next frame.

#include "services/framepacer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A part of the window that counts its paints and what it showed.
class Part : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    int level = 0;
    int shown = -1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        shown = level;
        QPainter(this).fillRect(rect(), QColor(level, 0, 0));
    }
};

class PacedWindow : public QWidget
{
public:
    enum Clock { TestClock, RealClock };
    explicit PacedWindow(Clock clock = TestClock)
    {
        // Made once the window is, as the main window does: the pacer's
        // own arrival is an event of the window.
        pacer = new FramePacer(*this, [this] { return pacing; });
        if (clock == TestClock)
            pacer->setClock([this] { return now; });
        resize(100, 100);
        part.setGeometry(10, 10, 20, 20);
    }
    bool pacing = false;
    int64_t now = 1'000'000'000;
    FramePacer *pacer = nullptr; // a child of the window
    Part part{this};

protected:
    bool event(QEvent *e) override { return (pacer && pacer->holdUpdate(e)) || QWidget::event(e); }
};

class FramePacerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    // The part changes and the event loop runs, as after one playback tick.
    void tick(int level)
    {
        window.part.level = level;
        window.part.update();
        settle();
    }
    // A playback tick: the part changes, the tick is applied, the events run.
    void applyTick(int level)
    {
        window.part.level = level;
        window.part.update();
        window.pacer->tickApplied();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    PacedWindow window;
};

TEST_F(FramePacerTest, WithoutPacingEveryChangeIsDrawnAtOnce)
{
    for (int level = 1; level <= 3; ++level) {
        const int before = window.part.paints;
        tick(level);
        EXPECT_EQ(window.part.paints, before + 1);
        EXPECT_EQ(window.part.shown, level);
    }
    EXPECT_FALSE(window.pacer->dueTimer().isActive());
}

// Frames drawn without pacing, however many and however fast (a fader
// dragged, the wheel, a preview), leave nothing owed: once pacing starts, the
// first tick is drawn at once and a change held is due within an interval.
TEST_F(FramePacerTest, FramesDrawnBeforePacingStartsDoNotPutOffTheFirstPacedFrames)
{
    constexpr int64_t Ms = 1'000'000;
    struct Case
    {
        const char *what;
        int frames;
        int64_t gapNs;
    };
    const Case cases[] = {
        {"a fader dragged for 10 s, 100 moves a second", 1000, 10 * Ms},
        {"a burst of 200 repaints within a few ms", 200, Ms / 50},
        {"44 a second, just the frame rate", 440, FramePacer::FrameNs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window.pacing = false;
        for (int i = 0; i < c.frames; ++i) {
            window.now += c.gapNs;
            tick(1 + i % 200);
        }
        ASSERT_EQ(window.part.shown, 1 + (c.frames - 1) % 200) << "drawn at once without pacing";

        // Play: the first tick comes a moment later.
        window.pacing = true;
        window.now += FramePacer::DrawNs;
        applyTick(250);
        EXPECT_EQ(window.part.shown, 250) << "the first tick is drawn at once";
        window.now += Ms;
        tick(251);
        EXPECT_EQ(window.part.shown, 250);
        ASSERT_TRUE(window.pacer->dueTimer().isActive());
        EXPECT_LE(window.pacer->dueTimer().interval(), int((FramePacer::DrawNs + FramePacer::SlackNs) / Ms) + 1)
            << "what is held is due within an interval";
        window.now += FramePacer::DrawNs + FramePacer::SlackNs;
        window.pacer->frameDue();
        settle();
        EXPECT_EQ(window.part.shown, 251);
    }
}

TEST_F(FramePacerTest, WhilePacingASecondChangeInAnIntervalWaitsForItsEndAndTheLastOneIsDrawn)
{
    window.pacing = true;
    window.now += FramePacer::WaitNs; // an interval since the last drawing
    tick(1);
    ASSERT_EQ(window.part.shown, 1) << "the first change after an interval is drawn at once";
    const int paints = window.part.paints;

    window.now += FramePacer::DrawNs / 2;
    tick(2);
    tick(3);
    EXPECT_EQ(window.part.paints, paints) << "held inside the interval";
    ASSERT_TRUE(window.pacer->dueTimer().isActive());
    const int left = int((FramePacer::WaitNs - FramePacer::DrawNs / 2 + 999'999) / 1'000'000);
    EXPECT_EQ(window.pacer->dueTimer().interval(), left) << "due when the interval is over";

    window.now += FramePacer::WaitNs - FramePacer::DrawNs / 2;
    window.pacer->frameDue(); // what the due timer does
    settle();
    EXPECT_EQ(window.part.paints, paints + 1) << "one drawing for the two changes";
    EXPECT_EQ(window.part.shown, 3);

    // A change that comes when the interval is over is drawn at once, one
    // that comes a little earlier still waits.
    window.now += FramePacer::WaitNs - 1'000'000;
    tick(4);
    EXPECT_EQ(window.part.shown, 3);
    window.now += 1'000'000;
    window.pacer->frameDue();
    settle();
    EXPECT_EQ(window.part.shown, 4);
    window.now += FramePacer::WaitNs;
    tick(5);
    EXPECT_EQ(window.part.shown, 5) << "the interval is over, drawn at once";
}

TEST_F(FramePacerTest, APlaybackTickAnIntervalAfterTheLastDrawnIsDrawnInItsOwnWakeUp)
{
    window.pacing = true;
    window.now += FramePacer::DrawNs;
    applyTick(1);
    ASSERT_EQ(window.part.shown, 1);

    // Too soon after the last tick's frame: held as any change.
    window.now += FramePacer::TickFrameNs - 1'000'000;
    applyTick(2);
    EXPECT_EQ(window.part.shown, 1);
    ASSERT_TRUE(window.pacer->dueTimer().isActive());

    // A tick later on draws the held request at once, with its own state.
    window.now += 2'000'000;
    applyTick(3);
    EXPECT_EQ(window.part.shown, 3);
    EXPECT_FALSE(window.pacer->dueTimer().isActive()) << "no frame left to wait for";

    // A tick whose repaint comes after it (the usual order) is drawn too;
    // another change as early is held.
    window.now += FramePacer::TickFrameNs + 1'000'000;
    applyTick(4);
    EXPECT_EQ(window.part.shown, 4);
    window.now += FramePacer::TickFrameNs + 1'000'000;
    tick(5);
    EXPECT_EQ(window.part.shown, 4);

    // Without pacing a tick changes nothing.
    window.pacing = false;
    window.pacer->tickApplied();
    window.pacer->frameDue();
    settle();
    EXPECT_EQ(window.part.shown, 5);
}

// Playback applies a tick about once a frame, and every other one is drawn.
// What else changes in between (the clock, a picture) is drawn with the
// next tick that is drawn, not in a frame of its own: such a frame would
// cost a wake-up and leave the ticks after it too close to a frame to be
// drawn when they come.
TEST_F(FramePacerTest, BetweenTicksInRhythmOtherChangesWaitForTheNextTickDrawn)
{
    constexpr int64_t Ms = 1'000'000;
    constexpr int64_t TickNs = 22 * Ms; // two 11 ms fade ticks
    window.pacing = true;
    window.now += FramePacer::DrawNs;
    applyTick(1);
    ASSERT_EQ(window.part.shown, 1);
    const int64_t frames = window.pacer->framesDrawn();

    // The next tick, a frame on, waits: until just after the tick after it
    // is due.
    window.now += TickNs;
    applyTick(2);
    EXPECT_EQ(window.part.shown, 1);
    ASSERT_TRUE(window.pacer->dueTimer().isActive());
    EXPECT_EQ(window.pacer->dueTimer().interval(), int((FramePacer::WaitNs - TickNs + Ms - 1) / Ms));

    // The clock changes 5 ms after it: it waits with it.
    window.now += 5 * Ms;
    tick(3);
    EXPECT_EQ(window.part.shown, 1);
    EXPECT_TRUE(window.pacer->dueTimer().isActive());

    // The tick comes: one frame for all three.
    window.now += TickNs - 5 * Ms;
    applyTick(4);
    EXPECT_EQ(window.part.shown, 4);
    EXPECT_EQ(window.pacer->framesDrawn(), frames + 1);
    EXPECT_FALSE(window.pacer->dueTimer().isActive());

    // The ticks stop (a wait follows): what waits is drawn when the
    // interval is over.
    window.now += 5 * Ms;
    tick(5);
    ASSERT_TRUE(window.pacer->dueTimer().isActive());
    EXPECT_EQ(window.pacer->dueTimer().interval(), int((FramePacer::WaitNs - 5 * Ms + Ms - 1) / Ms));
    window.now += FramePacer::WaitNs - 5 * Ms;
    window.pacer->frameDue();
    settle();
    EXPECT_EQ(window.part.shown, 5);

    // The ticks come again, the first soon after that frame: the second
    // after it is drawn, and the frames follow the ticks again.
    window.now += 3 * Ms;
    applyTick(6);
    EXPECT_EQ(window.part.shown, 5);
    window.now += TickNs;
    applyTick(7);
    EXPECT_EQ(window.part.shown, 5);
    window.now += TickNs;
    applyTick(8);
    EXPECT_EQ(window.part.shown, 8);
}

// Ticks 22 ms apart (two fade ticks of 11 ms) come a little more often than
// the wire's frames: every other one is drawn, in its own wake-up, and the
// screen is never more than one tick behind.
TEST_F(FramePacerTest, TicksALittleLessThanAFrameApartAreDrawnEveryOtherOneAndNeverLagTwo)
{
    constexpr int64_t TickNs = 22'000'000;
    constexpr int Ticks = 300;
    window.pacing = true;
    const int64_t before = window.pacer->framesDrawn();
    int drawnAtTheirTick = 0;
    for (int k = 1; k <= Ticks; ++k) {
        window.now += TickNs;
        applyTick(k % 256);
        drawnAtTheirTick += window.part.shown == k % 256;
        EXPECT_TRUE(window.part.shown == k % 256 || window.part.shown == (k - 1) % 256) << "tick " << k;
        if (window.pacer->dueTimer().isActive()) {
            EXPECT_GT(window.pacer->dueTimer().interval(), int(TickNs / 1'000'000)) << "tick " << k;
        }
    }
    EXPECT_LE(window.pacer->framesDrawn() - before, Ticks / 2 + 1);
    EXPECT_GE(drawnAtTheirTick, Ticks / 2 - 1);
}

// Work that a tick leaves (readouts, pictures) is done in the tick's own
// wake-up, and what it draws goes into the tick's frame.
TEST_F(FramePacerTest, WorkATickLeavesIsDrawnInTheTicksFrame)
{
    QObject owner;
    window.pacing = true;
    window.now += FramePacer::DrawNs;
    applyTick(1);
    ASSERT_EQ(window.part.shown, 1);
    // A tick TickFrameNs on, before the interval is over.
    window.now += FramePacer::TickFrameNs + 1'000'000;
    window.pacer->beforeFrame(&owner, [&] {
        window.part.level = 7;
        window.part.update();
    });
    window.pacer->tickApplied();
    settle();
    EXPECT_EQ(window.part.shown, 7);
    EXPECT_FALSE(window.pacer->dueTimer().isActive()) << "no wake-up left for the work";
}

TEST_F(FramePacerTest, PacingEndedMidIntervalDrawsTheNextChangeAtOnce)
{
    window.pacing = true;
    window.now += FramePacer::WaitNs;
    tick(1);
    window.now += 1'000'000;
    tick(2);
    ASSERT_EQ(window.part.shown, 1);
    window.pacing = false;
    window.pacer->frameDue(); // the held request goes out
    settle();
    EXPECT_EQ(window.part.shown, 2);
    tick(3);
    EXPECT_EQ(window.part.shown, 3);
}

TEST_F(FramePacerTest, WorkRunsOnceJustBeforeTheFrameThatShowsIt)
{
    std::vector<int> ran; // the level the part had when the work ran
    QObject owner;
    window.pacing = true;
    window.now += FramePacer::WaitNs;
    tick(1);
    window.now += 1'000'000;
    for (int i = 0; i < 3; ++i)
        window.pacer->beforeFrame(&owner, [&] {
            ran.push_back(window.part.level);
            window.part.level = 9; // what the work draws lands in this frame
            window.part.update();
        });
    settle();
    EXPECT_TRUE(ran.empty()) << "not inside the frame already drawn";
    window.now += FramePacer::DrawNs;
    window.pacer->frameDue();
    settle();
    EXPECT_EQ(ran, std::vector<int>{1}) << "three requests from one owner, one run";
    EXPECT_EQ(window.part.shown, 9);
}

TEST_F(FramePacerTest, WorkWithoutPacingRunsWhenTheEventsAreOverAndWorkOfAGoneOwnerIsDropped)
{
    int runs = 0;
    QObject owner;
    window.pacer->beforeFrame(&owner, [&] { ++runs; });
    window.pacer->beforeFrame(&owner, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    settle();
    EXPECT_EQ(runs, 1);

    auto gone = std::make_unique<QObject>();
    window.pacer->beforeFrame(gone.get(), [&] { ++runs; });
    gone.reset();
    settle();
    EXPECT_EQ(runs, 1);
}

// The same with the real clock, timer and event loop: quick repaints without
// pacing, then a playback of ticks 11 ms apart; the window draws from the
// start, at about every other tick, and without pacing again each change is
// drawn at once. Twice, to cover the switch back and forth.
TEST(FramePacerRealTimerTest, AfterQuickRepaintsThePlayedTicksAreDrawnFromTheStartAndWithoutPacingAtOnce)
{
    PacedWindow window(PacedWindow::RealClock);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    int level = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first play" : "second play");
        // A fader dragged fast: far more repaints a second than the wire's
        // frames, each drawn at once.
        window.pacing = false;
        for (int i = 0; i < 300; ++i) {
            const int paints = window.part.paints;
            window.part.level = ++level % 200;
            window.part.update();
            settle();
            ASSERT_EQ(window.part.paints, paints + 1) << "repaint " << i;
        }

        // Play: ticks 11 ms apart for half a second.
        window.pacing = true;
        const int paintsAtPlay = window.part.paints;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, &window, [&] {
            window.part.level = ++level % 200;
            window.part.update();
            window.pacer->tickApplied();
        });
        ticks.start(11);
        QTest::qWait(500);
        ticks.stop();
        const int drawn = window.part.paints - paintsAtPlay;
        // About 22 a second: 11 in the half second; a busy machine may draw
        // fewer, never none, and never more than the wire's frames.
        EXPECT_GE(drawn, 4) << "the window draws from the first ticks on";
        EXPECT_LE(drawn, 23);
        // The last tick is on screen within an interval.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.part.shown == level % 200; }, 1000));
    }
    window.pacing = false;
    const int paints = window.part.paints;
    window.part.level = ++level % 200;
    window.part.update();
    settle();
    EXPECT_EQ(window.part.paints, paints + 1) << "without pacing again, drawn at once";
}

} // namespace
