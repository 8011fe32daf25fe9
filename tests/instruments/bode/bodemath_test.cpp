// The Bode plotter's arithmetic: point plans, switching, levels and texts.

#include "bode/bodemath.h"

#include <gtest/gtest.h>

using namespace bode;

namespace {

// Plan values are multiples of the start frequency. Range 100000 with span 1000 starts at 10 Hz,
// so 1 stands for 10 Hz and 1000 for 10 kHz.
PlanSettings plan10k(double step, bool logSteps = true, bool logScale = true, bool dc = false)
{
    PlanSettings s;
    s.range = 100000;
    s.span = 1000;
    s.stepTicks = stepTicksOf(step);
    s.logSteps = logSteps;
    s.logScale = logScale;
    s.startDC = dc;
    return s;
}

double fOf(int64_t ticks)
{
    return static_cast<double>(ticks) / kTicks;
}

} // namespace

TEST(BodeMath, PointPlansOfTheTenKilohertzRange)
{
    // With logarithmic steps the increment grows tenfold per decade. Step 1 gives 9 points in each
    // of three decades plus the end point, 28 in all; step 0.1 gives 3 * 90 + 1 = 271. Some finer
    // steps stop short of 1000, and a start from DC on the linear scale adds one point in front.
    const struct {
        double step;
        bool logSteps, logScale, dc;
        size_t count;
        double first, last;
    } cases[] = {
        {1, true, true, false, 28, 1, 1000},      {0.5, true, true, false, 55, 1, 1000},
        {0.2, true, true, false, 136, 1, 1000},   {0.1, true, true, false, 271, 1, 1000},
        {0.05, true, true, false, 540, 1, 995},   {0.01, true, true, false, 2695, 1, 994},
        {0.001, true, true, false, 26933, 1, 993.2}, {1, false, true, false, 994, 1, 994},
        {1, false, false, false, 999, 1, 999},    {1, true, false, true, 29, 0, 1000},
        // Log scale ignores a start from DC.
        {1, true, true, true, 28, 1, 1000},
    };
    for (const auto &c : cases) {
        const auto p = pointPlan(plan10k(c.step, c.logSteps, c.logScale, c.dc));
        SCOPED_TRACE(testing::Message() << "step " << c.step << " log steps " << c.logSteps << " log scale "
                                        << c.logScale << " dc " << c.dc);
        EXPECT_EQ(p.size(), c.count);
        ASSERT_FALSE(p.empty());
        EXPECT_DOUBLE_EQ(fOf(p.front()), c.first);
        EXPECT_DOUBLE_EQ(fOf(p.back()), c.last);
    }
}

TEST(BodeMath, TenPercentStepsLandOnWholeDecadesWithoutDrift)
{
    // Ticks are whole numbers, so decade points can be compared exactly. Index 89 is 1 + 89 * 0.1
    // = 9.9, index 90 is 10, and from there the increment is 1, which puts 11 at index 91.
    const auto p = pointPlan(plan10k(0.1));
    ASSERT_EQ(p.size(), 271u);
    EXPECT_DOUBLE_EQ(fOf(p[89]), 9.9);
    EXPECT_EQ(p[90], 10 * kTicks);
    EXPECT_EQ(p[91], 11 * kTicks);
    EXPECT_EQ(p[269], 990 * kTicks);
    EXPECT_EQ(frequencyText(frequencyHz(p[90], 100000, 1000)), "100");
    EXPECT_EQ(frequencyText(frequencyHz(p[89], 100000, 1000)), "99.0");
}

TEST(BodeMath, StepFactorsAsTenThousandths)
{
    EXPECT_EQ(stepTicksOf(1), 10000);
    EXPECT_EQ(stepTicksOf(0.01), 100);
    EXPECT_EQ(stepTicksOf(0.0001), 1);
    // A step of zero is raised to one tick, the smallest step that still moves a plan forward. NaN
    // becomes the full step of 10000 instead.
    EXPECT_EQ(stepTicksOf(0), 1);
    EXPECT_EQ(stepTicksOf(std::nan("")), 10000);
}

