#pragma once

// The input channels' tables and the arithmetic of the position control:
// which attenuator code and range correction every Volts/Div button sets,
// how the demo source and the math traces scale by range, and how the
// position correction is clipped to the offset DAC.

#include <array>
#include <cstdint>

struct CalOffsetSet;

enum class RangeOffset : uint8_t { None, V5mv, V15mv, V5 };

struct VoltsDivRow
{
    const char *caption;
    uint8_t code;
    RangeOffset offset;
    int demoDivisor;
    double mvPerDiv;
};

extern const std::array<VoltsDivRow, 8> kVoltsDivRows;

// Row of an attenuator code or caption; -1 when none.
int voltsDivIndexByCode(uint8_t code);
int voltsDivIndex(const char *caption);

// The range correction of a row for channel 1 or 2.
int32_t rangeOffset(const CalOffsetSet &cal, RangeOffset which, int channel);

// Divisor of the demo tables for an attenuator code (an unknown code takes
// the 5V divisor).
int demoDivisor(uint8_t code);

// The position correction for a position, clipped so that the low byte of
// the offset DAC value plus the position stays within 0..255.
int32_t clippedPositionOffset(int32_t offs, int32_t rangeOffs, int32_t timeOffs, int32_t position);

// The offset DAC value a channel's zero-level fit works from: the centre
// plus the position correction. Both can come from the ini at any size, so
// the sum is taken wide and held at the ends of the 32-bit range.
int32_t offsetDacValue(int32_t offs, int32_t posOffs);
