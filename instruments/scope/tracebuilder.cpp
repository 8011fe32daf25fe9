/*
 * Turns a buffer of 8193 samples into screen points, with slot 1's block starting at 4096 and slot
 * 2's at 0. build picks one builder per call from the spectrum, math and interpolation settings,
 * and that builder refills m_points through add. The plain builders step through the samples
 * directly; the interpolating ones first widen them into m_stretch, piirto30 by way of m_interp,
 * and then average a sliding window into one point per pixel column. The buffers are reused, so
 * the list that build returns by reference lasts only until the next build.
 */
#include "tracebuilder.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The furthest access in piirto30 is index 4 * 4066 + 500 + 95 = 16859, so this size relies on the
// limit it puts on TraceStart.
constexpr int kInterpSize = 17000;
// At factor 2 the highest position written is 1040; a larger factor would need a longer buffer.
constexpr int kStretchSize = 1100;

int roundInt(double v)
{
    return static_cast<int>(rt::roundHalfEven(v));
}

// The first candidate point count of the interpolating builders, clamped so
// that a block end close to the start gives no points rather than a
// negative count.
int clampCount(int n)
{
    return std::clamp(n, 0, 501);
}

} // namespace

const std::array<int32_t, 95> &TraceBuilder::sincKernel()
{
    static const std::array<int32_t, 95> kernel = [] {
        const int half[48] = {-6,  -2,  3,   7, 7,  3,  -3, -7, -8,  -4,  2,   7, 9,  6,   -1,  -8,
                              -10, -7,  0,   8, 12, 9,  1,  -8, -14, -12, -3,  8, 16, 16,  6,   -8,
                              -20, -21, -10, 9, 26, 31, 18, -9, -38, -52, -38, 9, 81, 159, 219, 241};
        std::array<int32_t, 95> k{};
        for (int i = 0; i < 48; ++i)
            k[i] = half[i];
        // Mirrors the first half around k[47] = 241, so k[48] = half[46] = 219. The 95 weights add
        // up to 1007, the divisor in piirto30, which keeps a flat signal at its level.
        for (int i = 48; i < 95; ++i)
            k[i] = half[94 - i];
        return k;
    }();
    return kernel;
}

// The ten weights of 64 add up to the 640 that piirto10 divides by; its loop stops before the
// zeros.
const std::array<uint16_t, 15> &TraceBuilder::linearKernel()
{
    static const std::array<uint16_t, 15> kernel{64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 0, 0, 0, 0, 0};
    return kernel;
}

void TraceBuilder::add(int x, int y)
{
    if (static_cast<int>(m_points.size()) < kMaxPoints)
        m_points.emplace_back(x, y);
}

const std::vector<QPoint> &TraceBuilder::build(const std::vector<int32_t> &samples, const TraceParams &p, int slot)
{
    m_points.clear();
    if (static_cast<int>(samples.size()) < kSampleCount)
        return m_points;
    int start = slot == 1 ? 4096 : 0;
    if (p.spectrum) {
        piirto(samples, p, start, start + p.TraceLength);
        return m_points;
    }
    if (p.math.mathTrace())
        start = 0;
    const int end = start + 4096;
    // The interpolating builders give a sample ten stretch positions. Factor 1 reads one position
    // per pixel, so 50 samples span 500 pixels; factor 2 skips every other one and fits 100.
    const int factor = p.InterpMode == 1 ? 2 : 1;
    if (p.InterpMode == 3)
        piirto20(samples, p, start, end, 1);
    else if (p.InterpMode == 1 || p.InterpMode == 2) {
        if (p.LinearInterp)
            piirto10(samples, p, start, end, factor);
        else
            piirto30(samples, p, start, end, factor);
    } else
        piirto(samples, p, start, end);
    return m_points;
}

void TraceBuilder::piirto(const std::vector<int32_t> &samples, const TraceParams &p, int start, int end)
{
    m_points.clear();
    if (static_cast<int>(samples.size()) < kSampleCount)
        return;
    end = std::min(end, kSampleCount - 1);
    if (p.spectrum)
        spectrumTrace(samples, p, start, end);
    else if (p.math.mathTrace())
        mathTrace(samples, p);
    else
        scopeTrace(samples, p, start, end);
}