TEST(BodeMath, XOfTheLogAndLinearScales)
{
    // Three decades share 500 pixels, so x is 500 * log10(f) / 3: 2 gives 50.2, rounded to 50, and
    // 10 gives 166.7, rounded to 167.
    const int expected[] = {0, 50, 167, 333, 500};
    const double fs[] = {1, 2, 10, 100, 1000};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(xOffset(fs[i], 500, 1000, true), expected[i]) << fs[i];
    // The DC point on the log scale (switched on mid-sweep) sits at the edge.
    EXPECT_EQ(xOffset(0, 500, 1000, true), 0);
    EXPECT_EQ(xOffset(999, 500, 1000, false), 500);  // 499.5 rounds to even
    EXPECT_EQ(xOffset(997, 500, 1000, false), 498);  // 498.5 too
    // Huge values are held at 30000, because converting 1e308 to an int would be undefined.
    EXPECT_EQ(xOffset(1e308, 500, 1000, false), 30000);
}

TEST(BodeMath, FrequenciesTextsAndTheGeneratorsUnit)
{
    // 12345.6 Hz: f = 1234.56 against a start of 10 Hz.
    const int64_t f = 1234'5600;
    EXPECT_DOUBLE_EQ(frequencyHz(f, 100000, 1000), 12345.6);
    EXPECT_EQ(frequencyText(frequencyHz(f, 100000, 1000)), "12346");
    // The number changes unit with its size: 12345.6 Hz is passed as 12.3456, in kHz, while 9990
    // Hz in the next check stays in Hz.
    EXPECT_DOUBLE_EQ(generatorFrequency(f, 100000, 1000), 12.3456);
    EXPECT_DOUBLE_EQ(generatorFrequency(999 * kTicks, 100000, 1000), 9990);
    EXPECT_EQ(frequencyText(1), "1.00");
    EXPECT_EQ(frequencyText(15), "15.0");
    EXPECT_EQ(frequencyText(120), "120");
    // Written out in full, 1e20 would take 21 digits; the text is limited to 10 characters.
    EXPECT_EQ(frequencyText(1e20).size(), 10);
}

TEST(BodeMath, DecadeSwitchesAndTimeRefinements)
{
    // Range 1 kHz from 100 Hz, 100 % steps.
    auto row = decadeSwitch(100, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->index, 3);
    EXPECT_STREQ(row->genRange, "1k");
    EXPECT_STREQ(row->timeDiv, "5ms");
    EXPECT_TRUE(timeRefinements(100, "5ms").isEmpty());
    EXPECT_FALSE(decadeSwitch(200, 3));
    EXPECT_EQ(timeRefinements(200, "5ms"), QStringList{"2ms"});
    EXPECT_EQ(timeRefinements(500, "2ms"), QStringList{"1ms"});
    row = decadeSwitch(1000, 3);
    ASSERT_TRUE(row);
    EXPECT_STREQ(row->genRange, "10k");
    EXPECT_STREQ(row->timeDiv, "0.5ms");
    // A start at 1 Hz picks the "10" range; rows cascade within one point.
    row = decadeSwitch(1, 0);
    ASSERT_TRUE(row);
    EXPECT_STREQ(row->genRange, "10");
    // Refinements are listed from coarse to fine, each starting from the time base before it, so
    // one point can pass through several settings.
    EXPECT_EQ(timeRefinements(60, "100ms"), (QStringList{"50ms", "20ms"}));
    EXPECT_EQ(timeRefinements(600000, "5us"), (QStringList{"2us", "1us"}));
}

TEST(BodeMath, RangeTableAndUnknownCodes)
{
    EXPECT_STREQ(rangeRow(22).caption, "15mV");
    EXPECT_EQ(unitText(rangeRow(22)), " mVrms");
    EXPECT_EQ(unitText(rangeRow(13)), " Vrms");
    // An unknown code falls back to the 5V row, whereas an unknown caption finds no row at all.
    EXPECT_STREQ(rangeRow(99).caption, "5V");
    ASSERT_TRUE(rangeByCaption("0.15V"));
    EXPECT_EQ(rangeByCaption("0.15V")->att, 30);
    EXPECT_FALSE(rangeByCaption("2V"));
}

