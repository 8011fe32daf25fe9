/*
 * Checks how set_trig_level turns the trigger position into a DAC value. Source and edge choose
 * the calibration and correction used, the position is scaled around its middle of 128, and the
 * rounded result is held to 0..255 in TrigDac. Each case sets the held settings first and then
 * calls the mapping, which reads all its input from the globals.
 */
#include "hardware/triglevel.h"
#include "scope/globals.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

TEST(TriggerLevel, MappingTable)
{
    struct Case
    {
        // Source 16 is CH1, 0 is CH2 and 1 is EXT. EXT runs the other way round, from 170 at
        // position 0 down to 1 at 255.
        uint8_t source, edge;
        int position;
        int expected;
    };
    const Case cases[] = {
        {16, 32, 255, 165}, {16, 32, 0, 91}, {16, 32, 128, 128}, {0, 32, 255, 165}, {0, 0, 0, 91},
        {1, 32, 0, 170},    {1, 32, 255, 1}, {1, 32, 128, 85},   {1, 0, 64, 127}, // 85 + round(42.5): halves go to the
                                                                                  // even 42
    };
    for (const Case &c : cases) {
        InstrumentGlobals g;
        held(g.TrigSource) = c.source;
        held(g.TrigEdge) = c.edge;
        held(g.TrigLevel) = static_cast<uint8_t>(c.position);
        HeldTestAccess::set_trig_level(g);
        EXPECT_EQ(g.TrigDac, c.expected) << int(c.source) << " at " << c.position;
    }
}

// Spans whose stretched value is an exact half: 50 × 4/3 × 120/128 = 62.5
// and 100 × 4/3 × 60/128 = 62.5 both round to the even 62.
TEST(TriggerLevel, ExactHalvesGoToTheEvenNeighbour)
{
    struct Case
    {
        int min, mid, max, position, expected;
    };
    // Position 248 lies 120 above the middle and 8 lies 120 below it, so 62 is added or taken
    // away: 128 + 62 = 190 and 128 - 62 = 66. Rounding halves away from zero would give 191 and
    // 65.
    const Case cases[] = {
        {78, 128, 178, 248, 190},
        {78, 128, 178, 8, 66},
        {28, 128, 228, 188, 190},
        {28, 128, 228, 68, 66},
    };
    for (const Case &c : cases) {
        InstrumentGlobals g;
        g.CalTrigger[TrgCh1Min] = c.min;
        g.CalTrigger[TrgCh1Mid] = c.mid;
        g.CalTrigger[TrgCh1Max] = c.max;
        held(g.TrigLevel) = static_cast<uint8_t>(c.position);
        HeldTestAccess::set_trig_level(g);
        EXPECT_EQ(g.TrigDac, c.expected) << c.min << "/" << c.mid << "/" << c.max << " at " << c.position;
    }
}

TEST(TriggerLevel, EdgeCorrectionsByChannelAndEdge)
{
    InstrumentGlobals g;
    // In order: CH1 with edge 32, CH1 with edge 0, then CH2 likewise. CH2 with edge 0 thus gets
    // 128 - 4 = 124, while EXT stays at 85 for both edges.
    g.TrigEdgeCorr = {1, -2, 3, -4};
    const std::tuple<uint8_t, uint8_t, int> cases[] = {{16, 32, 129}, {16, 0, 126}, {0, 32, 131},
                                                       {0, 0, 124},   {1, 32, 85},  {1, 0, 85}};
    for (auto [source, edge, expected] : cases) {
        held(g.TrigSource) = source;
        held(g.TrigEdge) = edge;
        held(g.TrigLevel) = 128;
        HeldTestAccess::set_trig_level(g);
        EXPECT_EQ(g.TrigDac, expected) << int(source) << "/" << int(edge);
    }
}

TEST(TriggerLevel, ResultIsClampedToTheDacRange)
{
    InstrumentGlobals g;
    g.CalTrigger[TrgCh1Min] = -500;
    g.CalTrigger[TrgCh1Max] = 900;
    g.TrigEdgeCorr[0] = 5;
    held(g.TrigLevel) = 255;
    HeldTestAccess::set_trig_level(g);
    EXPECT_EQ(g.TrigDac, 255);
    held(g.TrigLevel) = 0;
    HeldTestAccess::set_trig_level(g);
    EXPECT_EQ(g.TrigDac, 0);
    held(g.TrigSource) = 9; // no source the mapping knows: the value stays
    // A known source would land near 128 at this position, so the 0 left from the call before
    // shows that nothing was written.
    held(g.TrigLevel) = 128;
    HeldTestAccess::set_trig_level(g);
    EXPECT_EQ(g.TrigDac, 0);
}
