/*
 * Checks the values a new InstrumentGlobals starts with, access to its calibration points by
 * channel and number, what reset() restores and keeps, and how colours become pens. Each test
 * makes its own object, so a change in one does not reach the next. The expected numbers are
 * written out here, so a changed default fails until the test is changed too.
 */
#include "scope/globals.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(InstrumentGlobals, CreationValues)
{
    InstrumentGlobals g;
    EXPECT_EQ(g.LptAddress, 888);
    EXPECT_EQ(g.LptBase, 888);
    EXPECT_TRUE(g.DemoMode);
    EXPECT_TRUE(g.AcqIdle);
    EXPECT_TRUE(g.FirstRunCal);
    EXPECT_EQ(g.AttCh1, 11);
    EXPECT_EQ(g.CouplingCh2->AC, 0);
    EXPECT_EQ(g.CouplingCh2->NotGnd, 1);
    EXPECT_EQ(g.TimeCode, 0x58);
    EXPECT_EQ(g.TrigSource, 16);
    EXPECT_EQ(g.TrigEdge, 32);
    EXPECT_EQ(g.TrigOff, 64);
    EXPECT_EQ(g.DacPhase, 1);
    EXPECT_EQ(g.TimeValue, 100000);
    EXPECT_EQ(g.HorizScale[0], 10);
    EXPECT_EQ(g.HorizScale[1], 2);
    EXPECT_EQ(g.TraceStart, 1024);
    EXPECT_EQ(g.FileZeroCh1, 10000);
    EXPECT_EQ(g.CalTrigger[TrgCh1Max], 156);
    EXPECT_EQ(g.CalTrigger[TrgExtMid], 85);
    EXPECT_EQ(g.CalOffsets.offs_2, 128);
    EXPECT_EQ(g.ScopeColors[ColTimeMarker], 16776960u);
    EXPECT_EQ(g.Samples.size(), 8193u);
    EXPECT_EQ(g.GsBuffer.size(), 16384u);
    // The interleave read and its filter also read entries it never writes.
    EXPECT_TRUE(std::all_of(g.GsBuffer.begin(), g.GsBuffer.end(), [](int32_t v) { return v == 0; }));
    EXPECT_EQ(g.PhaseLowEdge, 50);
    EXPECT_EQ(g.PhaseHighEdge, 150);
}

TEST(InstrumentGlobals, CalibrationPointsByName)
{
    InstrumentGlobals g;
    // Readings (pos) 32/128/224 at DAC values (ad) 62/128/192, both channels.
    for (int ch : {1, 2}) {
        EXPECT_EQ(g.calPos(ch, 1), 32);
        EXPECT_EQ(g.calAd(ch, 1), 62);
        EXPECT_EQ(g.calPos(ch, 0), 128);
        EXPECT_EQ(g.calAd(ch, 0), 128);
        EXPECT_EQ(g.calPos(ch, 2), 224);
        EXPECT_EQ(g.calAd(ch, 2), 192);
    }
    // calAd gives a reference into CalPositions. A channel takes six entries, so this point is at
    // 5 for channel 1 and at 11 for channel 2, and the write may reach only the latter.
    g.calAd(2, 2) = 7;
    EXPECT_EQ(g.CalPositions[11], 7);
    EXPECT_EQ(g.CalPositions[5], 192);
}

TEST(InstrumentGlobals, ResetRestoresValuesButKeepsWindows)
{
    InstrumentGlobals g;
    auto *form = reinterpret_cast<TForm1 *>(&g); // only compared, never used
    g.Form1 = form;
    g.DemoMode = false;
    // The last valid index, so a reset that covered only 8192 entries would be noticed.
    g.Samples[8192] = 5;
    g.GsBuffer[100] = 3;
    g.CalPositions[0] = 99;
    g.DataFileName = QStringLiteral("x.txt");
    g.reset();
    EXPECT_EQ(g.Form1, form);
    EXPECT_TRUE(g.DemoMode);
    EXPECT_EQ(g.Samples[8192], 0);
    EXPECT_EQ(g.GsBuffer[100], 0);
    EXPECT_EQ(g.CalPositions[0], 32);
    EXPECT_TRUE(g.DataFileName.isEmpty());
}

TEST(InstrumentGlobals, PenRuleAndItsFixedDefaults)
{
    InstrumentGlobals g;
    EXPECT_EQ(g.XorPens.XorPenCh1Base, 0x800000u); // fixed numbers, not the rule
    // Over background 0 the 24 colour bits come out inverted.
    EXPECT_EQ(InstrumentGlobals::xorPen(0x00FFFF, 0), 0xFF0000u);
    g.ScopeColors[ColBackground] = 0x102030;
    g.ScopeColors[ColCh2] = 0x102030; // same as background: drawn as white
    g.BrightGridDso = true;
    // The pens are worked out from the colours and the grid flag, so those are set first.
    g.recomputePens();
    EXPECT_EQ(g.XorPens.XorPenCh2Base, 0xFFFFFFu);
    EXPECT_EQ(g.XorPens.XorPenCh2, 0xFFFFFFu);
    EXPECT_EQ(g.XorPens.XorPenMarker, InstrumentGlobals::xorPen(16776960, 0x102030));
    EXPECT_EQ(g.XorPens.GridColor, 16711680u);
}
