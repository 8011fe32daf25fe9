#include "playback/stepmath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace showdeck::playback;

TEST(StepTime, TextToSeconds)
{
    const struct
    {
        const char *text;
        float seconds;
    } cases[] = {
        {"01:30.5", 90.5f},
        {"00:00.0", 0.0f},
        {"00:02.0", 2.0f},
        {"00:00.7", 0.7f},
        {"99:59.9", 5999.9f},
        {"10:00.0", 600.0f},
        {"00:05.5 and more", 5.5f}, // fields are taken by position
        // Texts that do not read as a time count as 0.
        {"", 0.0f},
        {"00:0", 0.0f},
        {"00:00.", 0.0f},
        {"ab:cd.e", 0.0f},
        {"00:00.x", 0.0f},
        {"0x:10.0", 0.0f},
        {"  :  .  ", 0.0f},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StepTimeToSeconds(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

TEST(StepTime, AFailedTextDoesNotInheritTheTimeBefore)
{
    EXPECT_EQ(StepTimeToSeconds(QStringLiteral("01:30.5")), 90.5f);
    EXPECT_EQ(StepTimeToSeconds(QStringLiteral("xx:yy.z")), 0.0f);
}

TEST(FadeArithmetic, KForEveryStripSize)
{
    auto expected = [](int n) {
        if (n == 1)
            return 32;
        if (n == 2)
            return 16;
        if (n == 3)
            return 11;
        if (n == 4)
            return 8;
        if (n == 5)
            return 6;
        if (n <= 7)
            return 5;
        if (n <= 9)
            return 4;
        if (n <= 12)
            return 3;
        if (n <= 21)
            return 2;
        return 1; // 22..63, and from 64 on where the formula gives 0
    };
    for (int n = 1; n <= 600; ++n)
        EXPECT_EQ(faderK(n), expected(n)) << n << " faders";
    EXPECT_EQ(faderK(0), 32);
}

TEST(FadeArithmetic, WorkedFigures)
{
    // Speed 10, 12 faders (K = 3).
    for (Variant v : {Variant::SceneStart, Variant::Tick}) {
        EXPECT_EQ(levelTime(2.0f, 100), 20.0f);
        EXPECT_EQ(fadeIncrement(v, 2.0f, 100, 3), 1);
        EXPECT_EQ(levelTime(2.0f, 40), 50.0f);
        EXPECT_EQ(fadeIncrement(v, 2.0f, 40, 3), 1);
        EXPECT_EQ(levelTime(0.5f, 200), 2.5f);
        EXPECT_EQ(fadeIncrement(v, 0.5f, 200, 3), 200);
        EXPECT_EQ(tickInterval(v, 2.0f, 100, 1.0), 20);
        EXPECT_EQ(tickInterval(v, 0.5f, 200, 1.0), 10);
    }
}

TEST(FadeArithmetic, FiveMillisecondsPerUnitIsTheEdgeOfAFastFade)
{
    // Below 5 ms per unit the channel jumps its whole Dif in one increment.
    for (Variant v : {Variant::SceneStart, Variant::Tick})
        EXPECT_EQ(fadeIncrementFromLevelTime(v, 4.99f, 200, 3), 200);
    // At 5.0 q = 200 / 6: the scene start takes 1, the tick q / K cut.
    EXPECT_EQ(fadeIncrementFromLevelTime(Variant::SceneStart, 5.0f, 200, 3), 1);
    EXPECT_EQ(fadeIncrementFromLevelTime(Variant::Tick, 5.0f, 200, 3), 11);
    EXPECT_EQ(fadeIncrementFromLevelTime(Variant::Tick, 5.0f, 200, 1), 33);
    // The same edge reached from real step data: 1 s over 200 units is 5.0,
    // over 201 units 4.975.
    EXPECT_EQ(fadeIncrement(Variant::Tick, 1.0f, 200, 3), 11);
    EXPECT_EQ(fadeIncrement(Variant::Tick, 1.0f, 201, 3), 201);
    EXPECT_EQ(fadeIncrement(Variant::SceneStart, 1.0f, 201, 3), 201);
}

TEST(FadeArithmetic, IncrementIsNeverBelowOne)
{
    // q / K below 1, a Dif of 0, and damaged negative distances.
    EXPECT_EQ(fadeIncrement(Variant::Tick, 2.0f, 100, 32), 1);
    for (Variant v : {Variant::SceneStart, Variant::Tick}) {
        EXPECT_EQ(fadeIncrement(v, 2.0f, 0, 3), 1);
        EXPECT_EQ(fadeIncrement(v, 0.0f, 0, 3), 1);
        EXPECT_EQ(fadeIncrement(v, 2.0f, -40, 3), 1);
        EXPECT_EQ(fadeIncrement(v, -3.0f, 10, 3), 10);
    }
}

TEST(FadeArithmetic, TickIntervalCutsWhereTheSceneStartRounds)
{
    // 1 s over 6 units: 166.67 ms.
    EXPECT_EQ(tickInterval(Variant::SceneStart, 1.0f, 6, 1.0), 167);
    EXPECT_EQ(tickInterval(Variant::Tick, 1.0f, 6, 1.0), 166);
    // Without a lead channel the tick runs at the speed fader's value in ms.
    for (int16_t v = 1; v <= 20; ++v) {
        EXPECT_EQ(tickInterval(Variant::SceneStart, 2.0f, 0, speedFactor(v)), v) << v;
        EXPECT_EQ(tickInterval(Variant::Tick, 2.0f, 0, speedFactor(v)), v) << v;
    }
    // The slow speed doubles a lead channel's interval.
    EXPECT_EQ(tickInterval(Variant::Tick, 2.0f, 100, speedFactor(20)), 40);
    EXPECT_EQ(tickInterval(Variant::Tick, 2.0f, 100, speedFactor(1)), 2);
}

TEST(FadeArithmetic, WaitIntervals)
{
    const QString halfSecond = QStringLiteral("00:00.5");
    EXPECT_EQ(waitInterval(Variant::SceneStart, true, halfSecond, speedFactor(10)), 500);
    EXPECT_EQ(waitInterval(Variant::SceneStart, true, halfSecond, speedFactor(20)), 1000);
    // 0.7 x 700 is 489.99999999999994: the tick cuts it for a wait reached
    // through a marked entry and rounds it otherwise.
    const QString wait = QStringLiteral("00:00.7");
    EXPECT_EQ(speedFactor(7) * 700.0, 489.99999999999994);
    EXPECT_EQ(waitInterval(Variant::Tick, true, wait, speedFactor(7)), 489);
    EXPECT_EQ(waitInterval(Variant::Tick, false, wait, speedFactor(7)), 490);
    EXPECT_EQ(waitInterval(Variant::SceneStart, true, wait, speedFactor(7)), 490);
    EXPECT_EQ(waitInterval(Variant::SceneStart, false, wait, speedFactor(7)), 490);
    EXPECT_EQ(waitInterval(Variant::Tick, true, kNoTime, speedFactor(10)), 0);
    EXPECT_EQ(waitInterval(Variant::Tick, true, QStringLiteral("99:99.9"), speedFactor(20)),
              12079800); // (99 x 60 + 99.9) s, doubled
}

TEST(FadeArithmetic, WholeIntervalNeverOverflows)
{
    EXPECT_EQ(wholeInterval(std::nan(""), true), 0);
    EXPECT_GT(wholeInterval(INFINITY, false), 0);
    EXPECT_LT(wholeInterval(-INFINITY, true), 0);
    EXPECT_EQ(wholeInterval(2.5, false), 2);
    EXPECT_EQ(wholeInterval(3.5, false), 4);
    EXPECT_EQ(wholeInterval(3.9, true), 3);
}

TEST(ClockAndSpeedText, Texts)
{
    const struct
    {
        int64_t ms;
        const char *text;
    } clocks[] = {
        {0, "00:00.0"},     {99, "00:00.0"},      {100, "00:00.1"},      {59999, "00:59.9"}, {60000, "01:00.0"},
        {75300, "01:15.3"}, {5999999, "99:59.9"}, {6000000, "100:00.0"}, {-2500, "00:00.0"},
    };
    for (const auto &c : clocks)
        EXPECT_EQ(clockText(c.ms), QString::fromLatin1(c.text)) << c.ms;

    const struct
    {
        int16_t value;
        const char *text;
    } speeds[] = {{1, "200 %"}, {2, "180 %"}, {10, "100 %"}, {19, "10 %"}, {20, "0 %"}};
    for (const auto &s : speeds)
        EXPECT_EQ(speedText(s.value), QString::fromLatin1(s.text)) << s.value;
}
