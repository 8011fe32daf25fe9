#include "scope/measurement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Samples from a repeating pattern, starting at sample 0.
ChannelSamples pattern(const std::vector<int32_t> &p)
{
    ChannelSamples s{};
    for (int i = 0; i < 4096; ++i)
        s[i] = p[i % p.size()];
    return s;
}

// A square of period 250: 125 samples at `low`, then 125 at `high`.
ChannelSamples square(int32_t low = 50, int32_t high = 200)
{
    ChannelSamples s{};
    for (int i = 0; i < 4096; ++i)
        s[i] = i % 250 < 125 ? low : high;
    return s;
}

std::array<bool, kParamRows> allRows()
{
    std::array<bool, kParamRows> t{};
    t.fill(true);
    return t;
}

// CH1 of the fixture: zero level 128, 1.5V, 1ms.
ChannelMeasureInput input(const ChannelSamples &s, uint8_t timeCode = 0x52, int32_t timeValue = 100000)
{
    ChannelMeasureInput in;
    in.samples = s;
    in.attCode = 29;
    in.zeroRef = 255 - 128;
    in.timeCode = timeCode;
    in.timeValue = timeValue;
    return in;
}

} // namespace

TEST(Muunna, DecimalsFollowTheValueOrTheRange)
{
    struct Case
    {
        double value, range;
        const char *text;
    };
    const Case cases[] = {
        {2.5, 100, "2.50"},   {123.456, 100, "123"}, {-0.0371, 100, "-0.037"}, {0, 100, "0.000"},
        {12.34, 100, "12.3"}, {1.2, 15, "1.2"},      {1.2, 5, "1.2"},          {1.2, 1.5, "1.20"},
        {1.2, 0.5, "1.20"},   {1.2, 0.15, "1.200"},  {1.2, 50, "1.2"},         {5, 100, "5.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(muunna(c.value, c.range), QString::fromLatin1(c.text)) << c.value << " " << c.range;
    // At least two characters; at most twenty.
    EXPECT_EQ(muunna(1, 15), QStringLiteral("1.0"));
    EXPECT_EQ(muunna(100, 100), QStringLiteral("100"));
    EXPECT_EQ(muunna(5, 200).size(), 4);
    EXPECT_EQ(muunna(1e30, 100).size(), 20);
}

TEST(Scales, TablesAndUnknownCodes)
{
    EXPECT_EQ(channelScale(6)->unit, QStringLiteral("mV"));
    EXPECT_EQ(channelScale(14)->voltsDiv, 50);
    EXPECT_EQ(channelScale(30)->unit, QStringLiteral("V"));
    EXPECT_DOUBLE_EQ(channelScale(30)->voltsDiv, 0.15);
    EXPECT_FALSE(channelScale(7));
    EXPECT_EQ(sampleRateFor(0x52, false)->unit, QStringLiteral("kHz"));
    EXPECT_EQ(sampleRateFor(0x5E, false)->rate, 12.5);
    EXPECT_EQ(sampleRateFor(0x77, true)->rate, 1000);
    EXPECT_FALSE(sampleRateFor(0x77, false));
    EXPECT_EQ(spanTextFor(500), QStringLiteral("12.5MHz"));
    EXPECT_EQ(spanTextFor(1000), QStringLiteral("6MHz"));
    EXPECT_EQ(spanTextFor(10000000), QStringLiteral("600Hz"));
    EXPECT_EQ(spanTextFor(1), QString());
}

TEST(PulseTiming, SquareWaveLevelsWidthsAndEdges)
{
    const ChannelSamples s = square();
    PulseTiming t;
    int32_t high = 0, low = 0;
    PulseTiming::high_low(s, 200, 50, high, low);
    EXPECT_EQ(high, 200);
    EXPECT_EQ(low, 50);
    for (const auto &w : {t.p_width(s, 125), t.n_width(s, 125)}) {
        EXPECT_EQ(w.span, 3750);
        EXPECT_EQ(w.sum, 1875);
        EXPECT_EQ(w.count, 15);
    }
    EXPECT_EQ(t.risetime(s, 65, 185, 100000), 0);
    EXPECT_EQ(t.falltime(s, 65, 185, 100000), 0);
    EXPECT_EQ(t.risetime(s, 65, 185, 250), 1);
    EXPECT_EQ(t.falltime(s, 65, 185, 250), 1);
    EXPECT_EQ(t.risetime(s, 95, 105, 250), 0); // a band of 10 is no wider than 10
}

TEST(PulseTiming, FlatTopsWinOverOvershoot)
{
    ChannelSamples s = square();
    for (int i = 125; i < 4096; i += 250)
        for (int k = 0; k < 3 && i + k < 4096; ++k)
            s[i + k] = 230;
    int32_t high = 0, low = 0;
    PulseTiming::high_low(s, 230, 50, high, low);
    EXPECT_EQ(high, 200);
    EXPECT_EQ(low, 50);
}

TEST(PulseTiming, WeightsRoundHalfToEven)
{
    EXPECT_EQ(PulseTiming::levelWeight(1, 160), 102); // 2.5 -> 2
    EXPECT_EQ(PulseTiming::levelWeight(3, 160), 108); // 7.5 -> 8
}

TEST(PulseTiming, EdgesWithinTheBandAreTimed)
{
    // Rising ramps of 10 steps from 50 to 200, then back down in 20.
    std::vector<int32_t> p;
    for (int i = 0; i < 100; ++i)
        p.push_back(50);
    for (int i = 1; i <= 10; ++i)
        p.push_back(50 + 15 * i);
    for (int i = 0; i < 100; ++i)
        p.push_back(200);
    for (int i = 1; i <= 20; ++i)
        p.push_back(200 - 150 * i / 20);
    const ChannelSamples s = pattern(p);
    PulseTiming t;
    // 10 % and 90 % of 150 counts: 65 and 185; the ramp's samples 65..185
    // step 15 lie inside: 8 counted pairs, a run of 9.
    EXPECT_EQ(t.risetime(s, 65, 185, 100000), 9);
    EXPECT_GT(t.falltime(s, 65, 185, 100000), t.risetime(s, 65, 185, 100000));
}

TEST(PulseTiming, WhatCannotBeMeasured)
{
    PulseTiming t;
    // No upward crossing of the low level.
    ChannelSamples falling{};
    for (int i = 0; i < 4096; ++i)
        falling[i] = 255 - i / 16;
    EXPECT_EQ(t.risetime(falling, 65, 185, 100000), -1);
    // One rising crossing only.
    ChannelSamples step{};
    for (int i = 0; i < 4096; ++i)
        step[i] = i < 2000 ? 50 : 200;
    EXPECT_EQ(t.p_width(step, 125).count, 0);
    EXPECT_EQ(t.n_width(step, 125).count, 0);
    // Two rising crossings under 10 steps apart.
    ChannelSamples close{};
    close.fill(50);
    for (int i : {1000, 1001, 1005, 1006})
        close[i] = 200;
    EXPECT_EQ(t.p_width(close, 125).count, 0);
    // Crossings, but never three samples in a row on a side.
    const ChannelSamples fast = pattern({200, 200, 50, 200, 50});
    EXPECT_EQ(t.p_width(fast, 125).count, -1);
    EXPECT_EQ(t.n_width(fast, 125).count, -1);
}

TEST(WaveformParameters, SquareWaveRows)
{
    PulseTiming t;
    const auto rows = measureChannel(input(square()), allRows(), t);
    const char *expected[] = {"",          "-0.19 V",   "3.42 V",  "-3.61 V",  "7.03 V",   "3.42 V",
                              "-3.61 V",   "7.03 V",    "3.51 V",  "10.9 dBV", "13.1 dBm", "3.52 V",
                              "10.9 dBV",  "13.1 dBm",  "",        "50.0 %",   "1.00 ms",  "1.00 ms",
                              "0.000 ms",  "0.000 ms",  "2.00 ms", "0.500 kHz", ""};
    for (int row = 0; row < kParamRows; ++row)
        EXPECT_EQ(rows[row], QString::fromLatin1(expected[row])) << "row " << row;
}

TEST(WaveformParameters, UntickedRowsStayEmpty)
{
    PulseTiming t;
    std::array<bool, kParamRows> ticked{};
    ticked[2] = ticked[16] = true;
    const auto rows = measureChannel(input(square()), ticked, t);
    for (int row = 0; row < kParamRows; ++row)
        EXPECT_EQ(rows[row].isEmpty(), row != 2 && row != 16) << row;
}

TEST(WaveformParameters, ClippedTopIsMarked)
{
    PulseTiming t;
    const auto rows = measureChannel(input(square(50, 255)), allRows(), t);
    EXPECT_EQ(rows[2], QStringLiteral("6.00 V ??"));
    EXPECT_EQ(rows[4], QStringLiteral("9.61 V ??"));
    EXPECT_EQ(rows[3], QStringLiteral("-3.61 V"));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(" ??")));
    EXPECT_TRUE(rows[5].endsWith(QStringLiteral(" ??")));
    EXPECT_FALSE(rows[6].endsWith(QStringLiteral(" ??")));
    EXPECT_FALSE(rows[20].endsWith(QStringLiteral(" ??")));
}

