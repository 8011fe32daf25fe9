#include "runtime/timer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTest>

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

TEST(Timer, IntervalZeroArmsButNeverFires)
{
    Timer t;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    t.setEnabled(true);
    EXPECT_EQ(t.interval(), 0);
    EXPECT_TRUE(t.isEnabled());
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
    EXPECT_GT(t.remainingTime(), 11000000);
}

TEST(Timer, HandlerMayDeleteItsTimer)
{
    auto *t = new Timer;
    int ticks = 0;
    t->onTimer = [&] {
        ++ticks;
        delete t;
    };
    t->fire();
    EXPECT_EQ(ticks, 1);
}
