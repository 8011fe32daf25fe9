/*
 * Checks the functions that fill GenWaveTable against known entries, counts and statistics. Each
 * test first calls allocateTables() and sets the parameters its shape needs, since the builders
 * read them from the shared GeneratorState and write into its table. The periodic shapes are
 * judged over 32000 entries, noise and sweep over the whole 32768.
 */
#include "generator/genstate.h"
#include "generator/wavetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace wavetables;

TEST(WaveTables, SineAndReadyFlag)
{
    GeneratorState s;
    s.allocateTables();
    sine_count(s);
    const auto &t = s.GenWaveTable;
    // A period is 32000 entries, so 8000 is a quarter and 24000 three quarters of the way through.
    EXPECT_EQ(t[8000], 32766);
    EXPECT_EQ(t[24000], -32766);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[16000], 0);
    EXPECT_EQ(t[32000], 0);
    EXPECT_TRUE(s.GenSineTableReady);
    for (auto build : {skew_count, sinxx_count, sweep_count, dcp_count, dcn_count}) {
        // The flag is set again before each build; otherwise the first builder to clear it would
        // hide one that does not.
        s.GenSineTableReady = true;
        build(s);
        EXPECT_FALSE(s.GenSineTableReady);
    }
}

TEST(WaveTables, SquareDutyCycles)
{
    GeneratorState s;
    s.allocateTables();
    s.GenDutyCycle = 50;
    skew_count(s);
    // The slope is 65532 / 16000 = 4.09575 and is added before the first entry is stored: -32766 +
    // 4.09575 rounds to -32762. The peak therefore falls on entry 15999.
    EXPECT_EQ(s.GenWaveTable[0], -32762);
    EXPECT_EQ(s.GenWaveTable[15999], 32766);
    EXPECT_EQ(s.GenWaveTable[32000], -32766);
    // Symmetric triangle: as many entries above zero as below.
    const auto positive = std::count_if(s.GenWaveTable.begin(), s.GenWaveTable.begin() + 32000,
                                        [](int16_t v) { return v > 0; });
    EXPECT_NEAR(positive, 16000, 2);

    s.GenDutyCycle = 10; // starts at -6553.2: positive most of the period
    skew_count(s);
    EXPECT_EQ(s.GenWaveTable[0], static_cast<int16_t>(std::nearbyint(-6553.2 + 4.09575)));
    EXPECT_GT(std::count_if(s.GenWaveTable.begin(), s.GenWaveTable.begin() + 32000, [](int16_t v) { return v > 0; }),
              24000);
    s.GenDutyCycle = 90; // starts at -58978.8: positive only near the middle
    skew_count(s);
    // The start lies below the limit and is stored as -32766. At 4.09575 per entry the rise
    // reaches zero near 14400, so 16000 is positive.
    EXPECT_EQ(s.GenWaveTable[0], -32766);
    EXPECT_GT(s.GenWaveTable[16000], 0);
    EXPECT_LT(std::count_if(s.GenWaveTable.begin(), s.GenWaveTable.begin() + 32000, [](int16_t v) { return v > 0; }),
              8000);
}

TEST(WaveTables, SinXOverX)
{
    GeneratorState s;
    s.allocateTables();
    sinxx_count(s);
    EXPECT_EQ(s.GenWaveTable[15999], -32155);
    EXPECT_EQ(s.GenWaveTable[16000], -32155);
    const auto [lo, hi] = std::minmax_element(s.GenWaveTable.begin(), s.GenWaveTable.begin() + 32001);
    EXPECT_EQ(*lo, -32155);
    EXPECT_LT(*hi, 32155);
}

TEST(WaveTables, NoiseStaysWithinThreeSigmaAndAnyUniformEnds)
{
    GeneratorState s;
    s.allocateTables();
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    noise_count(s, [&] { return d(gen); });
    const auto [lo, hi] = std::minmax_element(s.GenWaveTable.begin(), s.GenWaveTable.end());
    EXPECT_GE(*lo, -32765);
    EXPECT_LE(*hi, 32765);
    double sum = 0, sq = 0;
    for (int16_t v : s.GenWaveTable) {
        sum += v;
        sq += double(v) * v;
    }
    // The root of the mean square less the squared mean. The limit of 32765 is three sigma, so
    // about 10922 is expected.
    const double sigma = std::sqrt(sq / 32768 - (sum / 32768) * (sum / 32768));
    EXPECT_NEAR(sigma, 32765.0 / 3, 400);

    // Degenerate sources: always outside the circle, always the centre.
    for (double fixed : {0.0, 0.999999, 0.5}) {
        // A loop that retries until a point falls inside the circle would not end on a constant
        // source, so this returns only if the tries are limited.
        noise_count(s, [fixed] { return fixed; });
        EXPECT_TRUE(std::all_of(s.GenWaveTable.begin(), s.GenWaveTable.end(), [](int16_t v) { return v == 0; }))
            << fixed;
    }
}

TEST(WaveTables, SweepAndDc)
{
    GeneratorState s;
    s.allocateTables();
    s.GenSweepMin = 100;
    s.GenSweepStart = s.GenSweepStop = 400; // 4 cycles per 32767 entries
    sweep_count(s);
    EXPECT_EQ(s.GenWaveTable[0], 0);
    // 32767 / 16 is 2047 in integer division, about a quarter of the first cycle, so the entry is
    // close to the peak.
    EXPECT_EQ(s.GenWaveTable[32767 / 16], static_cast<int16_t>(std::nearbyint(std::sin(4 * (32767 / 16) * 2 * M_PI / 32767) * 32766)));
    int crossings = 0;
    for (int i = 1; i < 32768; ++i)
        crossings += (s.GenWaveTable[i - 1] < 0) != (s.GenWaveTable[i] < 0);
    // Four cycles change sign twice each; the tolerance covers the very end of the table.
    EXPECT_NEAR(crossings, 8, 1);

    s.GenSweepMin = 0; // a damaged range gives silence, not garbage
    sweep_count(s);
    EXPECT_EQ(s.GenWaveTable[100], 0);

    dcp_count(s);
    EXPECT_EQ(s.GenWaveTable[0], 32766);
    EXPECT_EQ(s.GenWaveTable[32000], 32766);
    dcn_count(s);
    EXPECT_EQ(s.GenWaveTable[12345], -32766);
}
