/*
 * Checks the conversions that turn a time-base name into numbers for drawing. The name gives an
 * index into kTimeBaseRows; that row's magnification and interp go through scrollFactor, and the
 * factor with a scroll position gives traceStartFor its start sample. Further cases cover the
 * calibration offsets a row selects, the zoom between two time bases, and the interpolation mode
 * and trigger position.
 */
#include "scope/globals.h"
#include "scope/timebase.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TimeBase, TableRows)
{
    struct Case
    {
        const char *caption;
        int32_t timeValue;
        uint8_t code;
        uint16_t mag;
        uint16_t interp;
        const char *rate;
    };
    // The rows from 5us down share time value 250 and code 0x00, so only magnification over interp
    // tells them apart: 10/2 is 5 samples per pixel, 1/10 a tenth of a sample.
    const Case cases[] = {
        {"100ms", 10000000, 0x5D, 5, 2, "1.25kS/s"}, {"1ms", 100000, 0x52, 5, 2, "125kS/s"},
        {"20us", 2000, 0x55, 5, 2, "6.25MS/s"},      {"10us", 500, 0x20, 10, 2, "25MS/s"},
        {"5us", 250, 0x00, 10, 2, "50MS/s"},         {"2us", 250, 0x00, 4, 2, "50MS/s"},
        {"0.5us", 250, 0x00, 1, 2, "50MS/s"},        {"0.2us", 250, 0x00, 1, 5, "50MS/s"},
        {"0.1us", 250, 0x00, 1, 10, "50MS/s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const int i = timeBaseIndex(c.caption);
        // An unknown name gives -1, so ASSERT has to leave the test before the index reaches the
        // table.
        ASSERT_GE(i, 0);
        const TimeBaseRow &r = kTimeBaseRows[i];
        EXPECT_EQ(r.timeValue, c.timeValue);
        EXPECT_EQ(r.timeCode, c.code);
        EXPECT_EQ(r.magnification, c.mag);
        EXPECT_EQ(r.interp, c.interp);
        EXPECT_STREQ(r.rateText, c.rate);
    }
    // The "6MHz" range has no Time/Div button and keeps the rate text.
    const int six = timeBaseIndex("6MHz");
    ASSERT_GE(six, 0);
    EXPECT_EQ(kTimeBaseRows[six].rateText, nullptr);
    EXPECT_EQ(kTimeBaseRows[six].timeValue, 1000);
    EXPECT_STREQ(kTimeBaseRows[six].text, "10us");
    EXPECT_EQ(timeBaseIndex("peedButton50msClick"), timeBaseIndex("20ms"));
    EXPECT_EQ(timeBaseIndex("nonsense"), -1);
}

TEST(TimeBase, OffsetCorrections)
{
    CalOffsetSet cal;
    cal.f20us_offs1 = 3;
    cal.f20us_offs2 = -4;
    cal.f5us_offs1 = 7;
    EXPECT_EQ(timeOffsets(cal, kTimeBaseRows[timeBaseIndex("20us")].offset), std::make_pair(3, -4));
    EXPECT_EQ(timeOffsets(cal, kTimeBaseRows[timeBaseIndex("0.1us")].offset).first, 7);
    EXPECT_EQ(timeOffsets(cal, kTimeBaseRows[timeBaseIndex("1ms")].offset), std::make_pair(0, 0));
}

TEST(TimeBase, ScrollAtDefaultShowsSample1024AtEveryTimeBase)
{
    for (const TimeBaseRow &r : kTimeBaseRows) {
        SCOPED_TRACE(r.handler);
        const double f = scrollFactor({r.magnification, r.interp}, false);
        EXPECT_EQ(traceStartFor(32, f), 1024);
        const auto [lo, hi] = scrollRange(f);
        // The ends of the range reach the ends of the block, clamped.
        EXPECT_EQ(traceStartFor(lo, f), 1);
        // The excess of 1000 forces the upper clamp; 4066 leaves 30 samples of the 4096-entry
        // block.
        EXPECT_EQ(traceStartFor(hi + 1000, f), 4066);
        EXPECT_LE(lo, 32);
        EXPECT_GE(hi, 32);
    }
    for (const GsRow &r : kGsRows)
        EXPECT_EQ(traceStartFor(32, scrollFactor({r.magnification, r.interp}, false)), 1024);
    // 1 ms/div: 16 samples per scroll step.
    EXPECT_EQ(traceStartFor(33, scrollFactor({5, 2}, false)), 1040);
    EXPECT_EQ(traceStartFor(0, 1.0), 1);
    EXPECT_EQ(scrollFactor({5, 0}, false), 1.0);
}

TEST(TimeBase, ZoomOfStoredTraces)
{
    // Zoom is the magnification times the first time value over the second: 5 * 50000 / 100000 =
    // 2.5. It is capped at 100, and a second value of 0 leaves the magnification unscaled.
    EXPECT_DOUBLE_EQ(zoomFor(100000, 100000, 5), 5.0);
    EXPECT_DOUBLE_EQ(zoomFor(50000, 100000, 5), 2.5);
    EXPECT_DOUBLE_EQ(zoomFor(10000000, 1, 5), 100.0);
    EXPECT_DOUBLE_EQ(zoomFor(250, 0, 2), 2.0);
}

TEST(TimeBase, GsRowsAndInterpolationMode)
{
    ASSERT_EQ(gsIndex(".02us"), 3);
    EXPECT_EQ(kGsRows[3].magnification, 2);
    EXPECT_EQ(kGsRows[3].interp, 5);
    EXPECT_EQ(kGsRows[3].demoInterp, 50);
    EXPECT_EQ(kGsRows[0].demoInterp, 5);
    EXPECT_EQ(kGsRows[1].demoInterp, 10);
    EXPECT_EQ(kGsRows[2].demoInterp, 20);
    EXPECT_EQ(interpModeFor(true, false, false, false, false), 1);
    // The fifth flag leaves mode 2 alone but turns mode 3 into 0, as the last of these four cases
    // shows.
    EXPECT_EQ(interpModeFor(false, true, false, false, true), 2);
    EXPECT_EQ(interpModeFor(false, false, true, true, false), 3);
    EXPECT_EQ(interpModeFor(false, false, true, true, true), 0);
    EXPECT_EQ(triggerPointPosition("0.1us"), 24);
    EXPECT_EQ(triggerPointPosition("0.2us"), 28);
    EXPECT_EQ(triggerPointPosition("1us"), 30);
    EXPECT_EQ(triggerPointPosition("1ms"), 31);
}