TEST(WaveformParameters, TimesFollowTheTimeBase)
{
    PulseTiming t;
    EXPECT_EQ(measureChannel(input(square()), allRows(), t)[20], QStringLiteral("2.00 ms"));
    EXPECT_EQ(measureChannel(input(square(), 0x5D, 10000000), allRows(), t)[20], QStringLiteral("200 ms"));
    EXPECT_EQ(measureChannel(input(square(), 0x5D, 10000000), allRows(), t)[21], QStringLiteral("5.00 Hz"));
    // The demo's 1GS/s time bases: 20 steps per sample.
    ChannelMeasureInput gs = input(square(), 0x00, 1);
    gs.gsMode = true;
    gs.demoMode = true;
    const auto rows = measureChannel(gs, allRows(), t);
    EXPECT_EQ(rows[16], QStringLiteral("2.50 us"));
    EXPECT_EQ(rows[20], QStringLiteral("5.00 us"));
    EXPECT_EQ(rows[21], QStringLiteral("0.200 MHz"));
    // The hardware's 1GS/s mode counts its own samples.
    gs.demoMode = false;
    EXPECT_EQ(measureChannel(gs, allRows(), t)[16], QStringLiteral("0.125 us"));
}

TEST(WaveformParameters, FlatTraceHasNoTiming)
{
    PulseTiming t;
    ChannelSamples flat{};
    flat.fill(128);
    const auto rows = measureChannel(input(flat), allRows(), t);
    for (int row = 15; row <= 21; ++row)
        EXPECT_EQ(rows[row], QStringLiteral("???")) << row;
    EXPECT_EQ(rows[9], QStringLiteral("... dBV"));
    EXPECT_EQ(rows[10], QStringLiteral("... dBm"));
}

