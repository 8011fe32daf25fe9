#include "genrig.h"

#include "generator/curve.h"
#include "generator/synthesis.h"
#include "generator/wavetables.h"

#include <gtest/gtest.h>

using testsupport::GenRig;

namespace {

// Sine at the window's defaults: 1000 Hz in "1k", 5 Vpp, gain 0.95.
void sineDefaults(GeneratorState &s)
{
    wavetables::sine_count(s);
    s.GenFunctionType = 1;
    s.GenOutputOff = false;
    s.GenRunBit = 0;
}

} // namespace

TEST(Synthesis, LoopSearch)
{
    struct Case
    {
        int index;
        double frequency;
        int n;
        int p;
    };
    const Case cases[] = {
        {5, 1000, 3200, 1},  // the defaults
        {8, 1000, 32, 1},    // 1000 kHz in "1M": no deviation at i = 1
        {5, 195.4, 32753, 2}, // two periods fit better
        {6, 1000, 32000, 1}, // 1 clock unit
        {3, 1, 32000, 1},
        {1, 10, 32000, 1},
    };
    for (const Case &c : cases) {
        GeneratorState s;
        s.GenRangeIndex = c.index;
        synthesis::searchLoop(s, c.frequency * synthesis::clockFactor(c.index));
        EXPECT_EQ(s.GenSampleCount, c.n) << c.frequency;
        EXPECT_EQ(s.GenPeriodCount, c.p) << c.frequency;
    }
    // Nothing fits: N and P stay.
    for (double f : {0.0, -5.0, std::nan(""), 1e-9}) {
        GeneratorState s;
        s.GenSampleCount = 1234;
        s.GenPeriodCount = 3;
        synthesis::searchLoop(s, f);
        EXPECT_EQ(s.GenSampleCount, 1234) << f;
        EXPECT_EQ(s.GenPeriodCount, 3) << f;
    }
}

TEST(Synthesis, AttenuatorSteps)
{
    const std::pair<double, std::pair<int, double>> cases[] = {
        {5.0, {6, 1.0}}, {5.01, {7, 0.501}}, {10, {7, 1.0}}, {0.1, {1, 0.64}}, {2.5, {5, 1.0}}, {0.6251, {4, 0.50008}},
    };
    for (const auto &[a, expected] : cases) {
        const auto r = synthesis::attenuation(a);
        EXPECT_EQ(r.step, expected.first) << a;
        EXPECT_NEAR(static_cast<double>(r.scale), expected.second, 1e-9) << a;
    }
}

TEST(Synthesis, SineAtTheDefaultsThroughTheEmulator)
{
    GenRig rig;
    sineDefaults(rig.s);
    int pulses = 0, pumps = 0;
    synthesis::Hooks hooks;
    hooks.keepAlive = [&] { ++pulses; };
    hooks.beforeTransfer = [&] { ++pumps; };
    synthesis::laske(rig.s, rig.port, hooks);
    EXPECT_EQ(pulses, 32);
    EXPECT_EQ(pumps, 1);
    EXPECT_FALSE(rig.s.GenBusy);
    EXPECT_EQ(rig.s.GenSampleCount, 3200);
    EXPECT_EQ(rig.s.GenPeriodCount, 1);
    EXPECT_EQ(rig.s.GenAttenuatorStep, 6);
    ASSERT_EQ(rig.emu.latches().size(), 2u);
    EXPECT_EQ(rig.emu.latches()[0], (testsupport::Wfg30Emulator::Latch{0xF381, 0xC47F}));
    EXPECT_EQ(rig.emu.latches()[1], (testsupport::Wfg30Emulator::Latch{0xF381, 0xC47F}));
    const auto &m = rig.emu.memory();
    EXPECT_EQ(m[29568 + 0], 128);
    EXPECT_EQ(m[29568 + 2], 127);
    EXPECT_EQ(m[29568 + 800], 248);
    EXPECT_EQ(m[29568 + 2400], 7);

    rig.s.GenRunBit = 1;
    synthesis::laske(rig.s, rig.port, hooks);
    EXPECT_EQ(rig.emu.latches().back(), (testsupport::Wfg30Emulator::Latch{0xF381, 0xC57F}));
}

TEST(Synthesis, OutputOffResetsButStillComputes)
{
    GenRig rig;
    sineDefaults(rig.s);
    rig.s.GenOutputOff = true;
    synthesis::laske(rig.s, rig.port, {});
    EXPECT_TRUE(rig.emu.latches().empty());
    EXPECT_EQ(rig.emu.unlatchedSelections(), std::vector<std::vector<uint8_t>>{{0xFF}});
    EXPECT_EQ(rig.s.GenSamples[800], 248);
    // The preview then shows only the grid.
    const QImage img = curve::Curve(rig.s);
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 128; ++y)
            ASSERT_NE(img.pixel(x, y), qRgb(0, 0, 255));
}

TEST(Synthesis, DitherOnlyForLongPeriods)
{
    // At 3200 samples per period sine samples carry the dither, at 32 not:
    // sample 1 is 127 + 23.54 + 0.5 (151) without it, 152 with its +0.5.
    GeneratorState s;
    s.allocateTables();
    sineDefaults(s);
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenSamples[0], 128); // 127.75
    s.GenRangeIndex = 8;             // 1000 kHz: N/P = 32
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenSampleCount, 32);
    EXPECT_EQ(s.GenSamples[1], 151);
    // A library waveform (inverted) with the filter off: no dither. At k = 1
    // the dither is +0.5: 127.26 without, 127.76 with it.
    s.GenRangeIndex = 5;
    s.GenFunctionType = 7;
    s.GenFilterOn = 0;
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenSamples[1], 127);
    s.GenFilterOn = 1;
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenSamples[1], 128);
}

