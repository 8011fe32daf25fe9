/*
 * Checks the recorder's lookup tables and arithmetic without a window or a store. DemoSource keeps
 * everything in one indexed table: entries 0 to 299 are CH1's output and 300 to 599 CH2's, both
 * filled by derive, while the source curves lie from 600 on. The rest covers the time bases found
 * by caption and the limits on a channel's position.
 */
#include "recorder/recordertables.h"

#include <gtest/gtest.h>

namespace {

using namespace recorder;

TEST(RecorderTablesTest, TheTriangleGoesByTheIndex)
{
    DemoSource d;
    // The curve falls by 50 per index to -50 * 151 = -7550 at 150, then climbs back by 50, so 151
    // equals 149 and 299 ends at -100.
    const std::pair<int, int> cases[] = {{0, -50}, {149, -7500}, {150, -7550}, {151, -7500}, {299, -100}};
    for (auto [i, v] : cases)
        EXPECT_EQ(d.entry(900 + i), v) << i;
    EXPECT_EQ(d.entry(600), 1500 - 0); // 3000 sin 0 + 1500 sin(pi/2) + 1000 sin(pi)
}

TEST(RecorderTablesTest, DemoOutputAtOnePointFiveVoltsRunsFrom128To78)
{
    DemoSource d;
    d.derive(29, 0, 29, 0);
    int lo = 255, hi = 0;
    for (int i = 0; i < 300; ++i) {
        lo = std::min<int>(lo, d.entry(i));
        hi = std::max<int>(hi, d.entry(i));
    }
    EXPECT_EQ(hi, 128);
    EXPECT_EQ(lo, 78);
    // Outputs clip to 0..255; an unknown attenuator code divides by 1.
    d.derive(6, 127, 99, -128);
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(d.entry(i) >= 0 && d.entry(i) <= 255);
}

TEST(RecorderTablesTest, TheDemoPositionStepsByBytesAndWrapsAt600)
{
    DemoSource d;
    d.derive(29, 0, 29, 0);
    uint16_t pos = 0;
    auto [c1, c2] = d.next(pos, 1);
    EXPECT_EQ(c1, d.entry(0));
    EXPECT_EQ(c2, d.entry(300));
    EXPECT_EQ(pos, 2);
    pos = 598;
    d.next(pos, 1);
    // The position counts bytes, two per entry, so 300 entries end at 600. It is left at 600 here
    // and reduced to 0 only when the next call begins.
    EXPECT_EQ(pos, 600);
    auto [w1, w2] = d.next(pos, 20000); // reduced, then a 16-bit step
    EXPECT_EQ(w1, d.entry(0));
    EXPECT_EQ(w2, d.entry(300));
    EXPECT_EQ(pos, 40000);
}

TEST(RecorderTablesTest, DemoStepsFollowTheTimeScale)
{
    const std::pair<const char *, int> cases[] = {{"2000s", 2000}, {"1000s", 1000}, {"500s", 400}, {"200s", 200},
                                                  {"100s", 100},   {"50s", 40},      {"20s", 20},   {"10s", 10},
                                                  {"5s", 4},       {"2s", 2},        {"1s", 1},     {"20ms", 1}};
    for (auto [caption, step] : cases) {
        const TimeBase *t = timeBaseOf(QString::fromLatin1(caption));
        ASSERT_NE(t, nullptr) << caption;
        // The 7 is the fallback for a scale the table lacks. No expected step is 7, so a missed
        // lookup cannot pass unnoticed.
        EXPECT_EQ(demoStepFor(t->timeScale, 7), step) << caption;
    }
    EXPECT_EQ(demoStepFor(3000, 7), 7); // k = 6 is none of the table's
    EXPECT_EQ(timeBaseOf("3s"), nullptr);
}

TEST(RecorderTablesTest, PositionKeepsTheDacSumInRange)
{
    // 127 + 200 would be 327, so the offset is cut to 255 - 200 = 55; likewise -128 + 20 is held
    // at 0 by -20.
    EXPECT_EQ(positionOffset(127, 200), 55);
    EXPECT_EQ(positionOffset(-128, 20), -20);
    EXPECT_EQ(positionOffset(10, 100), 10);
    EXPECT_EQ(positionOffset(0, 256 + 200), 0); // the sum is taken as a byte
}

TEST(RecorderTablesTest, TheFastButtonsRecordAtTenMilliseconds)
{
    for (const char *c : {"1s", "0.5s", "0.2s", "0.1s", "50ms", "20ms"}) {
        const TimeBase *t = timeBaseOf(QString::fromLatin1(c));
        EXPECT_EQ(t->interval, 10);
        EXPECT_EQ(t->resolution, 2);
        EXPECT_EQ(t->timeScale, 500);
    }
    // "2s" after a "1s" record redraws at 6.25 x 1000 / 500.
    EXPECT_DOUBLE_EQ(timeBaseOf("2s")->stepBase * timeBaseOf("2s")->timeScale / timeBaseOf("1s")->timeScale, 12.5);
}

} // namespace
