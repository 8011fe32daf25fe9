// The emulator's analogue front end, which the calibration tests stand on.

#include "instruments/support/scoperig.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

using testsupport::ScopeRig;

namespace {

struct FrontEndRig : ScopeRig
{
    FrontEndRig()
    {
        emu.frontEnd().enabled = true;
        held(g.CouplingCh1).NotGnd = 0;
        held(g.CouplingCh2).NotGnd = 0;
        held(g.TrigOff) = 64;
    }
    // CH1 and CH2 means of one short read at offset DACs d1, d2.
    std::pair<int, int> means(int d1, int d2)
    {
        g.CalOffsets.offs_1 = d1;
        g.CalOffsets.offs_2 = d2;
        HeldTestAccess::Set_DACs(hw);
        const auto m = hw.ReadBytes();
        if (!m)
            return {-1, -1};
        return {*m & 0xFF, *m >> 8};
    }
};

} // namespace

TEST(FrontEnd, ReadingFollowsTheOffsetDacThroughZeroGainAndShifts)
{
    FrontEndRig rig;
    struct Case
    {
        double zero, gain;
        int dac, reading;
    } cases[] = {
        {0, 1.5, 128, 128}, {0, 1.5, 64, 32},  {0, 1.5, 192, 224}, {0, 1.5, 191, 222}, // 222.5 to even
        {-37, 1, 165, 128}, {-38, 1, 165, 127}, {0, 1.5, 0, 0},     {0, 1.5, 255, 255}, // clamped
    };
    for (const Case &c : cases) {
        rig.emu.frontEnd().channels[0].zero = c.zero;
        rig.emu.frontEnd().channels[0].gain = c.gain;
        EXPECT_EQ(rig.means(c.dac, 128).first, c.reading) << c.zero << " " << c.gain << " " << c.dac;
    }
    rig.emu.frontEnd().channels[0] = {};

    // Shifts by attenuator (grounded or not) and by the hardware time code.
    rig.emu.frontEnd().channels[1].rangeShifts = {{11, 49}};  // 5V
    rig.emu.frontEnd().channels[1].timeShifts = {{0x7E, -3}}; // 20us
    held(rig.g.AttCh2) = 27;                                        // 15V
    EXPECT_EQ(rig.means(128, 128).second, 128);
    held(rig.g.AttCh2) = 11;
    EXPECT_EQ(rig.means(128, 128).second, 177);
    held(rig.g.TimeCode) = 0x55;
    EXPECT_EQ(rig.means(128, 128).second, 174);
    held(rig.g.AttCh2) = 27;
    EXPECT_EQ(rig.means(128, 128).second, 125);
    EXPECT_EQ(rig.means(128, 128).first, 128) << "CH1 has no shifts";

    // An input that is not grounded adds its signal around 128.
    rig.emu.setConstant(138, 128);
    held(rig.g.CouplingCh1).NotGnd = 1;
    EXPECT_EQ(rig.means(128, 128).first, 138);
}

TEST(FrontEnd, ComparatorTripsAroundTheThresholdWithHysteresis)
{
    FrontEndRig rig;
    auto flagAt = [&](int dac, uint8_t edge, uint8_t source) {
        held(rig.g.TrigOff) = 0;
        held(rig.g.TrigEdge) = edge;
        held(rig.g.TrigSource) = source;
        rig.g.TrigDac = static_cast<uint8_t>(dac);
        HeldTestAccess::Resetoi_220(rig.hw);
        HeldTestAccess::Set_DACs(rig.hw);
        return rig.hw.Read_trigg() == 16;
    };
    // CH1 at reading 128: threshold 128, hysteresis 2.
    rig.means(128, 64); // CH2 reads 32: its threshold is 100
    EXPECT_FALSE(flagAt(129, 32, 16));
    EXPECT_TRUE(flagAt(130, 32, 16));
    EXPECT_FALSE(flagAt(127, 0, 16));
    EXPECT_TRUE(flagAt(126, 0, 16));
    EXPECT_FALSE(flagAt(101, 32, 0));
    EXPECT_TRUE(flagAt(102, 32, 0));
    EXPECT_TRUE(flagAt(98, 0, 0));
    // EXT: fixed 85 on DAC 1; its edge bit is inverted by the instrument.
    EXPECT_TRUE(flagAt(87, 0, 1));
    EXPECT_FALSE(flagAt(86, 0, 1));
    EXPECT_TRUE(flagAt(83, 32, 1));
    EXPECT_FALSE(flagAt(84, 32, 1));

    // Trigger off: the flag comes as without the front end.
    held(rig.g.TrigOff) = 64;
    rig.g.TrigDac = 0;
    HeldTestAccess::Set_DACs(rig.hw);
    EXPECT_TRUE(rig.hw.ReadBytes().has_value());
}

TEST(FrontEnd, TheFlagStopsFromTheChosenFrameOn)
{
    FrontEndRig rig;
    rig.msPerPump = 10;
    EXPECT_TRUE(rig.hw.ReadBytes().has_value());
    EXPECT_TRUE(rig.hw.ReadBytes().has_value());
    rig.emu.frontEnd().flagStopsAtFrame = rig.emu.frames() + 1;
    EXPECT_FALSE(rig.hw.ReadBytes().has_value());
    EXPECT_FALSE(rig.hw.ReadBytes().has_value());
}