void TraceBuilder::scopeTrace(const std::vector<int32_t> &s, const TraceParams &p, int start, int end)
{
    const int left = p.screenLeft;
    const int top = p.screenTop;
    // Halving both the pixel step and the sample step keeps the time scale and doubles the points:
    // a scale of 2 with zoom 5 becomes 1 pixel per 2.5 samples.
    const bool half = p.HorizScale[1] > 1 && (p.DrawZoom > 1.001 || !p.DotJoin);
    const int dx = half ? p.HorizScale[1] / 2 : p.HorizScale[1];
    const double dp = half ? p.DrawZoom / 2 : p.DrawZoom;
    const bool inverted = p.math.invertShown();
    int l = start + p.TraceStart;
    double pos = l;
    int x = left;
    while (l < end - 2 && l >= 0 && x < left + 501 && static_cast<int>(m_points.size()) < kMaxPoints) {
        const double f = pos - l;
        const int v = roundInt((1 - f) * s[l] + f * s[l + 1]);
        // Indices below 4096 belong to CH2, so inversion never touches the CH1 block.
        if (l < 4096 && inverted)
            add(x, top + v);
        else
            add(x, top + 255 - v);
        x += dx;
        pos += dp;
        // Tested before the cast, and in this negated form, so that neither a NaN nor a position
        // past the block is converted to an index.
        if (!(pos < end))
            break;
        l = static_cast<int>(pos);
    }
}

void TraceBuilder::mathTrace(const std::vector<int32_t> &s, const TraceParams &p)
{
    const int left = p.screenLeft;
    const int top = p.screenTop;
    const MathMode &m = p.math;
    // XY always takes the full step.
    const bool half = !m.MathXY && p.HorizScale[1] > 1 && (p.DrawZoom > 1.001 || !p.DotJoin);
    const int dx = half ? p.HorizScale[1] / 2 : p.HorizScale[1];
    const double dp = half ? p.DrawZoom / 2 : p.DrawZoom;
    const bool ch1Coarser = p.MathMvDivCh1 > p.MathMvDivCh2;
    int l = p.TraceStart;
    double pos = l;
    int x = left;
    // The last l, 4095, reads s[4097 + l] = s[8192], which is why the buffer needs 8193 entries.
    while (l < 4096 && l >= 0 && x < left + 501 && static_cast<int>(m_points.size()) < kMaxPoints) {
        const double f = pos - l;
        const int a2 = roundInt((1 - f) * s[l] + f * s[l + 1]);
        const int a1 = roundInt((1 - f) * s[4096 + l] + f * s[4097 + l]);
        if (m.MathXY) {
            // In XY mode the lower block gives the horizontal position and the upper one the
            // vertical; x then only limits the number of points.
            add(left + 123 + a2, top + 255 - a1);
        } else {
            const int c1 = a1 - 127;
            const int c2 = a2 - 127;
            int v;
            // The channel with the smaller mV/div value is scaled by MathRatio, around the centre
            // 127. With CH1 coarser, a1 = 177, a2 = 147 and a ratio of 0.5, the sum is 50 + 10 +
            // 127 = 187.
            if (m.MathSum)
                v = ch1Coarser ? c1 + roundInt(p.MathRatio * c2) + 127 : c2 + roundInt(p.MathRatio * c1) + 127;
            else
                v = ch1Coarser ? c1 - roundInt(p.MathRatio * c2) + 127 : roundInt(p.MathRatio * c1) - c2 + 127;
            v = std::clamp(v, 0, 255);
            add(x, top + 255 - v);
        }
        x += dx;
        pos += dp;
        if (!(pos < 4096))
            break;
        l = static_cast<int>(pos);
    }
}

void TraceBuilder::spectrumTrace(const std::vector<int32_t> &s, const TraceParams &p, int start, int end)
{
    const int left = p.screenLeft;
    const int top = p.screenTop;
    const int step = std::max<int>(1, p.FftStep);
    int l = start + p.TraceStart;
    int x = left;
    while (l >= 0 && l + step < end && x < left + 501) {
        int c = 0;
        // Both ends are included, so neighbouring columns share a sample and a peak on the
        // boundary shows in both. Each maximum is drawn two pixels wide.
        for (int i = l; i <= l + step; ++i)
            c = std::max(c, s[i]);
        c = std::min(c, 255);
        add(x, top + 255 - c);
        add(x + 1, top + 255 - c);
        l += step;
        x += 2;
    }
}

void TraceBuilder::stretch(const std::vector<int32_t> &from, int first, int end, int limit)
{
    // Each value over 2.5 positions on average: steps of 2, 3, 2, 3 ...
    m_stretch.assign(kStretchSize, 0);
    int q = 0;
    int c = 0;
    for (int n = std::max(first, 0); n < end && q < limit; ++n) {
        // Three positions are written even when q moves on by two; the next value then overwrites
        // the third. Values A, B, C thus fill positions 1-2, 3-5 and 6-7.
        for (int j = 1; j <= 3; ++j)
            m_stretch[q + j] = from[n] & 0xFF;
        q += 2 + (c % 2);
        c += 1;
    }
}