TEST(Synthesis, SquareTriangleFilterBitAndTableRebuild)
{
    GeneratorState s;
    s.allocateTables();
    s.GenOutputOff = false;
    s.GenFunctionType = 2;
    s.GenDutyCycle = 30;
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenTableDuty, 30);
    // Two levels only at 3200 samples per period: 127 +- 127 * 0.95.
    for (int k = 0; k < 3200; ++k)
        ASSERT_TRUE(s.GenSamples[k] == 248 || s.GenSamples[k] == 6) << k;

    wavetables::sine_count(s);
    s.GenFunctionType = 3;
    s.GenFilterOn = 0;
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenFilterOn, 1); // 3200 >= 1600
    s.GenRangeIndex = 3; // 100 Hz in "10": 320 per period
    s.GenFrequency = 100;
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenFilterOn, 0);
    for (int32_t b : s.GenSamples)
        ASSERT_TRUE(b >= 0 && b <= 255);
}

TEST(Synthesis, AutoAndPeakOffset)
{
    GeneratorState s;
    s.allocateTables();
    sineDefaults(s);
    s.GenAmplitude = 10;
    s.GenCalGain = 1.0;
    s.GenAutoOffset = true;
    synthesis::computeImage(s, {});
    EXPECT_TRUE(s.GenGainCapped);
    EXPECT_EQ(s.GenOffsetByte, 251);

    // Peak Offset with scale 1 maps bytes 0..255 to 0..128: a DC table at
    // both extremes shows the ends.
    GeneratorState p;
    p.allocateTables();
    p.GenOutputOff = false;
    p.GenFunctionType = 9;
    p.GenAmplitude = 10;
    p.GenCalGain = 1.0;
    p.GenPeakOffset = true;
    wavetables::dcp_count(p); // +32766 -> byte 254
    synthesis::computeImage(p, {});
    EXPECT_EQ(p.GenSamples[0], (254 + 255) / 2 - 127);
    wavetables::dcn_count(p); // -> byte 0
    synthesis::computeImage(p, {});
    EXPECT_EQ(p.GenSamples[0], 0);
}

TEST(Synthesis, FrequencyBeyondTheRangeReadsNothingPastTheTable)
{
    // 64000 clock units: N 1, P 2 - a table step of two periods.
    GeneratorState s;
    s.allocateTables();
    sineDefaults(s);
    s.GenRangeIndex = 8;
    s.GenFrequency = 64000;
    synthesis::computeImage(s, {});
    EXPECT_EQ(s.GenSampleCount, 1);
    EXPECT_EQ(s.GenPeriodCount, 2);
    for (int32_t b : s.GenSamples)
        ASSERT_TRUE(b >= 0 && b <= 255);
    s.GenFrequency = 1e30;
    synthesis::computeImage(s, {});
    const QImage img = curve::Curve(s);
    EXPECT_EQ(img.size(), QSize(160, 128));
}

TEST(Synthesis, CalibrationOffsetOnlyWithTheFilterOff)
{
    for (int filter : {0, 1}) {
        GenRig rig;
        wavetables::dcp_count(rig.s);
        rig.s.GenFunctionType = 9;
        rig.s.GenOutputOff = false;
        rig.s.GenFilterOn = filter;
        rig.s.GenOffsetByte = 254;
        rig.s.GenCalOffset = 3;
        synthesis::laske(rig.s, rig.port, {});
        ASSERT_FALSE(rig.emu.latches().empty());
        EXPECT_EQ(rig.emu.latches().back().controlWord & 0xFF, filter ? 254 : 255);
    }
}

TEST(Synthesis, EditorPreviewImage)
{
    GeneratorState s;
    s.allocateTables();
    s.GenSecondBuffer[0] = 258 * 100;
    s.GenSecondBuffer[31999] = -258 * 100;
    int pulses = 0;
    synthesis::laske_1(s, [&] { ++pulses; });
    EXPECT_EQ(pulses, 32);
    EXPECT_EQ(s.GenPreviewSamples[0], 28);   // round(127 - 100 + 0.5) = round(27.5)
    EXPECT_EQ(s.GenPreviewSamples[31999], 228); // round(227.5)
    EXPECT_EQ(s.GenPreviewSamples[32000], 28);  // wrapped
}

TEST(Curve, RowsAndSineTrace)
{
    GeneratorState s;
    s.GenAttenuatorStep = 7;
    s.GenOffsetByte = 127;
    EXPECT_EQ(curve::sampleRow(s, 0), 32);
    EXPECT_EQ(curve::sampleRow(s, 255), 96);
    EXPECT_EQ(curve::sampleRow(s, 127), 64);

    s.allocateTables();
    sineDefaults(s);
    synthesis::computeImage(s, {});
    const QImage img = curve::Curve(s);
    // Two periods across: the trace crosses the middle near x = 0, 40, 80, 120.
    int blue = 0;
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 128; ++y)
            blue += img.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_GT(blue, 300);
    // A quarter period in (x = 20) the image holds its largest byte, which
    // the sample mapping draws below the middle (a larger byte is a more
    // negative output).
    EXPECT_EQ(s.GenSamples[800], 248);
    EXPECT_EQ(curve::sampleRow(s, 248), 79);
    EXPECT_EQ(img.pixel(20, 79), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(60, 64 - 15), qRgb(0, 0, 255));
}
