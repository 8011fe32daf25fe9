#include "playback/stepmath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

TEST(FadeArithmetic, WorkedFigures)
{
    struct Case
    {
        float fade;
        int16_t lead;
        Variant variant;
        int64_t interval;
        int32_t ticks;
    };
    // Speed 10. The interval follows the lead channel; the ticks make the
    // fade last its fade time at that interval.
    const Case cases[] = {
        {1.5f, 221, Variant::SceneStart, 10, 150}, {1.5f, 221, Variant::Tick, 10, 150},
        {3.0f, 221, Variant::Tick, 13, 231},       {3.0f, 221, Variant::SceneStart, 14, 214},
        {2.0f, 100, Variant::Tick, 20, 100},       {0.5f, 200, Variant::SceneStart, 10, 50},
    };
    for (const Case &c : cases) {
        const int64_t interval = tickInterval(c.variant, c.fade, c.lead, 1.0);
        EXPECT_EQ(interval, c.interval) << c.fade << " s, lead " << c.lead;
        EXPECT_EQ(fadeTicks(fadeDuration(c.fade, 1.0), interval), c.ticks) << c.fade << " s, lead " << c.lead;
    }
    EXPECT_EQ(levelTime(2.0f, 100), 20.0f);
    EXPECT_EQ(levelTime(0.5f, 200), 2.5f);
}

TEST(FadeArithmetic, TicksOfEveryFade)
{
    // The longest fade without a lead channel at the fastest speed needs
    // more ticks than 16 bits hold.
    EXPECT_EQ(fadeDuration(6099.9f, 0.1), 0.1 * static_cast<double>(6099.9f) * 1000.0);
    EXPECT_EQ(fadeTicks(fadeDuration(6099.9f, 0.1), 1), 609990);
    // Rounded halves to even; at least one tick, also for no time at all,
    // a negative time or a bad interval.
    EXPECT_EQ(fadeTicks(25.0, 10), 2);
    EXPECT_EQ(fadeTicks(35.0, 10), 4);
    EXPECT_EQ(fadeTicks(0.0, 10), 1);
    EXPECT_EQ(fadeTicks(4.0, 10), 1);
    EXPECT_EQ(fadeTicks(-3000.0, 10), 1);
    EXPECT_EQ(fadeTicks(std::nan(""), 10), 1);
    EXPECT_EQ(fadeTicks(100.0, 0), 100);
    EXPECT_EQ(fadeTicks(1e300, 1), INT32_MAX);
}

TEST(FadeArithmetic, OffsetsReachTheDistanceOnTheLastTickOnly)
{
    const int32_t distances[] = {0, 1, 2, 40, 221, 255};
    const int32_t tickCounts[] = {1, 2, 7, 150, 231, 609990};
    for (int32_t d : distances)
        for (int32_t t : tickCounts) {
            int32_t before = 0;
            int32_t lastTick = 0;
            // Every tick of short fades; of long ones the first, the last and a spread between.
            for (int32_t k = 0; k <= t; k += (t > 1000 && k > 10 && k < t - 10) ? 997 : 1) {
                const int32_t at = fadeOffsetAt(d, k, t);
                EXPECT_GE(at, before) << d << " over " << t << ", tick " << k;
                // Equal steps: what one tick adds differs by one unit at most.
                EXPECT_LE(at - before, int64_t(d) * (k - lastTick) / t + 1) << d << " over " << t << ", tick " << k;
                if (k < t) {
                    EXPECT_LT(at, std::max(d, 1)) << d << " over " << t << ", tick " << k;
                }
                before = at;
                lastTick = k;
            }
            EXPECT_EQ(fadeOffsetAt(d, t, t), d);
            EXPECT_EQ(fadeOffsetAt(d, t + 5, t), d) << "never beyond";
            EXPECT_EQ(fadeOffsetAt(d, -1, t), 0);
        }
    // Cut, not rounded: 1 unit over 150 ticks moves on the last one.
    EXPECT_EQ(fadeOffsetAt(1, 149, 150), 0);
    EXPECT_EQ(fadeOffsetAt(221, 75, 150), 110);
    EXPECT_EQ(fadeOffsetAt(255, 609989, 609990), 254);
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
    } speeds[] = {{1, "1000 %"}, {2, "500 %"}, {3, "333 %"}, {10, "100 %"}, {16, "63 %"},
                  {19, "53 %"}, {20, "50 %"},   {0, "1000 %"}, {-4, "1000 %"}};
    for (const auto &s : speeds)
        EXPECT_EQ(speedText(s.value), QString::fromLatin1(s.text)) << s.value;
}
