/*
 * Measures one channel's half of a record and finds neighbours on two ladders, one of volts/div
 * rows and one of time/div captions. The functions keep no state. A measurement goes in and a row,
 * caption or limit comes out, with -1 or nullptr where there is no further step.
 */
#include "autoset.h"

#include "channels.h"

#include <array>
#include <cmath>

namespace autoset {

namespace {

struct Step
{
    const char *caption;
    // Matched exactly by ladderIndex(). It does not follow the caption in proportion (20us is
    // 2000, 10us is 500), so it has to come from the table.
    int32_t timeValue;
};

// Slowest first.
constexpr std::array<Step, 14> kTimeLadder{{
    {"100ms", 10000000},
    {"50ms", 5000000},
    {"20ms", 2000000},
    {"10ms", 1000000},
    {"5ms", 500000},
    {"2ms", 200000},
    {"1ms", 100000},
    {"0.5ms", 50000},
    {"0.2ms", 20000},
    {"0.1ms", 10000},
    {"50us", 5000},
    {"20us", 2000},
    {"10us", 500},
    {"5us", 250},
}};

int ladderIndex(int32_t timeValue)
{
    for (int i = 0; i < static_cast<int>(kTimeLadder.size()); ++i)
        if (kTimeLadder[i].timeValue == timeValue)
            return i;
    return -1;
}

int halfStart(int channel)
{
    return channel == 1 ? 4096 : 0;
}

} // namespace

MinMax minMax(const std::vector<int32_t> &samples, int channel)
{
    MinMax m;
    const int base = halfStart(channel);
    // The loop reads up to base + 4004, so channel 1 needs at least 8101 entries and channel 2
    // needs 4005. A shorter record returns min 255 and max 0, which is neither clipped nor
    // triggerable.
    if (static_cast<int>(samples.size()) <= base + kLast)
        return m;
    for (int i = base + kFirst; i <= base + kLast; ++i) {
        m.min = std::min(m.min, samples[i]);
        m.max = std::max(m.max, samples[i]);
    }
    return m;
}

Runs longestRuns(const std::vector<int32_t> &samples, int channel)
{
    Runs r;
    const int base = halfStart(channel);
    if (static_cast<int>(samples.size()) <= base + kLast)
        return r;
    int high = 0, low = 0;
    for (int i = base + kFirst; i <= base + kLast; ++i) {
        // A sample extends one run and ends the other: 130, 140, 90 leave high at 2 and low at 1.
        if (samples[i] >= 128) {
            ++high;
            low = 0;
        } else {
            ++low;
            high = 0;
        }
        r.high = std::max(r.high, high);
        r.low = std::max(r.low, low);
    }
    return r;
}

int moreSensitiveRow(uint8_t att)
{
    const int row = voltsDivIndexByCode(att); // rows run 5mV .. 15V
    return row > 0 ? row - 1 : -1;
}

int lessSensitiveRow(uint8_t att)
{
    const int row = voltsDivIndexByCode(att);
    return row >= 0 && row + 1 < static_cast<int>(kVoltsDivRows.size()) ? row + 1 : -1;
}

const char *slowerTimeBase(int32_t timeValue)
{
    const int i = ladderIndex(timeValue);
    // The test i > 0 turns away both the slowest step (0) and an unknown value (-1).
    return i > 0 ? kTimeLadder[i - 1].caption : nullptr;
}

const char *fasterTimeBase(int32_t timeValue)
{
    const int i = ladderIndex(timeValue);
    return i >= 0 && i + 1 < static_cast<int>(kTimeLadder.size()) ? kTimeLadder[i + 1].caption : nullptr;
}

std::vector<const char *> fineTimeBases(int shorterRun)
{
    std::vector<const char *> out;
    const std::pair<int, const char *> rules[] = {{50, "2us"}, {40, "1us"}, {30, "0.5us"}, {20, "0.2us"}, {10, "0.1us"}};
    // The limits nest, so a run of 25 gives 2us, 1us and 0.5us, in that order.
    for (auto [below, caption] : rules)
        if (shorterRun < below)
            out.push_back(caption);
    return out;
}

int64_t acquisitionLimitMs(int32_t timeValue, int64_t readOutLimitMs)
{
    // 4096 samples at TimeValue / 1.25e10 s each.
    const double recordMs = std::ceil(4096.0 * std::max(timeValue, 0) / 1.25e10 * 1000);
    // A TimeValue of 10000000 gives 3276.8 ms, rounded up to 3277; a negative one counts as 0.
    return static_cast<int64_t>(recordMs) + readOutLimitMs;
}

} // namespace autoset
