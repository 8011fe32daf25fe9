/*
 * Turns raw 8-bit sample counts into readout text, first for the parameter rows of one channel and
 * then for the RMS line. The code lookups supply a volts/div scale and a sample rate.
 * measureChannel takes mean and extremes from the samples, lets high_low settle the top and base
 * levels, and passes levels derived from these to the width and edge routines, whose results in
 * sample steps become times. Those routines share the run histogram of the PulseTiming object, so
 * their calls must not overlap. computeRms works separately, on a single channel or on a sum or
 * difference trace it builds itself.
 */
#include "measurement.h"

#include "channels.h"

#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// ---- Scales ----

std::optional<ChannelScale> channelScale(uint8_t attCode)
{
    const int i = voltsDivIndexByCode(attCode);
    if (i < 0)
        return std::nullopt;
    const double mv = kVoltsDivRows[i].mvPerDiv;
    // Only these three codes keep the table's millivolts; the rest are divided by 1000, so a 500
    // mV row would become 0.5 V. Later code compares the unit text to tell the two apart.
    if (attCode == 6 || attCode == 14 || attCode == 22)
        return ChannelScale{QStringLiteral("mV"), mv};
    return ChannelScale{QStringLiteral("V"), mv / 1000.0};
}

std::optional<SampleRate> sampleRateFor(uint8_t timeCode, bool gsMode)
{
    if (gsMode)
        return SampleRate{1000.0, QStringLiteral("MHz")};
    struct Row
    {
        uint8_t code;
        double rate;
        const char *unit;
    };
    // timeOf compares these unit strings exactly, and anything other than "Hz" or "kHz" is treated
    // there as MHz.
    static constexpr std::array<Row, 15> rows{{
        {0x5D, 1250, "Hz"},
        {0x40, 2500, "Hz"},
        {0x41, 6250, "Hz"},
        {0x42, 12500, "Hz"},
        {0x50, 25000, "Hz"},
        {0x51, 62500, "Hz"},
        {0x52, 125, "kHz"},
        {0x58, 250, "kHz"},
        {0x59, 625, "kHz"},
        {0x5A, 1250, "kHz"},
        {0x5C, 2500, "kHz"},
        {0x55, 6250, "kHz"},
        {0x5E, 12.5, "MHz"},
        {0x20, 25, "MHz"},
        {0x00, 50, "MHz"},
    }};
    for (const Row &r : rows)
        if (r.code == timeCode)
            return SampleRate{r.rate, QString::fromLatin1(r.unit)};
    return std::nullopt;
}

QString muunna(double value, double range)
{
    int decimals;
    // Values other than voltages get about three significant digits: 123.4 has no decimals, 12.34
    // one, 1.234 two and 0.123 three. The absolute value is used so that negative decibels are
    // handled alike.
    if (range > 99) {
        const double a = std::fabs(value);
        decimals = a >= 100 ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : 3;
    } else {
        // One count is 1/32 division, so the decimals follow the resolution: 5 V/div is 0.156 per
        // count and gets one, 1 V/div is 0.031 and gets two, 0.2 V/div is 0.006 and gets three.
        const double r = range / 32;
        decimals = r > 0.1 ? 1 : r > 0.01 ? 2 : 3;
    }
    return rt::fixed(value, decimals, 2).left(20);
}

QString spanTextFor(int32_t timeValue)
{
    struct Row
    {
        int32_t timeValue;
        const char *text;
    };
    static constexpr std::array<Row, 15> rows{{
        {10000000, "600Hz"},
        {5000000, "1.2kHz"},
        {2000000, "3kHz"},
        {1000000, "6kHz"},
        {500000, "12kHz"},
        {200000, "30kHz"},
        {100000, "60kHz"},
        {50000, "120kHz"},
        {20000, "0.3MHz"},
        {10000, "0.6MHz"},
        {5000, "1.2MHz"},
        {2000, "3MHz"},
        {1000, "6MHz"},
        {500, "12.5MHz"},
        {250, "25MHz"},
    }};
    // Only an exact match counts; a value between two rows gives the empty text, not the nearest
    // span.
    for (const Row &r : rows)
        if (r.timeValue == timeValue)
            return QString::fromLatin1(r.text);
    return {};
}

// ---- Pulse timing ----

