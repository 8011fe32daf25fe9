#include "runtime/timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

using rt::Timer;

TEST(Timer, FiresAtItsIntervalWhileEnabled)
{
    Timer t;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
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
