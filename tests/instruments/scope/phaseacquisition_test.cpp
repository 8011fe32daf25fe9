// The phase measurement on acquired samples: two equal sines played by the
// instrument emulator, CH2 a known angle behind CH1, over the time bases a
// frequency sweep uses, slow ones included (there a sample's time no longer
// fits 32 bits in the clock's 10 ns steps).

#include "windowrig.h"

#include "scope/timebase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace testsupport;

namespace {

struct PhaseCase
{
    const char *timeDiv;
    double hz;
    double lagDeg; // CH2 behind CH1
};

struct SineRig : WindowRig
{
    SineRig()
        : WindowRig(true, hardwareIni())
    {
        emu.setTriggerDelay(2);
        start();
        form->SpeedButton8->setDown(true); // trigger off
        form->SpeedButton8Click();
    }
    // One single acquisition of the case's two sines, then the measurement.
    double measure(const PhaseCase &c)
    {
        form->pressTimeDiv(QString::fromLatin1(c.timeDiv));
        emu.setSignal([this, c](int channel, int address, int) {
            const double w = 2 * std::numbers::pi * c.hz * emu.sampleSeconds(address);
            const double angle = channel == 2 ? w - c.lagDeg * std::numbers::pi / 180 : w;
            // The instrument's lines carry the complement of the reading.
            return static_cast<uint8_t>(255 - std::lround(128 + 90 * std::sin(angle)));
        });
        form->SpeedButtonSingle->setDown(true);
        form->SpeedButtonSingleClick();
        return form->calculate_phase();
    }
};

} // namespace

TEST(PhaseOnAcquisitions, EqualSinesOverTheSweepsTimeBases)
{
    const PhaseCase cases[] = {
        {"100ms", 10, 0},   {"100ms", 10, 45},  {"100ms", 5, -30},  {"50ms", 10, 0},    {"50ms", 20, -90},
        {"20ms", 20, 0},    {"20ms", 50, 60},   {"10ms", 90, 0},    {"10ms", 40, -45},  {"5ms", 100, 0},
        {"2ms", 300, 30},   {"1ms", 1000, 0},   {"0.5ms", 2000, 90}, {"50us", 10000, -60},
    };
    SineRig rig;
    for (const PhaseCase &c : cases) {
        SCOPED_TRACE(std::string(c.timeDiv) + " " + std::to_string(c.hz) + " Hz " + std::to_string(c.lagDeg) + " deg");
        const double p = rig.measure(c);
        ASSERT_EQ(rig.g.TimeValue, kTimeBaseRows[timeBaseIndex(c.timeDiv)].timeValue);
        // The emulator's sample clock is the one the time base names.
        EXPECT_DOUBLE_EQ(rig.emu.sampleSeconds(1), rig.g.TimeValue / 1.25e10);
        EXPECT_NEAR(p, c.lagDeg, 0.75);
    }
}
