/*
 * Turns marker positions in pixels into readout text, colour and write flags, using the range,
 * time base and math mode in the state it is given. Nothing is drawn or kept: the caller gets the
 * result and acts on it. Voltage and level readouts share one range table for their scales. The
 * frequency readout relies on an entry number that fftMarkerPosition works out from the marker's
 * x.
 */
#include "markers.h"

#include "channels.h"
#include "globals.h"
#include "scopestate.h"
#include "spectrum.h"

#include "runtime/numbers.h"
#include "runtime/textformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// topDbv is 20*log10 of two divisions in volts: 5 V/div gives 10 V, so 20 dBV, and 5 mV/div gives
// -40.
struct RangeRow
{
    uint8_t code;
    double scale;
    const char *unit;
    double topDbv;
};

constexpr RangeRow kRanges[] = {
    {6, 5, "mV", -40},         {22, 15, "mV", -30.45757},   {14, 50, "mV", -20},    {30, 0.15, "V", -10.45757},
    {13, 0.5, "V", 0},         {29, 1.5, "V", 9.542425},    {11, 5, "V", 20},       {27, 15, "V", 29.542426},
};

bool sumOrDiffShown(const ScopeState &s)
{
    return !s.Math.MathPlain && (s.Math.MathSum || s.Math.MathDiff);
}

} // namespace

RangeScale rangeScale(uint8_t attenuatorCode)
{
    for (const RangeRow &r : kRanges)
        if (r.code == attenuatorCode)
            return {r.scale, r.unit, r.topDbv};
    return {5, "V", 20};
}

uint8_t coarserAttenuator(uint8_t attCh1, uint8_t attCh2)
{
    const int i1 = voltsDivIndexByCode(attCh1);
    const int i2 = voltsDivIndexByCode(attCh2);
    // A code the table lacks counts as 5 V, the same fallback as rangeScale.
    const double mv1 = i1 >= 0 ? kVoltsDivRows[i1].mvPerDiv : 5000.0;
    const double mv2 = i2 >= 0 ? kVoltsDivRows[i2].mvPerDiv : 5000.0;
    return mv1 > mv2 ? attCh1 : attCh2;
}

// One division is 50 pixels, hence the factor 0.02. With "10us" and markers 75 pixels apart, dt is
// 15 us and 1/dt is 0.0667 MHz, shown as 66.7 kHz.
std::array<MarkerReadout, 2> timeMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, int screenLeft,
                                               bool gsTimeBase)
{
    const QString &div = s.TimeDivText;
    QString unit = div.right(2);
    const double n = rt::val(div.left(std::max<qsizetype>(0, div.size() - 2)).toStdString());
    // A marker left of the screen counts as standing on its edge.
    const int x1 = std::max(s.TimeMarker1X, screenLeft);
    const int x2 = std::max(s.TimeMarker2X, screenLeft);
    const int apart = std::abs(x1 - x2);
    const double dt = n * apart * 0.02;
    QString dtText = rt::fixed(dt, 2, 2);
    double f = dt != 0 ? 1.0 / dt : 0.0;
    QString fUnit = unit == QLatin1String("ms") ? QStringLiteral("kHz") : QStringLiteral("MHz");
    if (unit == QLatin1String("ms") && f < 1) {
        f *= 1000;
        fUnit = QStringLiteral("Hz");
    } else if (unit == QLatin1String("us") && f < 1) {
        f *= 1000;
        fUnit = QStringLiteral("kHz");
    }
    QString fText = rt::fixed(f, 2, 3);
    // This comes after the frequency, whose unit is chosen by testing the time unit; changing to
    // ns earlier would upset that test.
    if (gsTimeBase) {
        if (dt > 0.1) {
            dtText = rt::fixed(dt, 3, 2);
        } else {
            dtText = rt::fixed(dt * 1000, 1, 3);
            unit = QStringLiteral("ns");
        }
    }
    // Below two pixels the reciprocal means little, and at zero there is none, so dots stand in
    // for it.
    if (apart < 2)
        fText = QStringLiteral(" ... ");
    const bool write = x1 > screenLeft || x2 > screenLeft;
    const uint32_t colour = g.ScopeColors[ColTimeMarker];
    return {MarkerReadout{slotText(QStringLiteral("dt: ") + dtText + unit), colour, write},
            MarkerReadout{slotText(QStringLiteral("1/dt: ") + fText + fUnit), colour, write}};
}

