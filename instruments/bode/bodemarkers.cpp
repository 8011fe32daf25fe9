/*
 * Converts marker pixels back into volts, dBV, degrees or hertz, undoing the mappings in
 * bodemath.cpp that place the curve, and decides which marker a click takes. The functions keep no
 * state; a change to the pixel formulas there must be mirrored here.
 */
#include "bodemarkers.h"

#include "runtime/textformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bode {

namespace {

QString twoOrOne(double v)
{
    return rt::fixed(v, std::fabs(v) >= 10 ? 1 : 2, 2).left(10);
}

} // namespace

QString ampReadout(const MarkerArea &a, int marker1Y, int marker2Y, const RangeRow &range, int dbPerDiv,
                   bool phaseMarkers)
{
    const QString unit = range.milli ? QStringLiteral("mVrms     ") : QStringLiteral("Vrms     ");
    // A marker parked above the area counts as lying on the top edge, so d becomes the other
    // marker's distance from the top. With top 15, height 270 and a marker at 150, d is 135: half
    // of full scale, or 0 degrees.
    const int y1 = std::max(marker1Y, a.top);
    const int y2 = std::max(marker2Y, a.top);
    const double d = std::abs(y1 - y2);
    const bool single = marker1Y < a.top || marker2Y < a.top;
    const double h = a.height > 0 ? a.height : 1;
    if (single && phaseMarkers)
        return QStringLiteral("ph: ") + rt::fixed((0.5 - d / h) * 360, 1, 3).left(10) + QStringLiteral("deg   ");
    if (dbPerDiv == 0) {
        if (single)
            return QStringLiteral("V: ") + twoOrOne(range.fs - d * range.fs / h) + unit;
        return QStringLiteral("dV: ") + twoOrOne(d * range.fs / h) + unit;
    }
    // A tenth of the height is one division, so 135 of 270 pixels at 10 dB per division reads 50
    // dB below the top level.
    if (single)
        return QStringLiteral("V: ") + rt::fixed(topDbv(range) - d * dbPerDiv / (h * 0.1), 1).left(10)
               + QStringLiteral("dBV   ");
    return QStringLiteral("dV: ") + rt::fixed(d * dbPerDiv / (h * 0.1), 1).left(10) + QStringLiteral("dB   ");
}

QString freqReadout(const MarkerArea &a, int markerX, int32_t bodeRange, int32_t span, bool logScale,
                    bool dragging)
{
    const double w = a.width > 0 ? a.width : 1;
    const double share = (markerX - a.left) / w;
    double f = 0;
    // Range 100000 and span 1000 start at 10 Hz; halfway across, the factor is 1000^0.5, giving
    // about 316 Hz.
    if (logScale && span > 0)
        f = bodeRange * 0.1 / span * std::pow(static_cast<double>(span), share);
    else
        f = bodeRange * 0.1 * share;
    QString unit = dragging ? QStringLiteral("Hz      ") : QStringLiteral("Hz     ");
    // Scaling comes before the decimals are chosen, so 2500 Hz reads 2.50kHz.
    if (f >= 1000) {
        f *= 0.001;
        unit = dragging ? QStringLiteral("kHz       ") : QStringLiteral("kHz     ");
    }
    const int decimals = f >= 100 ? 0 : f >= 10 ? 1 : 2;
    return QStringLiteral("f: ") + (rt::fixed(f, decimals, 2) + unit).left(dragging ? 30 : 10);
}

int dragTarget(int freqX, int marker1Y, int marker2Y, int x, int y)
{
    const int dx = std::abs(freqX - x);
    const int d1 = std::abs(marker1Y - y);
    const int d2 = std::abs(marker2Y - y);
    if (std::min(d1, d2) < dx)
        return d2 < d1 ? 4 : 3;
    return 1;
}

} // namespace bode
