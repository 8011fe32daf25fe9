/*
 * Runs the hardware read-outs against an emulated instrument, with a recorder that counts register
 * accesses. A frame is armed, polled until its flag comes and switched to read-out before the
 * samples are fetched; `acquire` does this for the full read, while ReadBytes goes through the
 * whole sequence itself. Samples hold CH2 from index 0 and CH1 from index 4096, complemented by
 * the full read and raw after the short one. The NoiseReject tests follow marked frames through a
 * history of three slots to see which one is shown.
 */
#include "instruments/support/scoperig.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

#include <algorithm>

using portio::Register;
using testsupport::ScopeRig;

namespace {

// Gives 15 at address 5, which a full read would store as 240. The 42 placed there by the test
// could therefore not survive a read-out.
uint8_t ramp1(int, int address, int)
{
    return static_cast<uint8_t>(address * 3);
}

// Arms the emulator and brings it into the read-out state, as a Run pass does.
void acquire(ScopeRig &rig)
{
    // The loop has no time limit, so `acquire` needs a trigger delay that does end; with a delay
    // of -1 it would hang.
    HeldTestAccess::Reset2200(rig.hw);
    while (!rig.hw.pollTriggerFlag()) {
    }
    rig.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(rig.hw);
}

// The select word is repeated as often as any other write of the mode, but the closing 0x00 goes
// out once even in slow mode.
std::vector<uint8_t> expectedSelect(std::size_t writes)
{
    std::vector<uint8_t> v(writes, 0x02);
    v.push_back(0x00);
    return v;
}

} // namespace

TEST(ReadOut, FullReadStoresComplementedSamplesInTheirHalves)
{
    ScopeRig rig;
    rig.emu.setSignal(
        [](int ch, int address, int) { return static_cast<uint8_t>(ch == 1 ? address * 7 + 3 : address ^ 0x5A); });
    // Sits just past the two halves of 4096, to catch a read that runs one entry too far.
    rig.g.Samples[8192] = -7;
    acquire(rig);
    rig.hw.LueData_220();
    // The channels carry different patterns, so swapped halves or a shifted address would show. At
    // address 1 CH1 sends 10, stored as 245 in entry 4097.
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(rig.g.Samples[i], 255 - ((i ^ 0x5A) & 0xFF)) << i;
        ASSERT_EQ(rig.g.Samples[4096 + i], 255 - ((i * 7 + 3) & 0xFF)) << i;
    }
    EXPECT_EQ(rig.g.Samples[8192], -7);
    EXPECT_EQ(rig.emu.address(), 4096);
    EXPECT_FALSE(rig.emu.selected());
}

TEST(ReadOut, AccessCountsNormalAndSlow)
{
    for (bool slow : {false, true}) {
        ScopeRig rig;
        rig.g.LptSlow = slow;
        acquire(rig);
        // Forgets the accesses made while arming and polling, so the counts below belong to the
        // read-out alone.
        rig.rec->clear();
        rig.hw.LueData_220();
        // Slow mode doubles the writes and adds one status read. For 4096 addresses that is 32768
        // status reads normally and 49152 in slow mode, and 20481 data writes against 40961.
        const std::size_t writes = slow ? 2 : 1, reads = slow ? 3 : 2;
        SCOPED_TRACE(slow);
        EXPECT_EQ(rig.rec->count(Register::Status, false), 4096 * 4 * reads);
        EXPECT_EQ(rig.rec->count(Register::Data, true), 4096 * 5 * writes + 1);
        EXPECT_EQ(rig.rec->writes(Register::Control), expectedSelect(writes));
    }
}

TEST(ReadOut, DemoModeOrFileDataChangeNothing)
{
    for (int which = 0; which < 2; ++which) {
        ScopeRig rig;
        rig.emu.setSignal(ramp1);
        acquire(rig);
        rig.rec->clear();
        (which == 0 ? rig.g.DemoMode : rig.g.FileData) = true;
        rig.g.Samples[5] = 42;
        rig.hw.LueData_220();
        rig.hw.LueData_220_f();
        if (which == 0) // the short read only answers to demo mode
            rig.hw.LueBytes_220();
        EXPECT_EQ(rig.rec->accessCount(), 0u);
        EXPECT_EQ(rig.g.Samples[5], 42);
    }
}

