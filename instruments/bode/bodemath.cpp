/*
 * Holds the calculations behind a Bode sweep and its replot as functions without mutable state. A
 * frequency plan in integer ticks gives the points; each tick value becomes a frequency, an x
 * offset and a generator setting, while readings become y pixels and memo text through the CH1
 * range table. Lookups depend on row order in the constant tables, and pixel results pass through
 * one clamp before they become integers.
 */
#include "bodemath.h"

#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <algorithm>
#include <cmath>

namespace bode {

int64_t stepTicksOf(double freqStep)
{
    // A step that is not finite falls back to the full step of 1.
    if (!std::isfinite(freqStep))
        return kTicks;
    const double t = rt::roundHalfEven(freqStep * kTicks);
    // The inner clamp bounds the double before the cast, which would be undefined for a value too
    // large for the integer; the outer one caps the step at 1.
    return std::clamp<int64_t>(static_cast<int64_t>(std::clamp(t, 1.0, 1e9)), 1, kTicks);
}

int64_t firstF(const PlanSettings &s)
{
    return (s.startDC && !s.logScale) ? 0 : kTicks;
}

int64_t nextF(int64_t fTicks, const PlanSettings &s)
{
    if (fTicks <= 0)
        return kTicks;
    if (!s.logSteps)
        return fTicks + s.stepTicks;
    // The decade unit 10^trunc(log10 f), f being at least 1.
    int64_t unit = 1;
    // At f = 25 the unit is 10, so a step of 0.5 adds 5 and the next value is 30.
    while (unit * 10 * kTicks <= fTicks)
        unit *= 10;
    return fTicks + unit * s.stepTicks;
}

int xOffset(double f, int width, int32_t span, bool logScale)
{
    double x = 0;
    if (logScale) {
        // A span of 1 would divide by log10(1) = 0, so x stays 0. With span 1000 and width 500, f
        // = 100 lands at 333.
        if (f > 0 && span > 1)
            x = std::log10(f) * width / std::log10(static_cast<double>(span));
    } else if (span > 0) {
        x = f * width / span;
    }
    return clampPixel(x, 0);
}

std::vector<int64_t> pointPlan(const PlanSettings &s, size_t limit)
{
    std::vector<int64_t> plan;
    int64_t f = firstF(s);
    for (;;) {
        plan.push_back(f);
        // The test follows the push, so the plan has at least one point and includes the one that
        // reaches the edge. The limit ends plans whose x never gets there, as with a span of 0.
        if (xOffsetTicks(f, s) >= s.width || plan.size() >= limit)
            break;
        f = nextF(f, s);
    }
    return plan;
}

int64_t frequencyUnits(int64_t fTicks, int32_t range, int32_t span)
{
    // Whole-number division: 100000 / 1000 gives 100 tenths, a 10 Hz start, so f = 2.5 becomes
    // 2,500,000 units, or 25 Hz.
    const int64_t startTenths = span > 0 ? range / span : 0;
    return fTicks * startTenths;
}

double frequencyHz(int64_t fTicks, int32_t range, int32_t span)
{
    return static_cast<double>(frequencyUnits(fTicks, range, span)) / (kTicks * 10);
}

QString frequencyText(double hz)
{
    const int decimals = hz < 10 ? 2 : hz < 100 ? 1 : 0;
    return rt::fixed(hz, decimals, 3).left(10);
}

double generatorFrequency(int64_t fTicks, int32_t range, int32_t span)
{
    const int64_t units = frequencyUnits(fTicks, range, span);
    // The 10 kHz threshold is compared in exact integer units. From there on the result is in kHz,
    // so 12000 Hz returns 12 and the receiver must switch its unit at the same point.
    if (units >= 10000 * kTicks * 10)
        return static_cast<double>(units) / (kTicks * 10 * 1000);
    return static_cast<double>(units) / (kTicks * 10);
}

namespace {

// Highest decade first, because decadeSwitch takes the first match: 25000 Hz with decade 0 goes
// straight to the 100k row. Its index test only allows moves upward.
constexpr DecadeRow kDecades[] = {
    {6, 100000, "1M", "5us"},  {5, 10000, "100k", "50us"}, {4, 1000, "10k", "0.5ms"},
    {3, 100, "1k", "5ms"},     {2, 10, "100", "100ms"},    {1, 1, "10", "100ms"},
};

struct Refinement {
    double fromHz;
    const char *from;
    const char *to;
};
// Rows of a chain must stay in rising order, since one pass feeds each result to the next row: at
// 60 Hz, 100ms becomes 50ms and then 20ms.
constexpr Refinement kRefinements[] = {
    {20, "100ms", "50ms"}, {50, "50ms", "20ms"},    {200, "5ms", "2ms"},
    {500, "2ms", "1ms"},   {2000, "0.5ms", "0.2ms"}, {5000, "0.2ms", "0.1ms"},
    {20000, "50us", "20us"}, {50000, "20us", "10us"}, {200000, "5us", "2us"},
    {500000, "2us", "1us"},
};

// Ordered from most to least sensitive. The rows of kTopDbv run parallel to these, and rangeRow
// falls back to index 6, so moving a row affects both.
constexpr RangeRow kRanges[] = {
    {"5mV", 6, 10, true, -40, "", "15mV"},
    {"15mV", 22, 40, true, -27.9588, "5mV", "50mV"},
    {"50mV", 14, 100, true, -20, "15mV", "0.15V"},
    {"0.15V", 30, 0.4, false, -7.9588, "50mV", "0.5V"},
    {"0.5V", 13, 1, false, 0, "0.15V", "1.5V"},
    {"1.5V", 29, 4, false, 12.0412, "0.5V", "5V"},
    {"5V", 11, 10, false, 20, "1.5V", "15V"},
    {"15V", 27, 40, false, 32.0412, "5V", ""},
};
// The scale text's top levels, whole dBV.
constexpr int kTopDbv[] = {-40, -28, -20, -8, 0, 12, 20, 32};

} // namespace

std::optional<DecadeRow> decadeSwitch(double hz, int decade)
{
    for (const DecadeRow &row : kDecades)
        if (hz >= row.fromHz && decade < row.index)
            return row;
    return std::nullopt;
}

QStringList timeRefinements(double hz, const QString &timeDiv)
{
    QStringList switched;
    QString now = timeDiv;
    for (const Refinement &r : kRefinements) {
        if (hz >= r.fromHz && now == QLatin1String(r.from)) {
            now = QLatin1String(r.to);
            switched << now;
        }
    }
    return switched;
}

const RangeRow &rangeRow(int att)
{
    for (const RangeRow &r : kRanges)
        if (r.att == att)
            return r;
    return kRanges[6];
}

const RangeRow *rangeByCaption(const QString &caption)
{
    for (const RangeRow &r : kRanges)
        if (caption == QLatin1String(r.caption))
            return &r;
    return nullptr;
}

int topDbv(const RangeRow &r)
{
    // The row is found by its address, so r must refer to an entry of kRanges itself, not to a
    // copy.
    const auto row = &r - kRanges;
    return row >= 0 && row < 8 ? kTopDbv[row] : 20;
}

QString unitText(const RangeRow &r)
{
    return r.milli ? QStringLiteral(" mVrms") : QStringLiteral(" Vrms");
}

int clampPixel(double y, int h)
{
    // NaN is caught first because clamping would let it through to the integer cast.
    if (std::isnan(y))
        return h;
    return static_cast<int>(rt::roundHalfEven(std::clamp(y, -30000.0, 30000.0)));
}

int levelY(double v, double fs, int dbPerDiv, int height)
{
    // The negated comparisons also send NaN to the bottom.
    if (!(v > 0) || !(fs > 0))
        return height;
    double level = 0;
    switch (dbPerDiv) {
    // The height covers 100 dB here, 50 dB at 5 dB per division and 10 dB at 1. A tenth of full
    // scale is -20 dB, so with height 270 the level is 216 and y is 54.
    case 10: level = (20 * std::log10(v / fs) + 100) * height * 0.01; break;
    case 5: level = (40 * std::log10(v / fs) + 100) * height * 0.01; break;
    case 1: level = (200 * std::log10(v / fs) + 100) * height * 0.01; break;
    default: level = v * height / fs; break;
    }
    // Round the level first as the plot always has; the clamp keeps a huge
    // value from overflowing the pixel type.
    if (!std::isfinite(level))
        return level > 0 ? -30000 : 30000;
    return clampPixel(height - rt::roundHalfEven(std::clamp(level, -1e9, 1e9)), height);
}

int phaseY(double degrees, int height)
{
    // Zero degrees lies in the middle and +180 at the top; NaN also gives the middle.
    return clampPixel(static_cast<double>(height) / 2 - degrees * height / 360, height / 2);
}

double convertReading(double rms, bool sweepMilli, bool rangeMilli)
{
    // A 0.4 V reading in a millivolt sweep becomes 400; the opposite case divides by 1000.
    if (sweepMilli && !rangeMilli)
        return rms * 1000;
    if (!sweepMilli && rangeMilli)
        return rms * 0.001;
    return rms;
}

QString voltText(double rms, bool sweepMilli, bool rangeMilli)
{
    const double v = convertReading(rms, sweepMilli, rangeMilli);
    return rt::fixed(v, v > 0.001 ? 3 : 4, 3).left(10);
}

std::optional<double> dbv(double rms, const RangeRow &r)
{
    if (!(rms > 0))
        return std::nullopt;
    // Both rms and fs are in the range's own unit, so the ratio has none: 1 mV against 10 mV is
    // -20, plus -40 gives -60 dBV.
    return 20 * std::log10(rms / r.fs) + r.dbfs;
}

QString dbvText(double rms, const RangeRow &r)
{
    const auto d = dbv(rms, r);
    return d ? rt::fixed(*d, 3) : QStringLiteral("-80");
}

QString phaseText(double degrees)
{
    return rt::fixed(degrees, 1);
}

QString memoLine(const QString &fText, const QString &vText, const QString &dbText,
                 const std::optional<QString> &phase)
{
    QString line = (fText.isEmpty() ? QStringLiteral("  0") : fText) + u'\t' + vText + u'\t' + dbText;
    if (phase)
        line += u'\t' + *phase;
    return line;
}

QString headerLine(const QString &unit)
{
    return QStringLiteral("  Hz\t") + unit + QStringLiteral("\tdBV\tdeg");
}

double valueOfDbv(double d, bool milli)
{
    // Undoes the 20 log10 of dbv: -40 dBV gives 0.01 V, or 10 in millivolts.
    const double v = std::pow(10.0, d * 0.05);
    return milli ? v * 1000 : v;
}

QString scaleText(const RangeRow &r, int dbPerDiv)
{
    const QString unit = r.milli ? QStringLiteral("mVrms") : QStringLiteral("Vrms");
    // One division is a tenth of full scale, matching the ten divisions assumed by the marker
    // readouts.
    if (dbPerDiv == 0)
        return rt::fixed(r.fs * 0.1, 2, 2) + unit + QStringLiteral("/div      Top: ") + rt::fixed(r.fs, 2)
               + unit + QStringLiteral("        ");
    const QString head = dbPerDiv == 1   ? QStringLiteral("1dB/div      Top: ")
                         : dbPerDiv == 5 ? QStringLiteral("5dB/div      Top: ")
                                         : QStringLiteral("10dB/div     Top: ");
    return head + rt::fixed(topDbv(r), 0, 3) + QStringLiteral("dBV      ");
}

} // namespace bode
