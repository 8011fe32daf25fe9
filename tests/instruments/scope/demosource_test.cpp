/*
 * Checks the built-in demo signal from its base tables to the sample buffers. The steps build on
 * each other: the base tables are made once, scale() turns them into traces for a range and
 * position, trigger() picks the start, step and repeat, and read() fills the buffers from these.
 * Tests change the globals between the steps and replace the random source by a fixed number.
 */
#include "scope/demosource.h"
#include "scope/globals.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Demo
{
    Demo()
        : src([this] { return coin; })
    {
        src.buildBaseTables();
    }
    void scale(int pos1, int pos2, uint8_t att1, uint8_t att2) { src.scale(pos1, pos2, att1, att2, g.TimeValue); }
    int ch1Sample(int i) const { return g.Samples[4096 + i]; }

    int coin = 0;
    InstrumentGlobals g;
    DemoSource src;
};

} // namespace

TEST(DemoSource, BaseWaveforms)
{
    Demo d;
    const auto &t = d.src.tables();
    // A period takes 300 entries and this one starts at 900. 3000 sin(20 degrees) is 1026, which
    // gives 3026.
    EXPECT_EQ(t[900], 3026);  // B1: 3000 sin(20 degrees) + 2000
    EXPECT_EQ(t[1200], 0);    // B2 starts at 0
    EXPECT_EQ(t[600], 0);     // B3 starts at 0
    EXPECT_EQ(t[1500], 3000); // B4: mean 3000
    EXPECT_EQ(t[1500 + 15], 6000);
    EXPECT_EQ(*std::max_element(t.begin() + 900, t.begin() + 1200), 5000);
}

TEST(DemoSource, ScaledByRangeAndPosition)
{
    Demo d;
    // 5V on the slow time bases: B1 div 500 lies within -2..10 around o1.
    d.scale(-20, 20, 11, 11);
    int lo = 1000, hi = -1000;
    for (int i = 0; i < 300; ++i) {
        lo = std::min<int>(lo, d.src.ch1(i));
        hi = std::max<int>(hi, d.src.ch1(i));
    }
    // Position -20 puts the zero at 168, 40 above 128. The wave runs from -1000 to 5000, so
    // divided by 500 it reaches from 2 below to 10 above.
    EXPECT_EQ(lo, 168 - 2);
    EXPECT_EQ(hi, 168 + 10);
    // 5mV saturates at both ends.
    d.scale(0, 0, 6, 6);
    int zeros = 0, full = 0;
    for (int i = 0; i < 300; ++i) {
        zeros += d.src.ch2(i) == 0;
        full += d.src.ch2(i) == 255;
    }
    EXPECT_GT(zeros, 0);
    EXPECT_GT(full, 0);
    EXPECT_STREQ(DemoSource::label(2000), "DEMO 1");
    EXPECT_STREQ(DemoSource::label(1000), "DEMO 2");
}

TEST(DemoSource, TriggerPutsTheCrossingNearSample1024)
{
    for (int32_t timeValue : {100000, 10000, 2000, 500, 250}) {
        SCOPED_TRACE(timeValue);
        Demo d;
        held(d.g.TimeValue) = timeValue;
        d.scale(-20, 20, 29, 29);
        held(d.g.TrigOff) = 0;
        const uint8_t level = 180; // inside the CH1 signal at 1.5V
        d.src.trigger(d.g, level);
        ASSERT_EQ(d.src.DemoTrigReady, 1);
        d.src.read(d.g);
        // The fast signals cross often: the crossing closest to 1024 counts.
        int crossing = -1000;
        for (int n = 900; n < 1100; ++n)
            if (d.ch1Sample(n - 1) <= level && d.ch1Sample(n) > level && std::abs(n - 1024) < std::abs(crossing - 1024))
                crossing = n;
        // A table entry is repeated DemoRepeat times in the record, so the crossing can only be
        // placed to within a few repeats.
        EXPECT_NEAR(crossing, 1024, 2 * d.src.DemoRepeat + 1);
    }
}

TEST(DemoSource, FallingEdgeAndJitter)
{
    Demo d;
    d.scale(-20, 20, 29, 29);
    held(d.g.TrigOff) = 0;
    held(d.g.TrigEdge) = 0;
    d.src.trigger(d.g, 180);
    ASSERT_EQ(d.src.DemoTrigReady, 1);
    d.src.read(d.g);
    // On the falling edge the signal is already below the level just before sample 1024.
    EXPECT_LT(d.ch1Sample(1023), 180);
    const int start0 = d.src.DemoStart;
    d.coin = 1; // the level one count higher
    d.src.trigger(d.g, 180);
    // Whatever the random shift does, the start must remain an index into the 300-entry period.
    EXPECT_GE(d.src.DemoStart, 0);
    EXPECT_LT(d.src.DemoStart, 300);
    (void)start0;
}