TEST(ReadOut, SpectrumModeFillsTheSpectrumBuffer)
{
    ScopeRig rig;
    rig.emu.setConstant(10, 20);
    held(rig.g.SpectrumMode) = true;
    rig.g.NoiseReject = true; // never the history in spectrum mode
    rig.g.StopSingle = true;
    held(rig.g.TrigOff) = 0;
    rig.g.FftRestart = true;
    acquire(rig);
    rig.hw.LueData_220();
    // CH2's 20 is stored as 255 - 20 = 235 in the lower half, and CH1's 10 as 245 in the upper.
    EXPECT_EQ(rig.g.SpectrumSamples[0], 235);
    EXPECT_EQ(rig.g.SpectrumSamples[4096], 245);
    // The time-domain buffers still hold their zeros, so the samples went to the spectrum buffer
    // instead of being copied there as well.
    EXPECT_EQ(rig.g.Samples[0], 0);
    EXPECT_EQ(rig.g.RawFrame[0], 0);
    EXPECT_EQ(rig.g.VecAvgRestart, 3);
    EXPECT_EQ(rig.g.RmsAvgRestart, 2);
    EXPECT_EQ(rig.g.VecAvgWeight, 0.5);
    EXPECT_EQ(rig.g.VecAvgKeep, 0.5);
}

// Frames whose CH1 edge at the trigger point rises (in displayed values)
// with a given steepness; frame n is marked by its value at sample 0.
class NoiseReject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These settings together bring the history into use: trigger on, source CH1, rising edge
        // and no Single running. The bypass test below takes them away one at a time.
        rig.g.NoiseReject = true;
        rig.g.StopSingle = true; // no Single in progress
        held(rig.g.TrigOff) = 0;
        held(rig.g.TrigSource) = 16;
        held(rig.g.TrigEdge) = 32;
        // The members are read at each call, so `frame` shapes the next signal just by setting
        // them. Around the trigger point 25 raw samples of 200 are followed by 25 of 200 - step,
        // or 200 + step for a falling edge. Summed over the 25 pairs, a step of 2 gives a
        // steepness of 50.
        rig.emu.setSignal([this](int ch, int address, int) -> uint8_t {
            if (address == 0)
                return static_cast<uint8_t>(marker);
            if (ch == 2)
                return 0;
            // displayed = 255 - raw: rising display means falling raw
            if (address >= 1000 && address <= 1049)
                return static_cast<uint8_t>(200 - (rising ? 1 : -1) * step * (address >= 1025 ? 1 : 0));
            return 128;
        });
    }
    // Takes one frame and returns the mark of the frame now in Samples. That is `mark` itself when
    // the frame is shown directly, but an older one when the history is shown in its place.
    int frame(int mark, int stepSize = 2, bool rise = true)
    {
        marker = mark;
        step = stepSize;
        rising = rise;
        acquire(rig);
        rig.hw.LueData_220();
        return 255 - rig.g.Samples[4096]; // the marker of the frame shown
    }
    std::array<int, 3> historyMarks() const
    {
        return {255 - rig.g.FrameHistory[0][4096], 255 - rig.g.FrameHistory[1][4096],
                255 - rig.g.FrameHistory[2][4096]};
    }
    ScopeRig rig;
    int marker = 0;
    int step = 2;
    bool rising = true;
};

TEST_F(NoiseReject, FirstFrameAfterResetFillsOneSlotTheSecondAllThree)
{
    frame(1); // sets the steepness the next frames are compared with
    // Clears the count but leaves EdgeStepPrev at 50, so the next frame is a first one without
    // also being a change of steepness.
    rig.g.HistoryFillCount = 0;
    frame(2);
    EXPECT_EQ(rig.g.HistoryFillCount, 1);
    const auto afterFirst = historyMarks();
    // Counts the slots marked 2 instead of naming one, as the slot written next depends on the
    // frames before.
    EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), 2), 1);
    frame(3);
    EXPECT_EQ(historyMarks(), (std::array<int, 3>{3, 3, 3}));
}

