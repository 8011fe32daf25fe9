/*
 * Checks the 1GS/s mode, which builds a dense trace out of many sparse passes. In a pass c_voltage
 * measures the phase, updates a histogram of readings and picks one of 20 slots. LueData_220_f
 * then files 205 samples per channel into every twentieth place of GsBuffer, at that slot, and
 * fills stale slots from their neighbours. The two share GsPhase and the slot freshness counters,
 * so the measurement has to come before the read-out.
 */
#include "instruments/support/scoperig.h"

#include "runtime/numbers.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::ScopeRig;

namespace {

// One pass of the 1GS/s mode: armed, triggered, phase measured, read out.
void gsPass(ScopeRig &rig)
{
    // The order matters: the phase belongs to the trigger just seen, so it is measured after the
    // flag and before AcqCtrlB = 0 switches to read-out.
    HeldTestAccess::Reset2200(rig.hw);
    while (!rig.hw.pollTriggerFlag()) {
    }
    rig.hw.c_voltage();
    rig.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(rig.hw);
    rig.hw.LueData_220_f();
}

// Repeats the scaling from reading to slot, spreading the span between the two edges over slots 0
// to 19. A reading below the low edge comes out negative, which the stuck comparator test relies
// on.
int slotFor(const InstrumentGlobals &g, int r)
{
    return static_cast<int>(
        rt::roundHalfEven((r - double(g.PhaseLowEdge)) * 19.0 / (g.PhaseHighEdge - double(g.PhaseLowEdge))));
}

} // namespace

TEST(PhaseSearch, ReadingFollowsThePhaseVoltage)
{
    ScopeRig rig;
    rig.emu.setPhaseVoltage(100);
    held(rig.g.TimeCode) = 0x58;
    rig.hw.c_voltage();
    // Coarse ramp stops at 100, the fine ramp comes down to the first value
    // below the voltage and reports one under it.
    EXPECT_EQ(rig.g.PhaseHist[98], 254);
    EXPECT_EQ(std::count(rig.g.PhaseHist.begin(), rig.g.PhaseHist.end(), 0), 255);
    EXPECT_EQ(rig.g.PhaseLowEdge, 2);
    EXPECT_EQ(rig.g.PhaseHighEdge, 253);
    EXPECT_EQ(rig.g.GsPhase, 2 * 7); // round(96 * 19 / 251)
    // The slot is refreshed to 80 and then ages by one with all the others in the same pass.
    EXPECT_EQ(rig.g.PhaseSlotFresh[7], 79);
    EXPECT_EQ(rig.emu.dac(3), 0); // ramp parked at 0
    EXPECT_EQ(rig.g.DacPhase, 1);
    EXPECT_EQ(rig.g.TimeCode, 0);
    EXPECT_FALSE(rig.emu.selected());
    // The searched words carry the spectrum-range hardware code.
    EXPECT_EQ(rig.emu.words().back().timeCode(), 0x40);
}

TEST(PhaseSearch, StuckComparatorAfterAHistoryFilesIntoSlotZero)
{
    ScopeRig rig;
    rig.emu.setSignal([](int ch, int address, int) { return static_cast<uint8_t>(ch * 50 + address % 7); });
    // Readings spread over 8..66.
    for (int i = 0; i < 120; ++i) {
        // As 7 and 59 share no factor, 59 passes visit each voltage from 10 to 68 once. The
        // reading is 2 lower, which gives 8 to 66.
        rig.emu.setPhaseVoltage(10 + (i * 7) % 59);
        gsPass(rig);
    }
    const auto histBefore = rig.g.PhaseHist;
    const auto freshBefore = rig.g.PhaseSlotFresh;
    // Marks the places outside both channels' data, which fill 0 to 4099 and 4104 to 8203. An
    // unclamped slot of -1 would put CH1's first sample at 4103, inside the marked gap.
    std::fill(rig.g.GsBuffer.begin() + 8204, rig.g.GsBuffer.end(), -99);
    for (int i = 4100; i < 4104; ++i)
        rig.g.GsBuffer[i] = -99;

    rig.emu.setPhaseVoltage(0); // the comparator never goes high
    HeldTestAccess::Reset2200(rig.hw);
    while (!rig.hw.pollTriggerFlag()) {
    }
    rig.hw.c_voltage();

    // The reading is 0, and with the edges it moved to the slot is -1.
    ASSERT_EQ(slotFor(rig.g, 0), -1);
    EXPECT_EQ(rig.g.GsPhase, 0);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(rig.g.PhaseHist[b], std::clamp(histBefore[b] + (b == 0 ? 255 : 0) - 1, 0, 255)) << b;
    // The clamped slot 0 is treated as a normal hit: raised to at least 80 and then aged by one.
    EXPECT_EQ(rig.g.PhaseSlotFresh[0], std::max(freshBefore[0], 80) - 1);
    for (int t = 1; t < 20; ++t)
        EXPECT_EQ(rig.g.PhaseSlotFresh[t], std::max(0, freshBefore[t] - 1)) << t;
    EXPECT_EQ(rig.g.PhaseSlotFresh[20], freshBefore[20]);

    rig.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(rig.hw);
    rig.hw.LueData_220_f();
    for (int k = 0; k < 205; ++k) {
        // The read skips 974 addresses and stores samples inverted. For k = 0 the signal is 100 +
        // 974 % 7 = 101 on CH2, stored as 154.
        ASSERT_EQ(rig.g.GsBuffer[20 * k], 255 - (100 + (974 + k) % 7)) << k;
        ASSERT_EQ(rig.g.GsBuffer[4104 + 20 * k], 255 - (50 + (974 + k) % 7)) << k;
    }
    EXPECT_TRUE(std::all_of(rig.g.GsBuffer.begin() + 8204, rig.g.GsBuffer.end(), [](int v) { return v == -99; }));
    for (int i = 4100; i < 4104; ++i)
        EXPECT_EQ(rig.g.GsBuffer[i], -99);
}

