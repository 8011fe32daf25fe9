/*
 * Converts both ways between a fader's 16-bit value and its knob's pixel offset, and turns a
 * transparency into an alpha. Both conversions take the travel from trackLength and return nothing
 * when it does.
 */
#include "fadermath.h"

#include "runtime/numbers.h"

#include <cmath>

namespace oscroller {

std::optional<float> trackLength(const TrackMetrics &m)
{
    int16_t twice = m.minMaxBorder;
    if (!rt::mul16(twice, 2))
        return std::nullopt;
    const float track = static_cast<float>(m.trackSize - m.knobLength - twice);
    if (!std::isfinite(track))
        return std::nullopt;
    return track;
}

std::optional<float> knobOffsetForValue(const TrackMetrics &m, int16_t value)
{
    const auto track = trackLength(m);
    const double span = m.maxValue - m.minValue;
    if (!track || span == 0 || !std::isfinite(span))
        return std::nullopt;
    // Value 16383 in 0..32766 on a 164-pixel track without a border gives 16383 * 164 / 32766 =
    // 82.
    const double offset = m.minMaxBorder + (value - m.minValue) * (*track / span);
    if (!std::isfinite(offset))
        return std::nullopt;
    return static_cast<float>(offset);
}

std::optional<int16_t> valueForKnobOffset(const TrackMetrics &m, double offset)
{
    const auto track = trackLength(m);
    if (!track)
        return std::nullopt;
    const double ratio = *track == 0 ? 0.0 : (m.maxValue - m.minValue) / static_cast<double>(*track);
    return rt::roundTo<int16_t>(m.minValue + (offset - m.minMaxBorder) * ratio);
}

std::optional<int> floodAlpha(int16_t floodTransparency)
{
    int16_t product = floodTransparency;
    // 50 gives 12750 / 100 = 127.5, rounded to 128; 129 * 255 = 32895 no longer fits 16 bits.
    if (!rt::mul16(product, 255))
        return std::nullopt;
    const double alpha = rt::roundHalfEven(product / 100.0);
    if (alpha < 0)
        return 0;
    if (alpha > 255)
        return 255;
    return static_cast<int>(alpha);
}

} // namespace oscroller
