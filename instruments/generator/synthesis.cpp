/*
 * Turns the settings in GeneratorState into a memory image and sends it. computeImage picks a loop
 * length and an attenuator step, then walks the wave table with a fractional position and writes
 * one byte value per memory location. laske runs that, lets the caller's hook run, builds the two
 * setup words from the state and starts the port. All results stay in GeneratorState, so the order
 * matters: the words depend on what computeImage stored.
 */
#include "synthesis.h"

#include "genport.h"
#include "genstate.h"
#include "wavetables.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>

namespace synthesis {

namespace {

constexpr int kMem = GeneratorState::kMemorySize;
constexpr int kPeriod = GeneratorState::kPeriod;

// The loops hold the rounding mode at nearest-even (rt::NearestRounding)
// and round with a plain rintl.
long double rnd(long double x)
{
    return std::rintl(x);
}

// A computed sample as an integer of the image; the formulas keep it within
// a byte, a non-finite input gives the rest level.
int32_t sample(long double x)
{
    const long double r = rnd(x);
    if (!std::isfinite(r))
        return 127;
    return static_cast<int32_t>(std::clamp<long double>(r, -32768.0L, 32767.0L));
}

// The table entry at position p; positions past the table read nothing
// beyond it.
long double tableValue(const GeneratorState &s, long double p)
{
    const long double r = rnd(p);
    const auto size = static_cast<long double>(s.GenWaveTable.size());
    // Written as a negated test so that a NaN position also ends here and reads 0.
    if (!(r >= 0 && r < size))
        return 0;
    return s.GenWaveTable[static_cast<size_t>(r)] / 258.0L;
}

// The periodic advance: p wraps as often as needed, so a step larger than a
// period (a frequency beyond the range, as the Bode sweep can set) stays in
// the table.
void advancePeriodic(long double &p, long double step)
{
    p += step;
    // The rounded position is compared because the table is indexed by it: with a period of 32000,
    // 31999.6 would read entry 32000, so it wraps to -0.4, which rounds to entry 0.
    if (rnd(p) >= kPeriod) {
        p -= kPeriod;
        if (rnd(p) >= kPeriod) {
            p = std::fmod(p, static_cast<long double>(kPeriod));
            if (rnd(p) >= kPeriod)
                p -= kPeriod;
        }
    }
    if (!std::isfinite(p))
        p = 0;
}

} // namespace

long double clockFactor(int rangeIndex)
{
    static constexpr long double kFactor[8] = {0.1L, 10, 1, 0.1L, 0.01L, 0.001L, 1, 1};
    return rangeIndex >= 1 && rangeIndex <= 8 ? kFactor[rangeIndex - 1] : 0.0L;
}

void searchLoop(GeneratorState &s, long double f)
{
    const rt::NearestRounding nearest;
    // Samples per period. For f = 3000 it is 10.67: one period rounds to 11 samples (2909), two to
    // 21 (3048), three to 32, which gives exactly 3000, so N = 32 and P = 3.
    const long double t = 1.0L / (f * (1.0L / kPeriod));
    // Starting at 1 means that a loop off by one clock unit or more is never accepted.
    long double best = 1.0L;
    for (int i = 1; i <= 1000; ++i) {
        const long double x = t * i;
        // With f = 0 the length is infinite and every pass ends here, so N and P stay unchanged.
        if (!(x <= 32766))
            continue;
        const long double n = rnd(x);
        if (!(n >= 1)) // no loop of less than one sample
            continue;
        // i / (n / 32000) as one division: exact where the quotient is
        // whole, so equal deviations tie and the fewest periods win.
        const long double r = static_cast<long double>(i) * kPeriod / n;
        const long double d = std::fabs(r - f);
        if (d < best) {
            s.GenSampleCount = static_cast<int32_t>(n);
            s.GenPeriodCount = i;
            best = d;
        }
    }
}

Attenuation attenuation(double amplitude)
{
    const long double a = amplitude;
    Attenuation r;
    static constexpr struct
    {
        long double above;
        int step;
        long double factor;
    } kSteps[] = {{0.078125L, 1, 6.4L}, {0.15625L, 2, 3.2L}, {0.3125L, 3, 1.6L}, {0.625L, 4, 0.8L},
                  {1.25L, 5, 0.4L},     {2.5L, 6, 0.2L},     {5.0L, 7, 0.1L}};
    // The thresholds rise, so the last one exceeded wins: 3 Vpp passes 2.5 but not 5 and gets step
    // 6 with scale 0.6. At or below 0.078125 the defaults remain, step 1 and scale 0.
    for (const auto &k : kSteps) {
        if (a > k.above) {
            r.step = k.step;
            r.scale = a * k.factor;
        }
    }
    return r;
}

void computeImage(GeneratorState &s, const Hooks &hooks)
{
    const rt::NearestRounding nearest;
    if (s.GenWaveTable.size() < static_cast<size_t>(kMem))
        s.GenWaveTable.resize(kMem, 0);
    if (s.GenSamples.size() < static_cast<size_t>(kMem))
        s.GenSamples.resize(kMem, 127);
    const int fn = s.GenFunctionType;
    // The square's table depends on the duty cycle, so it is rebuilt only when the duty differs
    // from the one it was last made for.
    if (fn == 2 && s.GenTableDuty != s.GenDutyCycle) {
        wavetables::skew_count(s);
        s.GenTableDuty = s.GenDutyCycle;
    }

    const long double f = s.GenFrequency * clockFactor(s.GenRangeIndex);
    s.GenPeriodCount = 1;
    // These functions play the table entry by entry: no loop is searched and GenSampleCount is
    // used as it was set before the call.
    const bool wholeMemory = fn == 5 || fn == 6 || fn == 8;
    if (!wholeMemory)
        searchLoop(s, f);

    const Attenuation att = attenuation(s.GenAmplitude);
    s.GenAttenuatorStep = att.step;
    long double scale = att.scale;

    const long double perPeriod =
        static_cast<long double>(s.GenSampleCount) / (s.GenPeriodCount > 0 ? s.GenPeriodCount : 1);
    // Table entries to move per sample: 32 samples holding 3 periods make 10.67 samples a period
    // and a step of 3000.
    const long double step = wholeMemory ? 1.0L : kPeriod / perPeriod;
    const long double qs = 406.4L / perPeriod;
    const long double qt = 512.0L / perPeriod;

    // The cap replaces the calibration gain. At 10 Vpp the scale of 1 would put the offset byte
    // below at 131 + 127 = 258, beyond a byte; 0.95 gives 251.
    if (s.GenAutoOffset && s.GenAmplitude > 5 && scale * s.GenCalGain > 0.95L) {
        scale *= 0.95L;
        s.GenGainCapped = true;
    } else {
        scale *= s.GenCalGain;
        s.GenGainCapped = false;
    }

    long double level = 128 - scale * 127;
    long double p = 0;
    long double e = 0;
    auto &out = s.GenSamples;
    for (int k = 0; k < kMem; ++k) {
        if ((k + 1) % 1000 == 0 && hooks.keepAlive)
            hooks.keepAlive();
        // The dither runs through 0.25, 0.5, -0.5, -0.25, 0 and repeats. Periods shorter than 1600
        // samples get none.
        e += 0.25L;
        if (e > 0.5L)
            e = -0.5L;
        const long double v = tableValue(s, p);
        if (perPeriod < 1600)
            e = 0;
        switch (fn) {
        case 1:
        case 4:
            out[k] = sample(v * scale + 127 + e + 0.5L);
            advancePeriodic(p, step);
            break;
        case 7:
            if (!s.GenFilterOn)
                e = 0;
            out[k] = sample(127 - v * scale + e + 0.5L);
            advancePeriodic(p, step);
            break;
        case 2:
            if (perPeriod < 320) {
                // Clamping gives short periods sloped edges. At the limit 406.4 x 10 x 0.03125 =
                // 127, so the flat parts reach the full swing whatever the period.
                const long double c = std::clamp(v, -qs, qs);
                out[k] = sample(c * 10 * perPeriod * 0.03125L * scale + 127);
            } else if (v > 0) {
                out[k] = sample(127 * scale + 127);
            } else {
                out[k] = 127 - sample(127 * scale);
            }
            advancePeriodic(p, step);
            break;
        case 3: {
            // For this function the filter follows the period length, and laske reads the flag
            // afterwards for both setup words.
            s.GenFilterOn = perPeriod >= 1600 ? 1 : 0;
            const long double c = std::clamp(v, -qt, qt);
            // The triangle is a running sum of the clamped table. Where the clamp holds, half a
            // period adds 256 x scale, independent of its length.
            level += scale * c;
            int32_t b = sample(level + e);
            if (b > 255) {
                b = 255;
                // Takes the step back, so the sum does not run on above the top of the byte range.
                level -= scale * c;
            }
            if (b < 0)
                b = 0;
            out[k] = b;
            advancePeriodic(p, step);
            break;
        }
        case 5:
        case 6:
        case 8:
            out[k] = sample(v * scale + 127);
            p += 1;
            break;
        case 9:
            out[k] = sample(v * scale + 127);
            p += 1;
            if (rnd(p) >= kPeriod)
                p = 0;
            break;
        default: // output off: the image stays as it was
            break;
        }
    }

    // Halves the swing and brings the highest byte to the rest level: at scale 1 the shift is 127,
    // so 254 becomes 127 and 0 stays 0.
    if (s.GenPeakOffset) {
        const int32_t shift = 127 - sample((1 - scale) * 63);
        for (auto &b : out)
            b = std::clamp((b + 255) / 2 - shift, 0, 255);
    }
    if (s.GenAutoOffset)
        s.GenOffsetByte = std::min(sample(scale * 131 / std::ldexp(1.0L, 7 - att.step) + 127), 255);
}

void laske(GeneratorState &s, GenPort &port, const Hooks &hooks)
{
    computeImage(s, hooks);
    if (hooks.beforeTransfer)
        hooks.beforeTransfer();
    // Read after the hook, which may have processed messages that changed the state. With the
    // filter on, the calibration offset is left out.
    const int offset = s.GenFilterOn ? s.GenOffsetByte : std::clamp(s.GenOffsetByte + s.GenCalOffset, 0, 255);
    s.GenControlWord =
        GenPort::controlWord(offset, s.GenRunBit, s.GenModeBit9, s.GenRangeBit, s.GenAttenuatorStep);
    s.GenFrequencyWord = GenPort::frequencyWord(s.GenSampleCount, s.GenFilterOn);
    // Set before the port is started, because the transfer is what clears it.
    s.GenBusy = true;
    if (s.GenOutputOff)
        port.timer99();
    else
        port.timer77();
}

void laske_1(GeneratorState &s, const std::function<void()> &keepAlive)
{
    const rt::NearestRounding nearest;
    if (s.GenPreviewSamples.size() < static_cast<size_t>(kMem))
        s.GenPreviewSamples.resize(kMem, 127);
    long double p = 0;
    // The image is longer than a period, so its last 768 locations repeat the start of the table.
    for (int k = 0; k < kMem; ++k) {
        if ((k + 1) % 1000 == 0 && keepAlive)
            keepAlive();
        const long double r = rnd(p);
        const long double v = r >= 0 && r < static_cast<long double>(s.GenSecondBuffer.size())
                                  ? s.GenSecondBuffer[static_cast<size_t>(r)]
                                  : 0;
        s.GenPreviewSamples[k] = sample(127 - v / 258 + 0.5L);
        advancePeriodic(p, 1);
    }
}

} // namespace synthesis
