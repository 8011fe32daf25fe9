#include "fadermath.h"

#include <gtest/gtest.h>

using namespace oscroller;

namespace {

TrackMetrics metrics(double s, double l, int16_t border, double min, int16_t max)
{
    TrackMetrics m;
    m.trackSize = s;
    m.knobLength = l;
    m.minMaxBorder = border;
    m.minValue = min;
    m.maxValue = max;
    return m;
}

} // namespace

TEST(FaderMath, ValueToOffsetAndBackIsTheIdentity)
{
    // The channel faders (93 high, knob 9), the speed fader (58 high, knob 6)
    // and a few other shapes, with and without a border.
    const TrackMetrics shapes[] = {metrics(93, 9, 0, 0, 255),   metrics(58, 6, 0, 1, 20),   metrics(100, 13, 0, 0, 255),
                                   metrics(100, 13, 5, 0, 255), metrics(21, 13, 0, 0, 255), metrics(300, 23, 7, 1, 20)};
    for (const auto &m : shapes) {
        for (int v = int(m.minValue); v <= m.maxValue; ++v) {
            const auto offset = knobOffsetForValue(m, int16_t(v));
            ASSERT_TRUE(offset);
            const auto back = valueForKnobOffset(m, *offset);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, v) << "track " << m.trackSize << " knob " << m.knobLength;
        }
    }
}

TEST(FaderMath, WorkedOffsetsAndTheirInverse)
{
    // 100 wide, knob 13, 0..255, value 87: 87 * 87 / 255.
    const auto m = metrics(100, 13, 0, 0, 255);
    EXPECT_NEAR(*knobOffsetForValue(m, 87), 29.68, 0.005);
    // 1..20 on the same track: 45.79 gives 11, and 11 snaps back to 45.79.
    const auto speed = metrics(100, 13, 0, 1, 20);
    EXPECT_EQ(*valueForKnobOffset(speed, 45.79), 11);
    EXPECT_NEAR(*knobOffsetForValue(speed, 11), 45.79, 0.005);
    // The ends of the track give the ends of the range, border included.
    const auto bordered = metrics(100, 13, 5, 10, 20);
    EXPECT_FLOAT_EQ(*knobOffsetForValue(bordered, 10), 5.0f);
    EXPECT_FLOAT_EQ(*knobOffsetForValue(bordered, 20), 100 - 13 - 5);
    EXPECT_EQ(*valueForKnobOffset(bordered, 5), 10);
    EXPECT_EQ(*valueForKnobOffset(bordered, 82), 20);
}

TEST(FaderMath, HalfwayValuesRoundToEven)
{
    // Track 10 for 0..10: one pixel per step, so 2.5 and 3.5 are halfway.
    const auto m = metrics(20, 10, 0, 0, 10);
    EXPECT_EQ(*valueForKnobOffset(m, 2.5), 2);
    EXPECT_EQ(*valueForKnobOffset(m, 3.5), 4);
}

TEST(FaderMath, UncomputableCasesAreReported)
{
    // No range, a border whose double does not fit 16 bits.
    EXPECT_FALSE(knobOffsetForValue(metrics(100, 13, 0, 5, 5), 5));
    EXPECT_FALSE(knobOffsetForValue(metrics(100, 13, 16384, 0, 255), 5));
    EXPECT_FALSE(valueForKnobOffset(metrics(100, 13, 16384, 0, 255), 5));
    // A track of 0 pixels counts as ratio 0: the value is the minimum.
    EXPECT_EQ(*valueForKnobOffset(metrics(13, 13, 0, 3, 255), 40), 3);
    // A value beyond 16 bits is reported, not wrapped.
    EXPECT_FALSE(valueForKnobOffset(metrics(14, 13, 0, 0, 32766), 5));
    // A negative track gives values outside the range (the Value rule clamps).
    EXPECT_LT(*valueForKnobOffset(metrics(10, 13, 0, 0, 255), 1), 0);
}

TEST(FaderMath, FloodAlpha)
{
    const struct
    {
        int16_t transparency;
        std::optional<int> alpha;
    } cases[] = {{100, 255}, {50, 128}, {25, 64}, {0, 0},    {1, 3},     {101, 255},
                 {128, 255}, {129, {}}, {-1, 0},  {-128, 0}, {-129, {}}, {32767, {}}};
    for (const auto &c : cases)
        EXPECT_EQ(floodAlpha(c.transparency), c.alpha) << c.transparency;
}
