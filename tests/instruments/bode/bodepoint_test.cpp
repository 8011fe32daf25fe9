// The sweep's per-point rules, the grid and the memo read back as traces.

#include "bode/bodepoint.h"

#include <gtest/gtest.h>

using namespace bode;

namespace {

// Acquisitions taken for one point with readings from `reading(n)`.
int acquisitions(RepeatState &r, int64_t f, double step, int level, double (*reading)(int))
{
    r.startPoint();
    do
        r.take(reading(r.count));
    while (takeAnother(r, f, stepTicksOf(step), true, level) && r.count < 1000);
    return r.count;
}

} // namespace

TEST(BodePoint, RepeatRules)
{
    const auto alternating = [](int n) { return n % 2 ? 1.0 : 2.0; };
    const auto steady = [](int) { return 1.0; };
    const int64_t f = 5 * kTicks;
    RepeatState r;
    EXPECT_EQ(acquisitions(r, f, 0.1, 128, alternating), 21);
    r = {};
    EXPECT_EQ(acquisitions(r, f, 0.1, 64, steady), 31);
    r = {};
    EXPECT_EQ(acquisitions(r, f, 0.1, 192, steady), 31);
    r = {};
    EXPECT_EQ(acquisitions(r, f, 1, 128, alternating), 1);  // 100 %: no stability repeats
    r = {};
    EXPECT_EQ(acquisitions(r, kTicks, 0.1, 128, alternating), 1);  // first point
    // A reading stable against the last point's is accepted at once.
    r = {};
    r.take(1.0);
    EXPECT_EQ(acquisitions(r, f, 0.1, 128, steady), 1);
    // The wait time holds the point whatever else.
    r = {};
    r.take(1.0);
    r.take(1.0);
    EXPECT_TRUE(takeAnother(r, f, stepTicksOf(1), false, 128));
    EXPECT_FALSE(takeAnother(r, f, stepTicksOf(1), true, 128));
}

TEST(BodePoint, AutomaticScaleWalksDownFrom15VForTenMillivolts)
{
    // The scope reads 10 mV in the unit of the range in force.
    const RangeRow *range = rangeByCaption("15V");
    QStringList walked;
    for (int guard = 0; guard < 20; ++guard) {
        const double rms = range->milli ? 10 : 0.010;
        const auto next = autoScaleSwitch(rms, *range);
        if (!next)
            break;
        walked << *next;
        range = rangeByCaption(*next);
        ASSERT_TRUE(range);
    }
    EXPECT_EQ(walked, (QStringList{"5V", "1.5V", "0.5V", "0.15V", "50mV"}));
    // Ends of the table accept the point.
    EXPECT_FALSE(autoScaleSwitch(0.1, *rangeByCaption("5mV")));
    EXPECT_FALSE(autoScaleSwitch(39, *rangeByCaption("15V")));
    EXPECT_EQ(autoScaleSwitch(7.5, *rangeByCaption("5V")), QString("15V"));
}

TEST(BodePoint, DcStepAndMessages)
{
    EXPECT_NEAR(dcStepRms(1.0, 3.0), 0.7071, 1e-4);
    EXPECT_EQ(dcStepRms(3.0, 1.0), dcStepRms(1.0, 3.0));
    EXPECT_EQ(pointMessage(377, 270, 128), "Trace is below the display area!");
    EXPECT_EQ(pointMessage(-1, 270, 128), "Trace is above the display area!");
    EXPECT_EQ(pointMessage(100, 270, 128), "");
    EXPECT_EQ(pointMessage(377, 270, 50), "Adjust oscilloscope trace Y position upwards!");
    EXPECT_EQ(pointMessage(100, 270, 205), "Adjust oscilloscope trace Y position downwards!");
}

TEST(BodePoint, GridLines)
{
    const auto log = verticalGridLines(500, 1000, true);
    ASSERT_EQ(log.size(), 26u);  // 2..9, 10..90, 100..900
    EXPECT_EQ(log.front(), 50);
    EXPECT_EQ(log[8], 167);      // 10
    EXPECT_EQ(log.back(), 492);  // 900
    const auto lin = verticalGridLines(500, 1000, false);
    ASSERT_EQ(lin.size(), 11u);
    EXPECT_EQ(lin[3], 150);
    const auto ys = horizontalGridLines(270);
    ASSERT_EQ(ys.size(), 11u);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(ys[i], 27 * i);
}

TEST(BodePoint, StoredTracesFromTheMemo)
{
    const QStringList memo = {"  Hz\t Vrms\tdBV\tdeg", "10.0\t2.000\t6.021\t-45.0", "  0\t2.000\t6.021",
                              "  Hz\t Vrms\tdBV\tdeg", "100\t1.000\t0.000\tx",  "  Hz\t Vrms\tdBV\tdeg",
                              "20.0\t1.000\t0.000"};
    const auto multi = storedTraces(memo, true, 100000, 1000);
    ASSERT_EQ(multi.size(), 3u);
    ASSERT_EQ(multi[0].size(), 2u);
    EXPECT_DOUBLE_EQ(multi[0][0].f, 1);
    EXPECT_DOUBLE_EQ(multi[0][0].dbv, 6.021);
    EXPECT_DOUBLE_EQ(multi[0][0].phase, -45);
    EXPECT_DOUBLE_EQ(multi[0][1].f, 0);
    EXPECT_DOUBLE_EQ(multi[1][0].phase, 0);  // a phase that is not a number reads 0
    EXPECT_DOUBLE_EQ(multi[2][0].f, 2);
    // One trace only: the second header ends the replot.
    const auto single = storedTraces(memo, false, 100000, 1000);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].size(), 2u);
    // A line without TAB, or a dBV that is not a number, ends the traces.
    EXPECT_EQ(storedTraces({"h", "10.0\t1\t0", "junk", "20.0\t1\t0"}, false, 100000, 1000)[0].size(), 1u);
    EXPECT_EQ(storedTraces({"h", "10.0\t1\tz", "20.0\t1\t0"}, false, 100000, 1000)[0].size(), 0u);
    EXPECT_TRUE(storedTraces({}, true, 100000, 1000)[0].empty());
    // Huge numbers stay finite in the plan: drawn or skipped, never overflowed.
    const auto huge = storedTraces({"h", "1e308\t1\t1e308\t1e308"}, false, 100000, 1000);
    ASSERT_EQ(huge[0].size(), 1u);
    EXPECT_FALSE(replotDraws(huge[0][0].f, 500, 1000, false));
}

TEST(BodePoint, ReplotBounds)
{
    EXPECT_FALSE(replotDraws(0, 500, 1000, true));
    EXPECT_TRUE(replotDraws(1, 500, 1000, true));
    EXPECT_TRUE(replotDraws(0.5, 500, 1000, true));   // -50 px
    EXPECT_FALSE(replotDraws(0.2, 500, 1000, true));  // -116 px
    EXPECT_TRUE(replotDraws(0, 500, 1000, false));
    EXPECT_TRUE(replotDraws(2000, 500, 1000, false));  // 1000 px
    EXPECT_FALSE(replotDraws(2004, 500, 1000, false));
}