TEST(DemoSource, ACrossingAcrossTheEndOfThePeriodTriggers)
{
    // CH2's square-like wave starts at its mean and rises: on the rising
    // edge at that level the crossing lies where one period joins the next.
    for (const bool rising : {true, false}) {
        SCOPED_TRACE(rising ? "rising" : "falling");
        Demo d;
        d.scale(0, 0, 13, 13); // 0.5V
        held(d.g.TrigOff) = 0;
        held(d.g.TrigSource) = 0;
        held(d.g.TrigEdge) = rising ? 32 : 0;
        const int level = d.src.ch2(0);
        // Entry 299 lies below the level, entry 0 on it and entry 1 above, so the rising crossing
        // is found only if the search goes on from the end of the period to its start.
        ASSERT_LT(d.src.ch2(299), level);
        ASSERT_GT(d.src.ch2(1), level);
        d.src.trigger(d.g, static_cast<uint8_t>(level));
        ASSERT_EQ(d.src.DemoTrigReady, 1);
        d.src.read(d.g);
        int crossing = -1000;
        for (int n = 900; n < 1150; ++n) {
            const bool up = d.g.Samples[n - 1] <= level && d.g.Samples[n] > level;
            const bool down = d.g.Samples[n - 1] >= level && d.g.Samples[n] < level;
            // Several periods fit into the window; the crossing nearest to 1024 is the one the
            // trigger placed.
            if ((rising ? up : down) && std::abs(n - 1024) < std::abs(crossing - 1024))
                crossing = n;
        }
        EXPECT_LE(std::abs(crossing - 1024), 1) << crossing;
    }
}

TEST(DemoSource, LevelOutsideTheSignalAndExtNeverTrigger)
{
    Demo d;
    d.scale(-20, 20, 29, 29);
    held(d.g.TrigOff) = 0;
    d.src.trigger(d.g, 127); // the default level lies below the CH1 signal
    EXPECT_EQ(d.src.DemoTrigReady, 0);
    // The external source never triggers on the demo, even at a level that lies inside the CH1
    // signal.
    held(d.g.TrigSource) = 1;
    d.src.trigger(d.g, 180);
    EXPECT_EQ(d.src.DemoTrigReady, 0);
    // Trigger off: free running, drifting ten entries per frame.
    held(d.g.TrigOff) = 64;
    d.src.trigger(d.g, 127);
    EXPECT_EQ(d.src.DemoTrigReady, 1);
    const int first = d.src.DemoStart;
    d.src.read(d.g);
    d.src.trigger(d.g, 127);
    // The start wraps at 300; adding 300 keeps the difference positive when it does.
    EXPECT_EQ((d.src.DemoStart - first + 300) % 300, 10);
}

TEST(DemoSource, ReadOutFillsByTimeBase)
{
    struct Case
    {
        int32_t timeValue;
        int step;
        int repeat;
        int untouched; // samples at the end of a block that keep their value
    };
    // Only whole repeats are written: 4096 holds 81 blocks of 50, which leaves 46 samples, or 819
    // blocks of 5, which leaves 1.
    const Case cases[] = {{2000, 1, 50, 46}, {20000, 1, 5, 1}, {100000, 1, 1, 0}, {10000000, 100, 1, 0},
                          {250, 2, 1, 0},    {1000, 8, 1, 0},  {1, 2, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeValue);
        Demo d;
        held(d.g.TimeValue) = c.timeValue;
        d.scale(0, 0, 29, 29);
        // No 8-bit sample can be 999, so what still holds it was not written.
        std::fill(d.g.Samples.begin(), d.g.Samples.end(), 999);
        d.src.trigger(d.g, 127);
        EXPECT_EQ(d.src.DemoStep, c.step);
        EXPECT_EQ(d.src.DemoRepeat, c.repeat);
        d.src.read(d.g);
        const int kept = static_cast<int>(std::count(d.g.Samples.begin(), d.g.Samples.begin() + 4096, 999));
        EXPECT_EQ(kept, c.untouched);
        EXPECT_EQ(std::count(d.g.Samples.begin() + 4096, d.g.Samples.begin() + 8192, 999), c.untouched);
        // The entry after both halves belongs to neither channel and must be left alone.
        EXPECT_EQ(d.g.Samples[8192], 999);
    }
}

TEST(DemoSource, SpectrumModeReadsIntoTheSpectrumBufferWithNoise)
{
    Demo d;
    d.coin = 1;
    d.scale(0, 0, 29, 29);
    held(d.g.SpectrumMode) = true;
    d.g.FftRestart = true;
    d.src.trigger(d.g, 127);
    d.src.read(d.g);
    EXPECT_EQ(d.g.VecAvgRestart, 3);
    EXPECT_EQ(d.g.SpectrumSamples[8192], 1);
    // The noise is the random number itself, here one count on top of the trace.
    EXPECT_EQ(d.g.SpectrumSamples[0], d.src.ch2(d.src.DemoStart) + 1);
    // The normal buffer keeps its initial 0: in this mode the record goes to the spectrum buffer
    // instead.
    EXPECT_EQ(d.g.Samples[0], 0);
}
