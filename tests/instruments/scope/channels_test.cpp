/*
 * Checks the tables and arithmetic that turn a range and a trace position into hardware values:
 * caption to attenuator code and back, the calibration correction of a range, and the offset sent
 * to the DAC. These are plain functions, so each case stands alone, and the limits of the number
 * ranges get most of the attention.
 */
#include "scope/channels.h"
#include "scope/globals.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Channels, AttenuatorCodes)
{
    const std::pair<const char *, int> codes[] = {{"5mV", 6},   {"15mV", 22}, {"50mV", 14}, {"0.15V", 30},
                                                  {"0.5V", 13}, {"1.5V", 29}, {"5V", 11},   {"15V", 27}};
    for (auto [caption, code] : codes) {
        const int i = voltsDivIndex(caption);
        ASSERT_GE(i, 0) << caption;
        EXPECT_EQ(kVoltsDivRows[i].code, code) << caption;
        EXPECT_EQ(voltsDivIndexByCode(static_cast<uint8_t>(code)), i);
    }
    EXPECT_EQ(voltsDivIndexByCode(99), -1);
    EXPECT_EQ(demoDivisor(6), 1);
    EXPECT_EQ(demoDivisor(14), 5);
    EXPECT_EQ(demoDivisor(27), 1500);
    // An unknown code is not an error here; it gets the divisor 500.
    EXPECT_EQ(demoDivisor(99), 500);
}

TEST(Channels, RangeCorrections)
{
    CalOffsetSet cal;
    // Each field set gets a different value, so a result tells which field was read.
    cal.v5mv_offs1 = 1;
    cal.v15mv_offs2 = 2;
    cal.v5_offs1 = 3;
    cal.v5_offs2 = 4;
    EXPECT_EQ(rangeOffset(cal, kVoltsDivRows[voltsDivIndex("5mV")].offset, 1), 1);
    EXPECT_EQ(rangeOffset(cal, kVoltsDivRows[voltsDivIndex("15mV")].offset, 2), 2);
    // 50mV, 0.5V and 5V share the 5V correction.
    EXPECT_EQ(rangeOffset(cal, kVoltsDivRows[voltsDivIndex("50mV")].offset, 1), 3);
    EXPECT_EQ(rangeOffset(cal, kVoltsDivRows[voltsDivIndex("0.5V")].offset, 2), 4);
    EXPECT_EQ(rangeOffset(cal, kVoltsDivRows[voltsDivIndex("1.5V")].offset, 1), 0);
}

TEST(Channels, PositionClippedToTheOffsetDac)
{
    EXPECT_EQ(clippedPositionOffset(128, 0, 0, 127), 127); // s = 255 stands
    // The sum may not pass 255: 200 leaves room for 55.
    EXPECT_EQ(clippedPositionOffset(200, 0, 0, 127), 55);
    EXPECT_EQ(clippedPositionOffset(20, 0, 0, -128), -20);
    EXPECT_EQ(clippedPositionOffset(128, 0, 0, -20), -20);
    // Only the low byte of the sum counts.
    EXPECT_EQ(clippedPositionOffset(256 + 10, 0, 0, -20), -10);
    // All three terms count: 120 + 5 + 5 = 130, which leaves 125.
    EXPECT_EQ(clippedPositionOffset(120, 5, 5, 127), 125);
}

TEST(Channels, OffsetDacValueHoldsAtTheIntegerLimits)
{
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(offsetDacValue(128, -20), 108);
    EXPECT_EQ(offsetDacValue(hi, 0), hi);
    EXPECT_EQ(offsetDacValue(hi, 100), hi);
    EXPECT_EQ(offsetDacValue(hi - 5, 3), hi - 2);
    EXPECT_EQ(offsetDacValue(lo, -100), lo);
    // The two limits add up to -1, which fits and must not be clamped.
    EXPECT_EQ(offsetDacValue(lo, hi), -1);
}
