/*
 * Holds the table of volts/div ranges and the arithmetic that turns ranges and positions into
 * offsets. Lookups go by attenuator code or by caption to a row index, and the other values are
 * read from that row.
 */
#include "channels.h"

#include "globals.h"

#include <algorithm>
#include <cstring>
#include <limits>

// The rows must stay in rising order of mV per division, because AUTOSET steps to the next range
// by adding or subtracting one row.
const std::array<VoltsDivRow, 8> kVoltsDivRows{{
    {"5mV", 6, RangeOffset::V5mv, 1, 5},
    {"15mV", 22, RangeOffset::V15mv, 1, 15},
    {"50mV", 14, RangeOffset::V5, 5, 50},
    {"0.15V", 30, RangeOffset::None, 15, 150},
    {"0.5V", 13, RangeOffset::V5, 50, 500},
    {"1.5V", 29, RangeOffset::None, 150, 1500},
    {"5V", 11, RangeOffset::V5, 500, 5000},
    {"15V", 27, RangeOffset::None, 1500, 15000},
}};

int voltsDivIndexByCode(uint8_t code)
{
    for (int i = 0; i < static_cast<int>(kVoltsDivRows.size()); ++i)
        if (kVoltsDivRows[i].code == code)
            return i;
    return -1;
}

int voltsDivIndex(const char *caption)
{
    if (!caption)
        return -1;
    for (int i = 0; i < static_cast<int>(kVoltsDivRows.size()); ++i)
        if (std::strcmp(kVoltsDivRows[i].caption, caption) == 0)
            return i;
    return -1;
}

int32_t rangeOffset(const CalOffsetSet &cal, RangeOffset which, int channel)
{
    const bool one = channel == 1;
    switch (which) {
    case RangeOffset::V5mv:
        return one ? cal.v5mv_offs1 : cal.v5mv_offs2;
    case RangeOffset::V15mv:
        return one ? cal.v15mv_offs1 : cal.v15mv_offs2;
    case RangeOffset::V5:
        return one ? cal.v5_offs1 : cal.v5_offs2;
    case RangeOffset::None:
        break;
    }
    return 0;
}

int demoDivisor(uint8_t code)
{
    const int i = voltsDivIndexByCode(code);
    // 500 equals the divisor of the 5V row.
    return i < 0 ? 500 : kVoltsDivRows[i].demoDivisor;
}

int32_t clippedPositionOffset(int32_t offs, int32_t rangeOffs, int32_t timeOffs, int32_t position)
{
    // Only the low byte of the summed offsets counts. With a low byte of 200, position 100 makes
    // 300 and is cut to 55, so that 200 + 55 = 255. With a low byte of 50, position -80 makes -30
    // and is cut to -50, which ends at 0.
    const int64_t s = ((int64_t{offs} + rangeOffs + timeOffs) & 255) + position;
    if (s > 255)
        return static_cast<int32_t>(position - s + 255);
    if (s < 0)
        return static_cast<int32_t>(position - s);
    return position;
}

int32_t offsetDacValue(int32_t offs, int32_t posOffs)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{offs} + posOffs, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