TEST(WaveformParameters, FastSignalTakesItsFrequencyFromTheSpectrum)
{
    PulseTiming t;
    ChannelMeasureInput in = input(pattern({200, 200, 50, 200, 50}), 0x00, 250);
    in.fftFreq = [] { return std::optional<double>(1638.4); };
    auto rows = measureChannel(in, allRows(), t);
    for (int row : {15, 16, 17, 20})
        EXPECT_EQ(rows[row], QStringLiteral("???")) << row;
    EXPECT_EQ(rows[18], QStringLiteral("0.020 us"));
    EXPECT_EQ(rows[19], QStringLiteral("0.020 us"));
    EXPECT_EQ(rows[21], QStringLiteral("20.0 MHz"));
    in.fftFreq = [] { return std::optional<double>(); };
    EXPECT_EQ(measureChannel(in, allRows(), t)[21], QStringLiteral("???"));
    in.fftFreq = nullptr;
    EXPECT_EQ(measureChannel(in, allRows(), t)[21], QStringLiteral("???"));
}

TEST(WaveformParameters, OneSideUncountedKeepsTheOtherWidth)
{
    // Pulses of two samples to 200 every 50 samples: no positive run of
    // three, the negative width stays its own 48 steps.
    std::vector<int32_t> p(50, 50);
    p[0] = p[1] = 200;
    PulseTiming t;
    const auto rows = measureChannel(input(pattern(p)), allRows(), t);
    EXPECT_EQ(rows[16], QStringLiteral("???"));
    EXPECT_EQ(rows[17], QStringLiteral("0.384 ms"));
    EXPECT_EQ(rows[15], QStringLiteral("???"));
    EXPECT_EQ(rows[20], QStringLiteral("???"));
    EXPECT_EQ(rows[21], QStringLiteral("???"));
    // The same again: nothing carries over from the call before.
    EXPECT_EQ(measureChannel(input(pattern(p)), allRows(), t)[17], QStringLiteral("0.384 ms"));
}

TEST(WaveformParameters, CodesOutsideTheTablesGiveQuestionMarks)
{
    PulseTiming t;
    ChannelMeasureInput in = input(square());
    in.attCode = 99;
    in.timeCode = 0x77;
    const auto rows = measureChannel(in, allRows(), t);
    for (int row : {1, 4, 7, 8, 9, 10, 11, 16, 18, 20, 21})
        EXPECT_EQ(rows[row], QStringLiteral("???")) << row;
    EXPECT_EQ(rows[15], QStringLiteral("50.0 %")); // no unit needed
}

