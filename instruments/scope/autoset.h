#pragma once

// The rules of AUTOSET as plain functions: what it reads from a record
// (minimum and maximum, the longest runs above and below the centre line)
// and where it steps on the volts/div and time/div ladders. The window's
// handlers (tform1_autoset.cpp) press the buttons these choose.

#include <cstdint>
#include <vector>

namespace autoset {

// Entries 4..4004 of a channel's half of Samples (CH1 4100..8100, CH2 4..4004).
constexpr int kFirst = 4;
constexpr int kLast = 4004;

struct MinMax
{
    int32_t min = 255;
    int32_t max = 0;
    bool clipped() const { return max >= 255 || min <= 0; }
};
MinMax minMax(const std::vector<int32_t> &samples, int channel);

// Longest runs of consecutive samples at or above 128 (high) and below 128
// (low).
struct Runs
{
    int high = 0;
    int low = 0;
};
Runs longestRuns(const std::vector<int32_t> &samples, int channel);

// Volts/div ladder, as rows of the channels' table: the next more or less
// sensitive row of an attenuator code; -1 at the end of the ladder or for
// an unknown code.
int moreSensitiveRow(uint8_t att);
int lessSensitiveRow(uint8_t att);

// Time/div ladder (100ms .. 5us): the caption one place slower or faster
// than a TimeValue; nullptr at the end or when the value is not on it.
const char *slowerTimeBase(int32_t timeValue);
const char *fasterTimeBase(int32_t timeValue);

// The fine time bases below 5us that apply, in order, for the shorter of
// the two runs (each later one wins).
std::vector<const char *> fineTimeBases(int shorterRun);

// Trigger level for a record's minimum and maximum; the trigger goes on
// only when the record spans more than 16.
inline bool triggerable(const MinMax &m)
{
    return m.max - m.min > 16;
}
inline int32_t triggerLevel(const MinMax &m)
{
    return 255 - (m.min + m.max) / 2;
}

// The wait limit of one hardware acquisition: the record's time at the
// time base plus the read-out's own limit.
int64_t acquisitionLimitMs(int32_t timeValue, int64_t readOutLimitMs);

} // namespace autoset