ChannelSamples channelSamples(const std::vector<int32_t> &buffer, int offset)
{
    ChannelSamples s{};
    for (int i = 0; i < 4096; ++i) {
        const size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i);
        // The offset test comes first because a negative offset wraps to a huge size_t. A buffer
        // of 5000 entries read at offset 4096 gives 904 real samples and 3192 zeros. The clamp
        // keeps each value usable as a histogram index.
        s[i] = offset >= 0 && at < buffer.size() ? std::clamp(buffer[at], 0, 255) : 0;
    }
    return s;
}

int64_t PulseTiming::levelWeight(int c, int32_t spread)
{
    // With a spread of 200, c = 1 gives 2 + 100 = 102 and c = 101 gives 202 + 100 = 302. The
    // spread is a divisor and must not be 0.
    return static_cast<int64_t>(rt::roundHalfEven(400.0 * c / spread)) + 100;
}

void PulseTiming::high_low(const ChannelSamples &s, int32_t max, int32_t min, int32_t &high, int32_t &low)
{
    // The extremes are set first, so a flat trace returns with usable levels and never reaches the
    // division by the spread.
    high = max;
    low = min;
    if (max <= min)
        return;
    std::array<int32_t, 256> n{};
    for (int32_t v : s)
        ++n[v];
    // The smoothing below reads up to four levels on either side, which would leave the 256
    // entries near 0 and 255 without this range check.
    auto count = [&n](int v) { return v >= 0 && v <= 255 ? n[v] : 0; };
    auto smooth = [&count](int v) {
        // A triangular 1-2-3-4-5-4-3-2-1 filter: ten samples on one isolated level give 50 there
        // and 40 on each direct neighbour, so a plateau spread over a few counts by noise still
        // forms one peak.
        return 5 * count(v) + 4 * (count(v - 1) + count(v + 1)) + 3 * (count(v - 2) + count(v + 2)) +
               2 * (count(v - 3) + count(v + 3)) + (count(v - 4) + count(v + 4));
    };
    const int32_t mid = (max + min) / 2;
    auto weight = [spread = max - min](int c) { return levelWeight(c, spread); };

    // Each half: the level with the largest weighted count, when it stands
    // out from the average of its half. Ties go to the outer level.
    auto search = [&](int from, int to, int step) -> std::optional<int32_t> {
        int64_t best = 0, sum = 0;
        int levels = 0;
        int32_t candidate = from;
        // The end test sits at the bottom so that the level `to` is included in either direction.
        // `step` must lead from `from` to `to`, or the loop would run past it.
        for (int L = from;; L += step) {
            const int c = std::abs(L - mid) + 1;
            const int64_t value = weight(c) * smooth(L);
            sum += value;
            ++levels;
            if (value >= best) {
                best = value;
                candidate = L;
            }
            if (L == to)
                break;
        }
        // The peak must exceed twice the average: with a sum of 50000 over 100 levels it has to be
        // above 1000. A half of one level can never pass, since its best equals its average.
        if (static_cast<double>(best) > 2.0 * (static_cast<double>(sum) / levels))
            return candidate;
        return std::nullopt;
    };
    // A half without a clear plateau falls back to the extreme. Otherwise rare overshoot samples
    // can leave high below max, or low above min.
    high = search(mid, max, 1).value_or(max);
    low = search(mid, min, -1).value_or(min);
}

int32_t PulseTiming::longestRun() const
{
    // The result 2 stands for "no run of 3 or more": width gives up on it, while edge still
    // averages the entry for length 2.
    for (int m = 4095; m >= 3; --m)
        if (m_runs[m] > 0)
            return m;
    return 2;
}