TEST(WaveformParameters, SamplesOutsideTheConverterRangeAreHeld)
{
    std::vector<int32_t> buffer(8193, 100);
    buffer[4096 + 7] = -5;
    buffer[4096 + 8] = 100000;
    const ChannelSamples s = channelSamples(buffer, 4096);
    EXPECT_EQ(s[7], 0);
    EXPECT_EQ(s[8], 255);
    // A short buffer reads as 0 where it ends.
    EXPECT_EQ(channelSamples(std::vector<int32_t>(10, 9), 0)[20], 0);
    PulseTiming t;
    ChannelMeasureInput in = input(s);
    const auto rows = measureChannel(in, allRows(), t);
    EXPECT_TRUE(rows[2].endsWith(QStringLiteral(" ??")));
}

// ---- RMS readout ----

namespace {

struct RmsFixture
{
    RmsFixture() : samples(8193, 128) { in.samples = &samples; }
    void ch1(const std::vector<int32_t> &p)
    {
        for (int i = 0; i < 4096; ++i)
            samples[4096 + i] = p[i % p.size()];
    }
    void ch2(const std::vector<int32_t> &p)
    {
        for (int i = 0; i < 4096; ++i)
            samples[i] = p[i % p.size()];
    }
    std::vector<int32_t> samples;
    RmsInput in;
};

} // namespace

TEST(RmsReadout, AlternatingOnFiftyMillivolts)
{
    RmsFixture f;
    f.ch1({120, 136});
    f.in.attCh1 = 14;
    const auto r = computeRms(f.in);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rmsReadout, QStringLiteral("Vrms: 12.50mV"));
    EXPECT_EQ(r->dbmReadout, QStringLiteral("-35.8dBm"));
    EXPECT_DOUBLE_EQ(r->rmsVolts, 12.5);
    EXPECT_DOUBLE_EQ(r->dcVolts, 200);
    EXPECT_EQ(r->dcMeanCounts, 128);
    EXPECT_DOUBLE_EQ(r->rmsCounts, 8);
    EXPECT_FALSE(r->math);
}

TEST(RmsReadout, ConstantClippedAndChannelChoice)
{
    RmsFixture f;
    auto r = computeRms(f.in);
    EXPECT_EQ(r->rmsReadout, QStringLiteral("Vrms: 0.00V"));
    EXPECT_EQ(r->dbmReadout, QStringLiteral("...dBm"));

    f.ch1({100, 140});
    f.samples[4096 + 10] = 255;
    r = computeRms(f.in);
    EXPECT_EQ(r->rmsReadout, QStringLiteral("Vrms: ...V"));
    EXPECT_EQ(r->dbmReadout, QStringLiteral("...dBm"));
    f.samples[4096 + 10] = 100;
    f.samples[4096 + 4009] = 0;
    EXPECT_EQ(computeRms(f.in)->dbmReadout, QStringLiteral("...dBm"));
    f.samples[4096 + 4009] = 100;
    f.samples[4096 + 5] = 0; // outside the samples looked at
    EXPECT_NE(computeRms(f.in)->dbmReadout, QStringLiteral("...dBm"));

    // CH1 off: CH2 is measured, on its own range.
    f.in.ch1On = false;
    f.in.attCh2 = 6;
    f.ch2({128});
    r = computeRms(f.in);
    EXPECT_EQ(r->rmsReadout, QStringLiteral("Vrms: 0.00mV"));
    f.in.attCh2 = 99;
    EXPECT_FALSE(computeRms(f.in));
}

TEST(RmsReadout, SumScalesTheFinerChannel)
{
    RmsFixture f;
    f.ch1({100, 142});
    f.ch2({20, 240});
    f.in.attCh1 = 11; // 5V
    f.in.attCh2 = 13; // 0.5V
    f.in.mathSum = true;
    const auto r = computeRms(f.in);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->math);
    EXPECT_DOUBLE_EQ(r->mathRatio, 0.1);
    // 100 + [2] = 102, 142 + [24] = 166: mean 134, deviation 32.
    EXPECT_EQ(r->dcMeanCounts, 134);
    EXPECT_DOUBLE_EQ(r->rmsCounts, 32);
    EXPECT_TRUE(r->rmsReadout.endsWith(QStringLiteral("V")));
    EXPECT_FALSE(r->rmsReadout.endsWith(QStringLiteral("mV")));
}

TEST(RmsReadout, DifferenceMeanTruncatesTowardZero)
{
    RmsFixture f;
    f.ch1({99});
    f.ch2({40, 41});
    f.in.attCh1 = 11; // 5V
    f.in.attCh2 = 27; // 15V, coarser
    f.in.mathDiff = true;
    const auto r = computeRms(f.in);
    ASSERT_TRUE(r);
    // [99 / 3] - CH2 = -7, -8: the mean -7.5 truncates to -7.
    EXPECT_EQ(r->dcMeanCounts, -7);
    EXPECT_DOUBLE_EQ(r->dcVolts, 15 * -7 * 0.03125);
}
