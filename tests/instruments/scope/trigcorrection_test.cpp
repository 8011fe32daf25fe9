#include "scope/globals.h"
#include "scope/scopestate.h"
#include "scope/trigcorrection.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

namespace {

struct Rig
{
    Rig()
    {
        held(g.TrigOff) = 0;
        held(g.TrigLevel) = 100; // expected raw value 155
        std::fill(g.Samples.begin(), g.Samples.end(), 155);
    }
    // One pass; the first pass after any change only remembers it.
    bool pass() { return set_trig_correction(g, s, collected, corrections); }
    void flat(int base, int value) { std::fill(g.Samples.begin() + base, g.Samples.begin() + base + 4096, value); }

    InstrumentGlobals g;
    ScopeState s;
    int32_t collected = 0;
    int32_t corrections = 0;
};

} // namespace

TEST(TrigCorrection, SteadyOffsetMovesOneStepPerFivePassesAtMostTen)
{
    Rig r;
    r.flat(4096, 158);      // 3 above the expected 155
    EXPECT_FALSE(r.pass()); // remembers source and edge
    int made = 0;
    std::vector<int> afterEachCorrection;
    for (int i = 0; i < 80; ++i) {
        if (r.pass()) {
            ++made;
            afterEachCorrection.push_back(r.g.TrigEdgeCorr[0]);
            EXPECT_EQ((i + 1) % 5, 0) << "pass " << i;
        }
    }
    EXPECT_EQ(made, 10);
    EXPECT_EQ(afterEachCorrection, (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(r.g.TrigEdgeCorr[1], 0);
    EXPECT_EQ(r.g.TrigEdgeCorr[2], 0);
}

TEST(TrigCorrection, BelowMovesDownOnTheFallingEdgeOfCh2)
{
    Rig r;
    held(r.g.TrigSource) = 0;
    held(r.g.TrigEdge) = 0;
    r.flat(0, 150); // 5 below
    r.pass();
    for (int i = 0; i < 5; ++i)
        r.pass();
    EXPECT_EQ(r.g.TrigEdgeCorr[3], -1);
    EXPECT_EQ(r.g.TrigEdgeCorr[0], 0);
}

TEST(TrigCorrection, ResetsAndLimits)
{
    Rig r;
    r.flat(4096, 158);
    r.pass();
    r.pass();
    r.pass();
    EXPECT_EQ(r.collected, 2);
    // A steep trigger point resets the collection.
    r.g.Samples[4096 + 1025] = 168;
    r.pass();
    EXPECT_EQ(r.collected, 0);
    r.g.Samples[4096 + 1025] = 158;
    // Too far from the level.
    r.g.Samples[4096 + 1024] = 175;
    r.pass();
    EXPECT_EQ(r.collected, 0);
    r.g.Samples[4096 + 1024] = 158;
    r.pass();
    EXPECT_EQ(r.collected, 1);
    // A changed edge restarts at the next pass, without a correction.
    held(r.g.TrigEdge) = 0;
    EXPECT_FALSE(r.pass());
    EXPECT_EQ(r.collected, 0);
    // The level control restarts it too.
    r.pass();
    r.s.TrigLevelChanged = true;
    r.pass();
    EXPECT_FALSE(r.s.TrigLevelChanged);
    EXPECT_EQ(r.collected, 0);
    // Trigger off: nothing collected.
    held(r.g.TrigOff) = 64;
    r.pass();
    r.pass();
    EXPECT_EQ(r.collected, 0);
}

TEST(TrigCorrection, ExtNeverChangesTheCorrections)
{
    Rig r;
    held(r.g.TrigSource) = 1;
    r.flat(4096, 158);
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(r.pass());
    EXPECT_EQ(r.g.TrigEdgeCorr, (std::array<int32_t, 4>{0, 0, 0, 0}));
}