TEST(BodeMath, LevelsOfTwoVoltsAgainstTenAndTheClamp)
{
    // The third argument is dB per division, with 0 for linear. Linear, 2 of 10 V lies a fifth up:
    // 270 - 54 = 216. At 10 dB per division, 2 V is 13.98 dB below the top, and 1.398 divisions of
    // 27 pixels give 38.
    EXPECT_EQ(levelY(2, 10, 0, 270), 216);
    EXPECT_EQ(levelY(2, 10, 10, 270), 38);
    EXPECT_EQ(levelY(2, 10, 5, 270), 75);
    // Levels below the plot are not cut at its edge: 13.98 divisions of 27 pixels give 377. Only
    // the limits of 30000 either way hold them, while zero, negative and NaN values go to the
    // bottom line.
    EXPECT_EQ(levelY(2, 10, 1, 270), 377);
    EXPECT_EQ(levelY(0, 10, 0, 270), 270);
    EXPECT_EQ(levelY(-1, 10, 10, 270), 270);
    EXPECT_EQ(levelY(1e308, 10, 0, 270), -30000);
    EXPECT_EQ(levelY(1e-300, 10, 1, 270), 30000);
    EXPECT_EQ(levelY(std::nan(""), 10, 0, 270), 270);
    EXPECT_EQ(phaseY(0, 270), 135);
    EXPECT_EQ(phaseY(180, 270), 0);
    EXPECT_EQ(phaseY(-180, 270), 270);
    EXPECT_EQ(phaseY(1e308, 270), -30000);
}

TEST(BodeMath, VoltageAndDbvTexts)
{
    const RangeRow &v5 = rangeRow(11), &mv50 = rangeRow(14), &v15 = rangeRow(27);
    EXPECT_EQ(voltText(2.0, false, false), "2.000");
    EXPECT_EQ(dbvText(2.0, v5), "6.021");
    // The value is taken in the row's own unit, so 2.0 here means 2 mV and comes out 60 dB lower
    // than 2 V.
    EXPECT_EQ(dbvText(2.0, mv50), "-53.979");
    // Zero has no logarithm, so the text is a fixed -80.
    EXPECT_EQ(dbvText(0, v5), "-80");
    // DC step 1 V to 3 V read as the RMS of a sine of that peak-to-peak.
    const double rms = 2.0 * 0.5 / std::sqrt(2.0);
    EXPECT_EQ(voltText(rms, false, false), "0.707");
    EXPECT_EQ(dbvText(rms, v5), "-3.010");
    // Automatic scale from 15V: 10 mV read in a mV range, written in volts.
    EXPECT_EQ(voltText(10, false, true), "0.010");
    EXPECT_EQ(dbvText(10, rangeRow(6)), "-40.000");
    EXPECT_EQ(voltText(0.5, false, true), "0.0005");
    // The first flag turns volts into millivolts, 0.002 into 2.000; the second goes the other way,
    // as in the 0.5 mV check above.
    EXPECT_EQ(voltText(0.002, true, false), "2.000");
    EXPECT_EQ(dbvText(40, v15), "32.041");
    EXPECT_EQ(phaseText(-45.04), "-45.0");
}

TEST(BodeMath, MemoLinesAndHeaders)
{
    EXPECT_EQ(headerLine(" Vrms"), "  Hz\t Vrms\tdBV\tdeg");
    // Without a phase the fourth column is dropped together with its tab. An empty frequency, as
    // in the next check, is written as the DC point's "  0".
    EXPECT_EQ(memoLine("10.0", "2.000", "6.021", std::nullopt), "10.0\t2.000\t6.021");
    EXPECT_EQ(memoLine({}, "2.000", "6.021", QStringLiteral("0.0")), "  0\t2.000\t6.021\t0.0");
    // The inverse of the dBV text, 10^(6.021 / 20) = 2.000. The tolerance allows for the three
    // decimals of the text, and the flag asks for the result in millivolts.
    EXPECT_NEAR(valueOfDbv(6.021, false), 2.0, 1e-3);
    EXPECT_NEAR(valueOfDbv(-53.979, true), 2.0, 1e-3);
}

TEST(BodeMath, ScaleTexts)
{
    // Ten divisions make up the height, so a 10 Vrms top gives 1.00 Vrms each. In dB the top is
    // the full scale in dBV, padded to three characters: 1 V reads "  0".
    EXPECT_EQ(scaleText(rangeRow(11), 0), "1.00Vrms/div      Top: 10.00Vrms        ");
    EXPECT_EQ(scaleText(rangeRow(22), 10), "10dB/div     Top: -28dBV      ");
    EXPECT_EQ(scaleText(rangeRow(13), 1), "1dB/div      Top:   0dBV      ");
    EXPECT_EQ(scaleText(rangeRow(6), 0), "1.00mVrms/div      Top: 10.00mVrms        ");
}
