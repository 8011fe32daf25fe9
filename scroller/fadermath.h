#pragma once

// The fader's arithmetic, free of any window: where the knob stands for a
// value, which value a knob position means, and the flood bar's opacity.

#include <cstdint>
#include <optional>

namespace oscroller {

// What the position rules need to know about the fader along its track.
struct TrackMetrics
{
    double trackSize = 0;  // SW (horizontal) or SH (vertical)
    double knobLength = 0; // knob Width (horizontal) or Height (vertical)
    int16_t minMaxBorder = 0;
    double minValue = 0;
    int16_t maxValue = 0;
};

// Room the knob travels in: S - L - 2 * MinMaxBorder, or nothing when twice the
// border does not fit 16 bits.
std::optional<float> trackLength(const TrackMetrics &m);

// The knob's Left/Top for a value; nothing when it cannot be computed (no
// range, a border too large).
std::optional<float> knobOffsetForValue(const TrackMetrics &m, int16_t value);

// The value a knob Left/Top stands for, rounded halves to even; nothing when
// it does not fit 16 bits. A track of 0 pixels counts as ratio 0.
std::optional<int16_t> valueForKnobOffset(const TrackMetrics &m, double offset);

// Constant alpha of the flood bar: transparency * 255 in 16 bits, / 100,
// rounded and kept within 0..255. Nothing (no bar) when the product overflows.
std::optional<int> floodAlpha(int16_t floodTransparency);

} // namespace oscroller