// From creation no steepness has been seen (0), so the very first accepted
// frame already counts as a change and fills all three slots.
TEST_F(NoiseReject, FirstFrameFromCreationFillsAllThreeSlots)
{
    ASSERT_EQ(rig.g.EdgeStepPrev, 0);
    ASSERT_EQ(rig.g.HistoryFillCount, 0);
    EXPECT_EQ(frame(7), 7);
    EXPECT_EQ(rig.g.HistoryFillCount, 1);
    EXPECT_EQ(historyMarks(), (std::array<int, 3>{7, 7, 7}));
    EXPECT_EQ(rig.g.EdgeStepPrev, 25 * 2);
    // The second frame restarts the history as well.
    frame(8);
    EXPECT_EQ(historyMarks(), (std::array<int, 3>{8, 8, 8}));
}

// Frames 1 and 2 each fill all three slots; 3, 4 and 5 then take one slot each and push the 2s
// out. The falling frames 90 to 92 are not accepted, so they turn the display without changing
// what is stored.
TEST_F(NoiseReject, DisplayRotatesThroughTheLastThreeAcceptedFrames)
{
    frame(1);
    frame(2);
    frame(3);
    frame(4);
    frame(5);
    auto marks = historyMarks();
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::array<int, 3>{3, 4, 5}));
    std::array<int, 3> shown{frame(90, 2, false), frame(91, 2, false), frame(92, 2, false)};
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::array<int, 3>{3, 4, 5}));
}

TEST_F(NoiseReject, WrongEdgesKeepShowingTheAcceptedFrames)
{
    frame(1);
    frame(2); // second: all three slots
    ASSERT_EQ(historyMarks(), (std::array<int, 3>{2, 2, 2}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame(50 + i, 2, false), 2);
    // Rejected frames are not counted.
    EXPECT_EQ(rig.g.HistoryFillCount, 2);
}

TEST_F(NoiseReject, SteepnessChangeRestartsTheHistory)
{
    frame(1, 2);
    frame(2, 2); // second frame: all three
    frame(3, 2);
    EXPECT_NE(historyMarks(), (std::array<int, 3>{3, 3, 3}));
    // The steepness goes from 25 * 2 = 50 to 25 * 20 = 500, ten times as much.
    frame(4, 20); // the step grows more than five times
    EXPECT_EQ(historyMarks(), (std::array<int, 3>{4, 4, 4}));
    // After a restart by steepness the next frame does not fill all slots again, unlike the second
    // frame after creation.
    frame(5, 20);
    EXPECT_NE(historyMarks(), (std::array<int, 3>{5, 5, 5}));
    frame(6, 2); // and shrinks more than five times
    EXPECT_EQ(historyMarks(), (std::array<int, 3>{6, 6, 6}));
    EXPECT_EQ(rig.g.EdgeStepPrev, 25 * 2);
}

TEST_F(NoiseReject, ExtOrTriggerOffOrSingleBypassTheHistory)
{
    // Variant 0 takes EXT as the source, 1 switches the trigger off and 2 has a Single running.
    // The falling edge is deliberate: with the history in use it would be rejected, so getting its
    // own mark back proves the bypass.
    for (int variant = 0; variant < 3; ++variant) {
        ScopeRig &r = rig;
        held(r.g.TrigSource) = variant == 0 ? 1 : 16;
        held(r.g.TrigOff) = variant == 1 ? 64 : 0;
        r.g.StopSingle = variant != 2;
        EXPECT_EQ(frame(10 + variant, 2, false), 10 + variant);
        EXPECT_EQ(r.g.HistoryFillCount, 0);
    }
}

TEST_F(NoiseReject, SlotIndexesOutsideTheirRangeStayInside)
{
    rig.g.HistoryWriteSlot = -4;
    rig.g.HistoryReadSlot = 7;
    frame(1);
    EXPECT_GE(rig.g.HistoryWriteSlot, 0);
    EXPECT_LT(rig.g.HistoryWriteSlot, 3);
    EXPECT_GE(rig.g.HistoryReadSlot, 0);
    EXPECT_LT(rig.g.HistoryReadSlot, 3);
}

TEST(ShortRead, ConstantInputGivesTheMeans)
{
    ScopeRig rig;
    // Entry 0 of each half is left out of the mean.
    rig.emu.setSignal([](int ch, int address, int) -> uint8_t { return address == 0 ? 0 : (ch == 1 ? 200 : 100); });
    // The short read covers addresses 0 to 64 and averages the last 64. With entry 0 counted in,
    // CH1 would come to 64 * 200 / 65 = 196. The result packs CH2 in the high byte: 100 * 256 +
    // 200 = 25800.
    const auto r = rig.hw.ReadBytes();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 25800);
    EXPECT_EQ(rig.g.Samples[1], 100); // raw, not complemented
    EXPECT_EQ(rig.g.Samples[4096 + 64], 200);
    EXPECT_EQ(rig.g.AcqCtrlB, 1);
    EXPECT_EQ(rig.emu.address(), 65);

    rig.emu.setConstant(200, 100);
    EXPECT_EQ(rig.hw.ReadBytes(), 25800);
}