void TraceBuilder::piirto10(const std::vector<int32_t> &s, const TraceParams &p, int start, int end, int factor)
{
    m_points.clear();
    if (static_cast<int>(s.size()) < kSampleCount || factor < 1 || p.TraceStart < 0)
        return;
    m_stretch.assign(kStretchSize, 0);
    int q = 0;
    for (int k = start + p.TraceStart; k < end && k < kSampleCount && q < 520 * factor; ++k) {
        for (int j = 1; j <= 10; ++j)
            m_stretch[q + j] = s[k];
        q += 10;
    }
    const auto &kernel = linearKernel();
    const int m = end - start - p.TraceStart;
    // Near the block's end the count shrinks with the m samples left, keeping the window on filled
    // positions: m = 40 at factor 1 and InterpMode 2 gives 400 - 20 = 380 points, the last window
    // ending at 391 of 400.
    const int count = m > 50 * factor ? 501 : clampCount((10 * m) / factor - 10 * p.InterpMode);
    int r = 2;
    for (int i = 0; i < count; ++i, r += factor) {
        int64_t sum = 0;
        for (int j = 1; j <= 10; ++j)
            sum += int64_t{m_stretch[r + j]} * kernel[j - 1];
        add(p.screenLeft + i, p.screenTop + 255 - static_cast<int>(sum / 640));
    }
}

void TraceBuilder::piirto30(const std::vector<int32_t> &s, const TraceParams &p, int start, int end, int factor)
{
    m_points.clear();
    if (static_cast<int>(s.size()) < kSampleCount || factor < 1 || p.TraceStart < 0)
        return;
    const int ts = std::min(p.TraceStart, 4066);
    m_interp.assign(kInterpSize, 0);
    // Entries 0 to 46 keep this value as a lead-in, so the filter has data to the left of the
    // block's first sample.
    for (int i = 0; i <= 100; ++i)
        m_interp[i] = s[start];
    // Past the end of the block the last sample is held.
    const int last = std::min(end, start + 4096) - 1;
    for (int k = 0; k <= ts + 125; ++k) {
        int v = s[std::min(start + k, last)];
        // Samples at either limit are pushed 3 beyond it before filtering; a flat run at 255 comes
        // out as 258 and the clamp below brings it back to 255.
        if (v == 255)
            v = 258;
        else if (v == 0)
            v = -3;
        for (int j = 0; j < 4; ++j)
            m_interp[47 + 4 * k + j] = v;
    }
    const auto &kernel = sincKernel();
    // The result can overwrite m_interp in place because the window for i starts at i + 1, so
    // later windows never read a filtered entry.
    for (int i = 4 * ts; i <= 4 * ts + 500; ++i) {
        int64_t sum = 0;
        for (int b = 1; b <= 95; ++b)
            sum += int64_t{m_interp[i + b]} * kernel[b - 1];
        m_interp[i] = static_cast<int32_t>(std::clamp<int64_t>(sum / 1007, 0, 255));
    }
    // Four entries per sample at 2.5 positions each give the same ten positions per sample as
    // piirto10.
    stretch(m_interp, 4 * ts, std::min(4 * end, kInterpSize), 520 * factor);
    const int m = end - start - ts;
    const int count = m > 48 * factor ? 501 : clampCount((10 * (m - 5)) / factor - 10 * p.InterpMode);
    int r = 2;
    for (int i = 0; i < count; ++i, r += factor) {
        const int sum = m_stretch[r + 2] + m_stretch[r + 3] + m_stretch[r + 4];
        add(p.screenLeft + i, p.screenTop + 255 - sum / 3);
    }
}

void TraceBuilder::piirto20(const std::vector<int32_t> &s, const TraceParams &p, int start, int end, int factor)
{
    m_points.clear();
    if (static_cast<int>(s.size()) < kSampleCount || factor < 1)
        return;
    stretch(s, start + p.TraceStart, std::min(end, kSampleCount), 520 * factor);
    const int m = end - start - p.TraceStart;
    // A sample covers 2.5 positions but only two points are asked for, so with m = 100 the last of
    // 200 windows ends at position 204 of the 250 filled.
    const int count = m > 250 * factor ? 501 : clampCount(roundInt(2.0 * m / factor));
    int r = 2;
    for (int i = 0; i < count; ++i, r += factor) {
        const int sum = m_stretch[r + 1] + 2 * m_stretch[r + 2] + m_stretch[r + 3];
        add(p.screenLeft + i, p.screenTop + 255 - roundInt(sum / 4.0));
    }
}