TEST(PhaseSearch, DemoModeTouchesNothing)
{
    ScopeRig rig;
    rig.g.DemoMode = true;
    held(rig.g.TimeCode) = 0x58;
    rig.hw.c_voltage();
    EXPECT_EQ(rig.rec->accessCount(), 0u);
    EXPECT_EQ(rig.g.TimeCode, 0x58);
    EXPECT_TRUE(std::all_of(rig.g.PhaseHist.begin(), rig.g.PhaseHist.end(), [](int v) { return v == 0; }));
}

TEST(InterleavedRead, SkipsThenFilesIntoItsSlot)
{
    ScopeRig rig;
    rig.emu.setSignal([](int ch, int address, int) { return static_cast<uint8_t>(ch == 1 ? address : address / 2); });
    // With all slots fresh nothing is interpolated, so the empty neighbours must stay 0.
    rig.g.PhaseSlotFresh.fill(80);
    rig.g.GsPhase = 2 * 13;
    HeldTestAccess::Reset2200(rig.hw);
    rig.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(rig.hw);
    rig.hw.LueData_220_f();
    EXPECT_EQ(rig.emu.address(), 974 + 205);
    for (int k = 0; k < 205; ++k) {
        // For k = 0 the low byte of address 974 is 206, stored inverted as 49. GsPhase holds twice
        // the slot, so 26 means slot 13.
        ASSERT_EQ(rig.g.GsBuffer[4104 + 20 * k + 13], 255 - ((974 + k) & 0xFF));
        ASSERT_EQ(rig.g.GsBuffer[20 * k + 13], 255 - (974 + k) / 2 % 256);
        ASSERT_EQ(rig.g.GsBuffer[20 * k + 12], 0); // fresh neighbours untouched
    }
    EXPECT_EQ(rig.g.Samples[100], 0); // no refresh this pass
}

TEST(InterleavedRead, StaleSlotsAreFilledFromTheirNeighbours)
{
    ScopeRig rig;
    rig.emu.setConstant(100, 100); // stored as 155
    rig.g.PhaseSlotFresh[0] = 40;  // only slot 0 is fresh
    rig.g.GsPhase = 0;
    HeldTestAccess::Reset2200(rig.hw);
    rig.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(rig.hw);
    rig.hw.LueData_220_f();
    const auto &b = rig.g.GsBuffer;
    EXPECT_EQ(b[1], 0);                  // k = 0 is never filled
    // Filling goes upwards and in place with whole-number halves: 155 / 2 gives 77, and slot 2
    // then gets 77 / 2 = 38. Slot 19 takes slot 0 of the next sample as its right neighbour.
    EXPECT_EQ(b[20 + 1], (155 + 0) / 2); // slot 1 from slot 0 and the empty slot 2
    EXPECT_EQ(b[20 + 2], (77 + 0) / 2);  // slot 2 uses the value just computed
    EXPECT_EQ(b[20 + 19], (b[20 + 18] + 155) / 2);
    EXPECT_EQ(b[4104 + 20 + 1], 77);
}

TEST(InterleavedRead, ConstantSignalRefreshesToTheConstant)
{
    ScopeRig rig;
    rig.emu.setConstant(100, 30);
    rig.g.PhaseSlotFresh.fill(80);
    rig.g.GsRefresh = true;
    // Twenty passes give each slot real data, so the refreshed trace must show the plain constant:
    // 255 - 30 for CH2 in the lower half of Samples and 255 - 100 for CH1 from 4096 on.
    for (int s = 0; s < 20; ++s) {
        rig.g.GsPhase = 2 * s;
        HeldTestAccess::Reset2200(rig.hw);
        rig.g.AcqCtrlB = 0;
        HeldTestAccess::Set220(rig.hw);
        rig.hw.LueData_220_f();
    }
    for (int i = 0; i < 4094; ++i) {
        ASSERT_EQ(rig.g.Samples[i], 225) << i;
        ASSERT_EQ(rig.g.Samples[4096 + i], 155) << i;
    }
}

// Valid phases run from 0 to 38. The values -2 and 40 are the first even ones outside, slots -1
// and 20. Finding exactly 2 * 205 stored samples shows that none was lost or filed twice.
TEST(InterleavedRead, OutOfRangePhaseFilesIntoSlotZero)
{
    for (int phase : {-2, 40, 1000}) {
        ScopeRig rig;
        rig.emu.setConstant(1, 1);
        rig.g.PhaseSlotFresh.fill(80);
        rig.g.GsPhase = phase;
        HeldTestAccess::Reset2200(rig.hw);
        rig.g.AcqCtrlB = 0;
        HeldTestAccess::Set220(rig.hw);
        rig.hw.LueData_220_f();
        EXPECT_EQ(rig.g.GsBuffer[0], 254) << phase;
        EXPECT_EQ(std::count(rig.g.GsBuffer.begin(), rig.g.GsBuffer.end(), 254), 2 * 205) << phase;
    }
}