TEST(ShortRead, MeansAreIntegerQuotients)
{
    ScopeRig rig;
    rig.emu.setSignal([](int ch, int address, int) -> uint8_t {
        return ch == 1 ? static_cast<uint8_t>(address % 2) : static_cast<uint8_t>(address <= 32 ? 255 : 0);
    });
    const auto r = rig.hw.ReadBytes();
    ASSERT_TRUE(r.has_value());
    // CH2 has 32 samples of 255 in its 64, so 8160 / 64 = 127.5 is cut to 127. CH1 has 32 ones,
    // which come to 0.
    EXPECT_EQ(*r, (32 * 255 / 64) * 256 + 32 / 64);
}

TEST(ShortRead, WaitsForTheFlagWhileTheInterfaceRuns)
{
    ScopeRig rig;
    rig.msPerPump = 1;
    rig.emu.setTriggerDelay(500);
    rig.emu.setConstant(1, 2);
    const auto r = rig.hw.ReadBytes();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 2 * 256 + 1);
    // The flag is found in round 501. Each round pumps before it polls, so there is one pump more
    // than there are idles.
    EXPECT_EQ(rig.pumps, 501);
    EXPECT_EQ(rig.idles, 500); // after each clear poll, not after the ready one
}

TEST(ShortRead, FlagThatNeverComesFailsAfterTheTimeLimit)
{
    ScopeRig rig;
    rig.msPerPump = 100;
    rig.emu.setTriggerDelay(-1);
    const auto r = rig.hw.ReadBytes();
    EXPECT_FALSE(r.has_value());
    // Exact because the limit is a whole number of 100 ms pumps; another step could overshoot it.
    EXPECT_EQ(rig.clockMs, ScopeHardware::kReadBytesTimeoutMs);
    EXPECT_EQ(rig.idles, rig.pumps - 1); // the round that timed out gives up at once
    EXPECT_FALSE(rig.emu.selected());
    EXPECT_EQ(rig.emu.frames(), 1); // only the reset's first word, no read-out
}

TEST(ShortRead, ShortReadProtocolCounts)
{
    ScopeRig rig;
    acquire(rig);
    rig.rec->clear();
    rig.hw.LueBytes_220();
    // 65 addresses with 4 status values each, read twice: 520 reads. Data words go out twice here
    // although LptSlow is not set, 651 writes with the final one.
    EXPECT_EQ(rig.rec->count(Register::Status, false), 65u * 4 * 2);
    EXPECT_EQ(rig.rec->count(Register::Data, true), 65u * 5 * 2 + 1);
}

TEST(TriggerFlag, ReadTriggAndPoll)
{
    ScopeRig rig;
    rig.emu.setTriggerDelay(30);
    HeldTestAccess::Reset2200(rig.hw);
    rig.rec->clear();
    EXPECT_EQ(rig.hw.Read_trigg(), 16); // raised within its 50 reads
    // All 50 reads are made even though the flag is up after 30, so the duration of the call does
    // not depend on the trigger.
    EXPECT_EQ(rig.rec->count(Register::Status, false), 50u);
    EXPECT_EQ(rig.rec->writes(Register::Control), (std::vector<uint8_t>{2, 2, 0, 0}));

    ScopeRig never;
    never.emu.setTriggerDelay(-1);
    HeldTestAccess::Reset2200(never.hw);
    EXPECT_EQ(never.hw.Read_trigg(), 0);
    EXPECT_FALSE(never.hw.pollTriggerFlag());
}