int32_t PulseTiming::edge(const ChannelSamples &s, int32_t lowLevel, int32_t highLevel, int32_t timeValue,
                          bool rising)
{
    // The search from the front finds where the first edge enters the band, the one from the back
    // where the last edge leaves it. Their limits keep every later read, up to s[end + 2], inside
    // the 4096 samples.
    int start = -1;
    for (int i = 11; i <= 4089; ++i) {
        const bool found = rising ? s[i] <= lowLevel && lowLevel < s[i + 1] : s[i] >= highLevel && highLevel > s[i + 1];
        if (found) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return -1;
    int end = -1;
    for (int j = 4089; j >= 6; --j) {
        const bool found = rising ? s[j] < highLevel && highLevel <= s[j + 1] : s[j] > lowLevel && lowLevel >= s[j + 1];
        if (found) {
            end = j;
            break;
        }
    }
    if (end < 0 || start > end)
        return -1;

    m_runs.fill(0);
    int k = 1;
    int32_t rise = 0;
    // Going one pair past `end` closes the last run: s[end + 1] has already reached the far level,
    // so that pair cannot be inside the band.
    for (int j = start - 1; j <= end + 1; ++j) {
        const int32_t a = s[j], b = s[j + 1];
        const bool inside = rising ? lowLevel <= a && a < highLevel && lowLevel < b && b <= highLevel
                                   : highLevel >= a && a > lowLevel && highLevel > b && b >= lowLevel;
        if (inside) {
            // k starts at 1 and grows per pair, so it equals the number of samples in the band.
            // The cap keeps it a valid index into the 4097 entries.
            k = std::min(k + 1, 4096);
            rise += b - a;
        } else {
            // Only a run with a net change in the wanted direction is counted, so wobble inside
            // the band or an edge of the other kind is dropped.
            if (rising ? rise > 0 : rise < 0)
                ++m_runs[k];
            rise = 0;
            k = 1;
        }
    }
    const int m = longestRun();
    int64_t weighted = 0, runs = 0;
    // Averages just the runs in the upper quarter, so short fragments don't pull the result down.
    // With a longest run of 20, lengths 15 to 20 count; one of 20 and two of 16 give 52 / 3 = 17,
    // cut to an integer.
    for (int j = m - m / 4; j <= m; ++j) {
        weighted += static_cast<int64_t>(j) * m_runs[j];
        runs += m_runs[j];
    }
    // No run means the edges passed the band between two samples. That differs from -1, and
    // measureChannel still shows it as a valid time.
    if (runs == 0)
        return timeValue == 250 && highLevel - lowLevel > 10 ? 1 : 0;
    return static_cast<int32_t>(weighted / runs);
}

int32_t PulseTiming::risetime(const ChannelSamples &s, int32_t lowLevel, int32_t highLevel, int32_t timeValue)
{
    return edge(s, lowLevel, highLevel, timeValue, true);
}

int32_t PulseTiming::falltime(const ChannelSamples &s, int32_t lowLevel, int32_t highLevel, int32_t timeValue)
{
    return edge(s, lowLevel, highLevel, timeValue, false);
}

PulseTiming::Widths PulseTiming::width(const ChannelSamples &s, int32_t level, bool above)
{
    Widths w;
    // Both ends are upward crossings of the level, so the span between them covers whole periods.
    auto crossing = [&s, level](int i) { return s[i] < level && level <= s[i + 1]; };
    int first = -1;
    for (int i = 11; i <= 3999; ++i)
        if (crossing(i)) {
            first = i;
            break;
        }
    if (first < 0)
        return w;
    int last = -1;
    for (int j = 4089; j >= 101; --j)
        if (crossing(j)) {
            last = j;
            break;
        }
    // A single crossing gives first == last and is rejected here too; the result then stays all
    // zeros.
    if (last < 0 || first > last || last - first < 10)
        return w;
    w.span = last - first;

    m_runs.fill(0);
    int k = 1;
    for (int j = first; j <= last + 1; ++j) {
        const int32_t a = s[j], b = s[j + 1];
        const bool counted = above ? a >= level && b > level : a <= level && b < level;
        if (counted) {
            k = std::min(k + 1, 4096);
        } else {
            // Pairs on the other side land in entry 1, which longestRun ignores. The pair at
            // `last` is itself an upward crossing and counts for neither side, so it closes the
            // final run.
            ++m_runs[k];
            k = 1;
        }
    }
    const int m = longestRun();
    // From here crossings exist, so the count is -1 rather than 0; measureChannel needs the
    // difference to decide whether the spectrum may supply the frequency.
    w.count = -1;
    if (m == 2)
        return w;
    int64_t sum = 0, count = 0;
    // Runs below the upper quarter are missing from the sum as well: with lengths 100 and 60 only
    // the 100 is added. The caller compares the sums with the span to notice this.
    for (int j = m - m / 4; j <= m; ++j) {
        sum += static_cast<int64_t>(j) * m_runs[j];
        count += m_runs[j];
    }
    w.sum = static_cast<int32_t>(sum);
    w.count = static_cast<int32_t>(count);
    return w;
}

PulseTiming::Widths PulseTiming::p_width(const ChannelSamples &s, int32_t level)
{
    return width(s, level, true);
}

PulseTiming::Widths PulseTiming::n_width(const ChannelSamples &s, int32_t level)
{
    return width(s, level, false);
}

// ---- Waveform parameters of one channel ----

namespace {

const QString kUnknown = QStringLiteral("???");

// Time of n sample steps in the rate's unit: milliseconds below MHz,
// microseconds from there.
struct TimeText
{
    double value;
    QString unit;
};
TimeText timeOf(double steps, const SampleRate &rate)
{
    // 25 steps at 12500 Hz are 2 ms, 250 steps at 125 kHz are 2 ms, and 50 steps at 25 MHz are 2
    // us.
    if (rate.unit == QLatin1String("Hz"))
        return {steps * 1000 / rate.rate, QStringLiteral(" ms")};
    if (rate.unit == QLatin1String("kHz"))
        return {steps / rate.rate, QStringLiteral(" ms")};
    return {steps / rate.rate, QStringLiteral(" us")};
}

QString dbText(double rms, const ChannelScale &scale, bool dbm, const QString &mark)
{
    const QString unit = dbm ? QStringLiteral(" dBm") : QStringLiteral(" dBV");
    // Written as a negation so that NaN is caught along with zero, before the logarithm.
    if (!(rms > 0))
        return QStringLiteral("...") + unit + mark;
    const double v = scale.unit == QLatin1String("mV") ? rms * 0.001 : rms;
    // The rms is in volts here: 1 V reads 0 dBV and about 2.22 dBm.
    const double db = dbm ? 20 * std::log10(1.2910055642339819 * v) : 20 * std::log10(v);
    return muunna(db, 100) + unit + mark;
}

} // namespace

std::array<QString, kParamRows> measureChannel(const ChannelMeasureInput &in, const std::array<bool, kParamRows> &ticked,
                                               PulseTiming &timing)
{
    std::array<QString, kParamRows> out;
    const ChannelSamples &s = in.samples;
    const auto scale = channelScale(in.attCode);
    const auto rate = sampleRateFor(in.timeCode, in.gsMode);

    int64_t total = 0;
    for (int32_t v : s)
        total += v;
    const int32_t mean = static_cast<int32_t>(total / 4096);
    // The extremes leave out the first two and last two samples, while the mean above covers all
    // 4096.
    int32_t max = s[2], min = s[2];
    for (int i = 3; i <= 4093; ++i) {
        max = std::max(max, s[i]);
        min = std::min(min, s[i]);
    }
    int32_t high = max, low = min;
    if (max > min)
        PulseTiming::high_low(s, max, min, high, low);

    const QString clipped = QStringLiteral(" ??");
    // Each mark covers the values its row depends on: a sample at 0 or 255 may be cut off, which
    // falsifies a mean or a difference from either end but a top value only from its own side.
    const QString bothMark = (min == 0 || max == 255) ? clipped : QString();
    const QString topMark = (max == 255 || max == 0) ? clipped : QString();
    const QString bottomMark = (min == 0 || min == 255) ? clipped : QString();

    // Voltage rows 1..7.
    auto voltage = [&](int row, int32_t counts, const QString &mark) {
        if (!ticked[row])
            return;
        if (!scale) {
            out[row] = kUnknown;
            return;
        }
        // 0.03125 is 1/32 division per count: 64 counts at 0.5 V/div are 1 V.
        out[row] = muunna(counts * scale->voltsDiv * 0.03125, scale->voltsDiv) + QLatin1Char(' ') + scale->unit + mark;
    };
    voltage(1, mean - in.zeroRef, bothMark);
    voltage(2, max - in.zeroRef, topMark);
    voltage(3, min - in.zeroRef, bottomMark);
    voltage(4, max - min, bothMark);
    voltage(5, high - in.zeroRef, topMark);
    voltage(6, low - in.zeroRef, bottomMark);
    voltage(7, high - low, bothMark);

    // RMS rows 8..13.
    auto rms = [&](int32_t reference) {
        double squares = 0;
        for (int32_t v : s) {
            const double d = v - reference;
            squares += d * d;
        }
        return std::sqrt(squares / 4096) * scale->voltsDiv * 0.03125;
    };
    auto rmsRows = [&](int first, int32_t reference) {
        // Skips the pass over all samples when none of the three rows is wanted. The scale check
        // must follow before rms(), which dereferences the scale.
        if (!ticked[first] && !ticked[first + 1] && !ticked[first + 2])
            return;
        if (!scale) {
            for (int row = first; row < first + 3; ++row)
                if (ticked[row])
                    out[row] = kUnknown;
            return;
        }
        const double value = rms(reference);
        if (ticked[first])
            out[first] = muunna(value, scale->voltsDiv) + QLatin1Char(' ') + scale->unit + bothMark;
        if (ticked[first + 1])
            out[first + 1] = dbText(value, *scale, false, bothMark);
        if (ticked[first + 2])
            out[first + 2] = dbText(value, *scale, true, bothMark);
    };
    // Around the mean, a constant offset drops out; around the zero reference it counts. A flat
    // trace 32 counts above zero gives 0 in row 8 but one division in row 11.
    rmsRows(8, mean);
    rmsRows(11, in.zeroRef);

    // Widths. Span and both sums start at 0 on every call, so a width never
    // depends on an earlier measurement.
    const int32_t level = high - low > 5 ? (high + low) / 2 : (max + min) / 2;
    const PulseTiming::Widths pos = timing.p_width(s, level);
    const PulseTiming::Widths neg = timing.n_width(s, level);
    // Both calls used the same level and so found the same crossings; either span would do.
    const int32_t span = neg.span;
    // -1 marks an unusable width from here on, and the tests for > 0 below keep scaling from
    // altering it.
    double posWidth = pos.count > 0 ? static_cast<double>(pos.sum) / pos.count : -1;
    double negWidth = neg.count > 0 ? static_cast<double>(neg.sum) / neg.count : -1;
    const double sums = static_cast<double>(pos.sum) + neg.sum;
    // Both sides together should fill the span. Under 90 % too many runs were left out, so neither
    // average can be trusted.
    if (span > 0 && sums / span < 0.9)
        posWidth = negWidth = -1;
    // Rescaled so that the two widths fill the measured periods; with one
    // side not counted its sum is 0, and the other width would stretch to
    // the whole period.
    if (pos.count > 0 && neg.count > 0 && sums > 0) {
        // Two periods over a span of 300 with widths 95 and 50 have sums of 290; rescaling gives
        // 98.3 and 51.7, which add up to the period of 150.
        if (posWidth > 0)
            posWidth = posWidth * span / sums;
        if (negWidth > 0)
            negWidth = negWidth * span / sums;
    }
    if (high - low < 5 && max - min < 5)
        posWidth = negWidth = -1;
    const bool demoGs = in.demoMode && in.gsMode;
    if (demoGs) {
        if (posWidth > 0)
            posWidth *= 20;
        if (negWidth > 0)
            negWidth *= 20;
    }
    const bool bothWidths = posWidth >= 0 && negWidth >= 0;

    auto timeRow = [&](int row, double steps, bool valid, const QString &mark) {
        if (!ticked[row])
            return;
        if (!valid || !rate) {
            out[row] = kUnknown;
            return;
        }
        const TimeText t = timeOf(steps, *rate);
        out[row] = muunna(t.value, 100) + t.unit + mark;
    };

    if (ticked[15])
        out[15] = bothWidths && posWidth + negWidth > 0
                      ? muunna(posWidth * 100 / (posWidth + negWidth), 100) + QStringLiteral(" %") + bothMark
                      : kUnknown;
    timeRow(16, posWidth, posWidth >= 0, bothMark);
    timeRow(17, negWidth, negWidth >= 0, bothMark);

    // Rise and fall time between 10 % and 90 % of the High-to-Low span.
    const int32_t d = (high - low) / 10;
    // The tenth is an integer division: levels 50 and 150 are timed between 60 and 140, while a
    // swing under 10 counts uses the full band.
    for (int row : {18, 19}) {
        if (!ticked[row])
            continue;
        int32_t n = row == 18 ? timing.risetime(s, low + d, high - d, in.timeValue)
                              : timing.falltime(s, low + d, high - d, in.timeValue);
        const bool valid = n >= 0 && high - low >= 5;
        if (valid && demoGs)
            n *= 20;
        timeRow(row, n, valid, bothMark);
    }
    timeRow(20, posWidth + negWidth, bothWidths, QString());

    if (ticked[21]) {
        std::optional<double> frequency;
        if (rate) {
            const double period = posWidth + negWidth;
            // Bins convert as bin * rate / 4096, so bin 1024 at 50 MHz is 12.5 MHz.
            const bool fromSpectrum = !in.gsMode && (pos.count == -1 || neg.count == -1) && in.timeValue == 250;
            if (fromSpectrum) {
                // At most two samples in a row on a side: the strongest
                // spectrum line tells the frequency.
                if (const auto bin = in.fftFreq ? in.fftFreq() : std::nullopt; bin && std::isfinite(*bin))
                    frequency = *bin * rate->rate / 4096;
            } else if (bothWidths && period > 0) {
                // The period is in sample steps, so the result comes out in the rate's own unit:
                // 150 steps at 250 kHz are 1.67 kHz.
                frequency = rate->rate / period;
            }
        }
        out[21] = frequency ? muunna(*frequency, 100) + QLatin1Char(' ') + rate->unit : kUnknown;
    }
    return out;
}

// ---- RMS readout ----

std::optional<RmsResult> computeRms(const RmsInput &in)
{
    if (!in.samples)
        return std::nullopt;
    const ChannelSamples ch1 = channelSamples(*in.samples, 4096);
    const ChannelSamples ch2 = channelSamples(*in.samples, 0);
    RmsResult r;
    r.math = in.mathSum || in.mathDiff;

    std::array<int32_t, 4096> trace{};
    std::optional<ChannelScale> scale;
    bool clipped = false;
    auto clips = [](const ChannelSamples &s) {
        // Looks at samples 10 to 4009 only, so values near either end of the record don't blank
        // the readout.
        return std::any_of(s.begin() + 10, s.begin() + 4010, [](int32_t v) { return v == 0 || v == 255; });
    };
    if (r.math) {
        const int i1 = voltsDivIndexByCode(in.attCh1);
        const int i2 = voltsDivIndexByCode(in.attCh2);
        if (i1 < 0 || i2 < 0)
            return std::nullopt;
        r.mathMvDivCh1 = kVoltsDivRows[i1].mvPerDiv;
        r.mathMvDivCh2 = kVoltsDivRows[i2].mvPerDiv;
        const double lo = std::min(r.mathMvDivCh1, r.mathMvDivCh2);
        const double hi = std::max(r.mathMvDivCh1, r.mathMvDivCh2);
        r.mathRatio = lo / hi;
        // The finer channel is scaled into the coarser one's counts.
        const bool ch1Coarser = r.mathMvDivCh1 > r.mathMvDivCh2;
        const double ratio = r.mathRatio;
        // With CH1 at 1000 mV and CH2 at 500 mV per division the ratio is 0.5, and 40 counts of
        // CH2 become 20. Equal scales give ratio 1 and take the CH2 branch.
        auto scaled = [ratio](int32_t v) { return static_cast<int32_t>(rt::roundHalfEven(ratio * v)); };
        for (int i = 0; i < 4096; ++i) {
            if (in.mathSum)
                trace[i] = ch1Coarser ? ch1[i] + scaled(ch2[i]) : ch2[i] + scaled(ch1[i]);
            else
                trace[i] = ch1Coarser ? ch1[i] - scaled(ch2[i]) : scaled(ch1[i]) - ch2[i];
        }
        scale = channelScale(ch1Coarser ? in.attCh1 : in.attCh2);
        // Tested on the inputs, because a sum may exceed 255 and a difference may be 0 without any
        // clipping.
        clipped = clips(ch1) || clips(ch2);
    } else {
        const ChannelSamples &ch = in.ch1On ? ch1 : ch2;
        std::copy(ch.begin(), ch.end(), trace.begin());
        scale = channelScale(in.ch1On ? in.attCh1 : in.attCh2);
        clipped = clips(ch);
    }
    if (!scale)
        return std::nullopt;

    int64_t total = 0;
    for (int32_t v : trace)
        total += v;
    const int32_t mean = static_cast<int32_t>(total / 4096); // toward zero
    double squares = 0;
    for (int32_t v : trace) {
        const double d = v - mean;
        squares += d * d;
    }
    r.rmsCounts = std::sqrt(squares / 4096);
    // This is in the scale's unit, so it holds millivolts for a "mV" scale; the factor k below
    // includes the 0.001 for that case.
    r.rmsVolts = r.rmsCounts * scale->voltsDiv * 0.03125;
    r.dcVolts = scale->voltsDiv * mean * 0.03125;
    r.dcMeanCounts = mean;

    const double k = scale->unit == QLatin1String("mV") ? 0.0012910055642339818 : 1.2910055642339819;
    QString dbm = r.rmsVolts > 0 ? rt::fixed(20 * std::log10(r.rmsVolts * k), 1, 2) : QStringLiteral("...");
    QString volts = rt::fixed(r.rmsVolts, 2);
    dbm = dbm.left(10);
    volts = volts.left(10);
    // Only the texts are replaced; the numeric fields keep their computed values.
    if (clipped)
        dbm = volts = QStringLiteral("...");
    r.rmsReadout = ((QStringLiteral("Vrms: ") + volts).left(16) + scale->unit).left(26);
    r.dbmReadout = (dbm + QStringLiteral("dBm")).left(13);
    return r;
}
