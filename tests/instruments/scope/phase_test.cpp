#include "scope/phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

ChannelSamples sine(double period, double delay, double amplitude = 100)
{
    ChannelSamples s{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 4096; ++i)
        s[i] = static_cast<int32_t>(std::lround(128 + amplitude * std::sin(2 * pi * (i - delay) / period)));
    return s;
}

} // namespace

TEST(Phase, QuarterPeriodEitherWay)
{
    PhaseCorrelator p;
    const double lag = p.calculate(sine(300, 0), sine(300, 75), {});
    EXPECT_NEAR(lag, 90, 1);
    EXPECT_LT(p.lagsComputed(), PhaseCorrelator::kLags); // three peaks and troughs end the search
    EXPECT_NEAR(p.calculate(sine(300, 0), sine(300, -75), {}), -90, 1);
    EXPECT_NEAR(p.calculate(sine(300, 0), sine(300, 0), {}), 0, 1);
    EXPECT_NEAR(p.calculate(sine(200, 0), sine(200, 25), {}), 45, 1);
}

TEST(Phase, NothingToFind)
{
    PhaseCorrelator p;
    ChannelSamples flat{};
    flat.fill(128);
    int calls = 0;
    EXPECT_EQ(p.calculate(flat, sine(300, 10), [&calls] { ++calls; }), 0);
    EXPECT_EQ(p.lagsComputed(), PhaseCorrelator::kLags);
    EXPECT_EQ(calls, 21); // lags 0, 1000 ... 20000
    // A period longer than the lag range.
    EXPECT_EQ(p.calculate(sine(5000, 0), sine(5000, 500), {}), 0);
}

TEST(Phase, KernelsGiveTheDefinitionsSums)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> any(0, 255);
    // Rich in 0 and 255: the products and sums at their largest.
    auto fixture = [&] {
        ChannelSamples s{};
        for (int32_t &v : s) {
            const int r = pick(rng);
            v = r < 4 ? 0 : r < 8 ? 255 : any(rng);
        }
        return s;
    };
    ChannelSamples half{};
    for (int i = 0; i < 4096; ++i)
        half[i] = i <= 2000 ? 255 : 0;
    const std::vector<std::pair<ChannelSamples, ChannelSamples>> cases{{fixture(), fixture()}, {half, half}};
    PhaseCorrelator p;
    for (const auto &[ch1, ch2] : cases) {
        const auto reference = PhaseCorrelator::referenceCorrelation(ch1, ch2);
        EXPECT_EQ(p.correlation(ch1, ch2, PhaseCorrelator::Kernel::Dispatched), reference);
        EXPECT_EQ(p.correlation(ch1, ch2, PhaseCorrelator::Kernel::Plain), reference);
    }
}

// Whatever the compiler, the dispatch picks the processor's best version.
TEST(PhaseKernel, TheDispatchRunsTheVersionTheProcessorCanRun)
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    EXPECT_STREQ(phaseKernelDispatchedName(), __builtin_cpu_supports("avx2") ? "avx2" : "plain");
#else
    EXPECT_STREQ(phaseKernelDispatchedName(), "plain");
#endif
}