// A division is 32 pixels high: 48 pixels apart at 5 V/div reads 7.5 V. A sum or difference takes
// the coarser channel's scale.
MarkerReadout voltMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, int screenTop)
{
    const bool mathShown = sumOrDiffShown(s);
    uint8_t att = g.Ch1On ? g.AttCh1 : g.AttCh2;
    if (mathShown)
        att = coarserAttenuator(g.AttCh1, g.AttCh2);
    const RangeScale r = rangeScale(att);
    const int y1 = std::max(s.VoltMarker1Y, screenTop);
    const int y2 = std::max(s.VoltMarker2Y, screenTop);
    const double dv = std::abs(y1 - y2) * r.scale / 32;
    int32_t z = g.Ch1On ? g.ZeroCh1 : g.ZeroCh2;
    // CH1's file zero decides for both channels whether the file's zeros replace the live ones.
    if (g.FileZeroCh1 != 10000)
        z = g.Ch1On ? g.FileZeroCh1 : g.FileZeroCh2;
    // Screen y grows downwards, so a marker above the zero line reads positive: zero 128, screen
    // top 10 and y 74 at 5 V/div give 10 V.
    const double a = (static_cast<double>(z) + screenTop - y1) * r.scale / 32;
    const double b = (static_cast<double>(z) + screenTop - y2) * r.scale / 32;
    QString text = rt::fixed(dv, 2, 2) + QLatin1String(r.unit);
    if (s.Math.MathPlain)
        text += QStringLiteral("  (") + rt::fixed(a, 2, 2) + QStringLiteral(") (") + rt::fixed(b, 2, 2) +
                QStringLiteral(")");
    MarkerReadout out;
    out.text = slotText(QStringLiteral("dV: ") + text);
    const auto &c = g.ScopeColors;
    bool write = s.VoltMarker1Y > screenTop || s.VoltMarker2Y > screenTop;
    // The order matters: CH1 being on settles the colour first, and inversion goes before sum or
    // difference.
    if (g.Ch1On) {
        out.colour = mathShown ? c[ColMath1] : c[ColCh1];
    } else if (s.Math.MathPlain) {
        out.colour = c[ColCh2];
    } else if (s.Math.MathInvert) {
        out.colour = c[ColMath2];
    } else if (s.Math.MathSum || s.Math.MathDiff) {
        out.colour = c[ColMath1];
    } else {
        write = false; // XY
    }
    out.write = write;
    return out;
}

uint16_t fftMarkerPosition(int32_t traceStart, int32_t markerX, int screenLeft, uint16_t fftStep)
{
    // Each pixel moves fftStep/2 entries: 100 pixels at step 2 from trace start 1024 gives entry
    // 1124.
    const int64_t offset = (8 * static_cast<int64_t>(markerX) - 8 * static_cast<int64_t>(screenLeft)) * fftStep;
    return rt::wordWrap(traceStart + rt::pasDiv(offset, 16).value_or(0));
}

