#include "wavetables.h"

#include "genstate.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wavetables {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr int kPeriod = GeneratorState::kPeriod;
constexpr int kFull = GeneratorState::kFullScale;
// A sound uniform source lands inside the unit circle in a few draws.
constexpr int kMaxDraws = 1000;

// A computed value as a table entry. Values beyond 16 bits cannot arise from
// the formulas; a non-finite one (a sweep over a zero range) becomes 0.
// Builders hold the rounding at nearest-even (rt::NearestRounding).
long double rnd(long double v)
{
    return std::rintl(v);
}

int16_t entry(long double v)
{
    const long double r = rnd(v);
    if (!std::isfinite(r))
        return 0;
    return static_cast<int16_t>(std::clamp<long double>(r, -32768.0L, 32767.0L));
}

// The table is allocated by the window's creation; a builder called before
// that still has somewhere to write.
std::vector<int16_t> &table(GeneratorState &s)
{
    if (s.GenWaveTable.size() < static_cast<size_t>(GeneratorState::kMemorySize))
        s.GenWaveTable.resize(GeneratorState::kMemorySize, 0);
    return s.GenWaveTable;
}

void dc(GeneratorState &s, int16_t level)
{
    auto &t = table(s);
    std::fill(t.begin(), t.begin() + kPeriod + 1, level);
    s.GenSineTableReady = false;
}

} // namespace

void sine_count(GeneratorState &s)
{
    const rt::NearestRounding nearest;
    auto &t = table(s);
    // One quarter computed, the rest by the sine's symmetry (rounding halves
    // to even is symmetric too): a quarter of the sines, the same table.
    constexpr int quarter = kPeriod / 4, half = kPeriod / 2;
    for (int i = 0; i <= quarter; ++i)
        t[i] = entry(std::sin(i * 2 * kPi * (1.0L / kPeriod)) * kFull);
    for (int i = quarter + 1; i <= half; ++i)
        t[i] = t[half - i];
    for (int i = half + 1; i <= kPeriod; ++i)
        t[i] = static_cast<int16_t>(-t[i - half]);
    s.GenSineTableReady = true;
}

void skew_count(GeneratorState &s)
{
    const rt::NearestRounding nearest;
    auto &t = table(s);
    long double w = (0.5L - s.GenDutyCycle * 0.01L) * 2 * kFull - kFull;
    const long double step = 4.09575L;
    for (int i = 0; i <= kPeriod; ++i) {
        w += i < 16000 ? step : -step;
        t[i] = entry(std::clamp<long double>(rnd(w), -kFull, kFull));
    }
    s.GenSineTableReady = false;
}

void sinxx_count(GeneratorState &s)
{
    const rt::NearestRounding nearest;
    auto &t = table(s);
    for (int i = 0; i <= kPeriod; ++i) {
        const int b = i < 16000 ? i - 16000 : i - 15999; // never 0
        t[i] = entry(-rnd(std::sin(b * 21 * kPi * (1.0L / kPeriod)) * 476 * kFull / b));
    }
    s.GenSineTableReady = false;
}

void noise_count(GeneratorState &s, const Uniform &uniform)
{
    const rt::NearestRounding nearest;
    auto &t = table(s);
    auto symmetric = [&uniform] { return static_cast<long double>(uniform()) * 2 - 1; };
    for (int j = 0; j < GeneratorState::kMemorySize / 2; ++j) {
        long double u, v, q;
        int draws = 0;
        do {
            u = symmetric();
            v = symmetric();
            q = u * u + v * v;
        } while (!(q < 1) && ++draws < kMaxDraws);
        if (!(q < 1))
            u = v = q = 0; // a source that never lands inside the circle
        if (q != 0)
            q = std::sqrt(-2 * std::log(q) / q);
        const long double x = std::clamp<long double>(u * q, -3, 3);
        const long double y = std::clamp<long double>(v * q, -3, 3);
        t[2 * j] = entry(x * 32765 / 3);
        t[2 * j + 1] = entry(y * 32765 / 3);
    }
    s.GenSineTableReady = false;
}

void sweep_count(GeneratorState &s)
{
    const rt::NearestRounding nearest;
    auto &t = table(s);
    const long double a = s.GenSweepStart / static_cast<long double>(s.GenSweepMin);
    const long double b = s.GenSweepStop / static_cast<long double>(s.GenSweepMin);
    const long double d = (b - a) / 65534;
    long double q = a;
    for (int i = 0; i < GeneratorState::kMemorySize; ++i) {
        // Whole cycles taken off first: the same sine, without the slow
        // reduction of a large argument.
        const long double cycles = q * i / 32767;
        t[i] = entry(std::sin((cycles - std::floor(cycles)) * 2 * kPi) * kFull);
        q += d;
    }
    s.GenSineTableReady = false;
}

void dcp_count(GeneratorState &s)
{
    dc(s, kFull);
}

void dcn_count(GeneratorState &s)
{
    dc(s, -kFull);
}

} // namespace wavetables
