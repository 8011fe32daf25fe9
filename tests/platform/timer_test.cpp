/*
 * Drives a timer through its handler, its interval and its enabled state, with the Qt event loop
 * run by waits so that ticks can arrive. Setting an interval does not start it; ticks need both
 * the enabled state and an interval above zero.
 */
#include "runtime/timer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTest>

#include <vector>

using rt::Timer;

TEST(Timer, FiresAtItsIntervalWhileEnabled)
{
    Timer t;
    int ticks = 0;
    bool onUiThread = true;
    t.onTimer = [&] {
        ++ticks;
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    };
    EXPECT_FALSE(t.isEnabled());
    ASSERT_TRUE(t.setInterval(5));
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0); // disabled until code enables it
    t.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    t.setEnabled(false);
    const int after = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, after);
    EXPECT_TRUE(onUiThread);
}

TEST(Timer, ADelayedTickComesLaterAndTheIntervalGoesOn)
{
    Timer t;
    std::vector<qint64> at;
    QElapsedTimer clock;
    t.onTimer = [&] { at.push_back(clock.elapsed()); };
    ASSERT_TRUE(t.setInterval(20));
    t.delayNext(100); // not armed: nothing to delay
    EXPECT_EQ(t.remainingTime(), -1);
    t.setEnabled(true);
    clock.start();
    t.delayNext(150);
    // More than the 20 ms interval could leave, so the delay must have taken hold.
    EXPECT_GT(t.remainingTime(), 100);
    EXPECT_EQ(t.interval(), 20) << "the interval stays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return at.size() >= 3; }, 3000));
    t.setEnabled(false);
    EXPECT_GE(at[0], 150);
    // A delay that stuck would put about 150 ms between ticks; 120 leaves a slow machine room
    // above the expected 20.
    EXPECT_LT(at[1] - at[0], 120) << "then every interval again";
    // A new interval or a restart drops the delay.
    at.clear();
    t.setEnabled(true);
    t.delayNext(2000);
    ASSERT_TRUE(t.setInterval(10));
    // Had the pending delay survived the new interval, nearly 2000 ms would remain.
    EXPECT_LE(t.remainingTime(), 10);
    t.setEnabled(false);
}

TEST(Timer, IntervalZeroArmsButNeverFires)
{
    Timer t;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    t.setEnabled(true);
    EXPECT_EQ(t.interval(), 0);
    EXPECT_TRUE(t.isEnabled());
    // Enabled and armed are separate states: with interval 0 the timer is enabled, yet no tick is
    // pending.
    EXPECT_FALSE(t.isArmed());
    EXPECT_EQ(t.remainingTime(), -1);
    QTest::qWait(50);
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, RefusedIntervalKeepsThePreviousOne)
{
    Timer t;
    ASSERT_TRUE(t.setInterval(250));
    EXPECT_FALSE(t.setInterval(-1));
    EXPECT_FALSE(t.setInterval(Timer::kMaxInterval + 1));
    EXPECT_EQ(t.interval(), 250);
    // Long waits of playback are fine.
    EXPECT_TRUE(t.setInterval(12000000));
    t.setEnabled(true);
    EXPECT_TRUE(t.isArmed());
    EXPECT_EQ(t.interval(), 12000000);
    // 12000000 ms is 3 hours 20 minutes; the bound shows that the wait is not cut down.
    EXPECT_GT(t.remainingTime(), 11000000);
}

TEST(Timer, HandlerMayDeleteItsTimer)
{
    auto *t = new Timer;
    int ticks = 0;
    t->onTimer = [&] {
        ++ticks;
        // Comes last because the handler belongs to the timer and its captures may go with it.
        delete t;
    };
    t->fire();
    EXPECT_EQ(ticks, 1);
}