MarkerReadout freqMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, const SpectrumState &sp,
                                int screenLeft)
{
    MarkerReadout out;
    out.colour = g.ScopeColors[ColTimeMarker];
    if (s.FftMarkerX < screenLeft)
        return out; // empty: a stale frequency must not come back with the texts
    const bool khz = g.TimeValue > 30000;
    QString unit = khz ? QStringLiteral("kHz") : QStringLiteral("MHz");
    // Frequency at entry 4096. A TimeValue of 100000 gives 62.5 kHz, so entry 1024 reads 15.625
    // kHz.
    const double top = g.TimeValue > 0 ? (khz ? 6250000.0 : 6250.0) / g.TimeValue : 0.0;
    double e = s.FftMarkerPos >= 4097 ? 0.0 : s.FftMarkerPos;
    if (sp.FftLogScale && s.FftMarkerPos > 0) {
        // Undoes the logarithmic axis: position 2560 makes the factor after log10(2048) equal 1,
        // giving 2 * 2048 = 4096, the top frequency. Positions beyond it pass the range and read
        // 0.
        const double p = (2.0 * s.FftMarkerPos + 2215) * std::log10(2048.0) * 0.000136332651670075;
        e = 2 * rt::roundHalfEven(std::pow(10.0, p));
        if (!(e < 4097))
            e = 0;
    }
    double f = top * e / 4096;
    if (f < 1) {
        f *= 1000;
        unit = khz ? QStringLiteral("Hz") : QStringLiteral("kHz");
    }
    out.text = slotText(QStringLiteral("f: ") + rt::fixed(f, 2, 2) + unit);
    out.write = true;
    return out;
}

namespace {

double binWidth(int32_t fftTimeValue)
{
    static constexpr int32_t kValues[] = {10000000, 5000000, 2000000, 1000000, 500000, 200000, 100000, 50000,
                                          20000,    10000,   5000,    2000,    1000,    500,    250};
    // Width in Hz of one of 4096 bins, about 30.5 at 100000. An unlisted value gives 1, which adds
    // no bandwidth correction.
    for (int32_t v : kValues)
        if (v == fftTimeValue)
            return 1.25e10 / v / 4096;
    return 1.0;
}

} // namespace

// Each pixel is 0.3125 dB, 10 dB per 32 pixels. With both markers on the screen their distance is
// read; otherwise the absolute level is.
MarkerReadout levelMarkerReadout(const InstrumentGlobals &g, const ScopeState &s, const SpectrumState &sp,
                                 int screenTop, bool spectralDensity)
{
    const RangeScale r = rangeScale(g.Ch1On ? g.AttCh1 : g.AttCh2);
    // The raised copies give the distance only; above and below are read
    // from the stored positions.
    const int y1 = std::max(s.FftLevel1Y, screenTop);
    const int y2 = std::max(s.FftLevel2Y, screenTop);
    MarkerReadout out;
    out.colour = g.ScopeColors[g.Ch1On ? ColCh1 : ColCh2];
    if (s.FftLevel1Y < screenTop || s.FftLevel2Y < screenTop) {
        // The marker off the screen was raised to the top, so the distance is the other one's
        // depth: 64 pixels down at 5 V/div reads 20 - 20 = 0 dBV.
        double level = r.topDbv - 0.3125 * std::abs(y1 - y2);
        if (spectralDensity)
            level = level - 20 * std::log10(std::sqrt(binWidth(sp.FftTimeValue))) - sp.WindowNoiseDb;
        out.text = slotText(QStringLiteral("V: ") + rt::fixed(level, 2, 2) +
                            (spectralDensity ? QStringLiteral("dBV/sqrt(Hz)") : QStringLiteral("dBV")));
        out.write = s.FftLevel1Y >= screenTop || s.FftLevel2Y >= screenTop;
        // With both markers above the screen the slot keeps its old text.
        out.store = out.write;
        return out;
    }
    out.text = slotText(QStringLiteral("dV: ") + rt::fixed(0.3125 * std::abs(y1 - y2), 2, 2) + QStringLiteral("dB"));
    out.write = true;
    return out;
}

// Unlike voltMarkerReadout this always yields a colour: with CH1 off and no math case matching,
// CH2's is used.
uint32_t voltMarkerTextColour(const InstrumentGlobals &g, const ScopeState &s)
{
    const auto &c = g.ScopeColors;
    if (sumOrDiffShown(s))
        return c[ColMath1];
    if (!g.Ch1On && s.Math.invertShown())
        return c[ColMath2];
    return g.Ch1On ? c[ColCh1] : c[ColCh2];
}
