/*
 * Rules for single sweep points and for the plot, each worked out from its arguments with no state
 * kept here. In a sweep, takeAnother() decides whether to repeat an acquisition, autoScaleSwitch()
 * whether to change the range, and pointMessage() what to report. On a redraw, storedTraces()
 * turns the memo's text into points and replotDraws() filters them before they are placed.
 */
#include "bodepoint.h"

#include "runtime/numbers.h"

#include <cmath>

namespace bode {

bool takeAnother(const RepeatState &r, int64_t fTicks, int64_t stepTicks, bool waitElapsed, int dcMeanCounts)
{
    bool stable = false;
    // The previous reading may belong to the point before, as startPoint() resets only the count,
    // so a flat response can settle at once: 1.00 followed by 1.02 is stable. A previous reading
    // of 0 counts as not stable and is never divided by.
    if (r.previous > 0) {
        const double ratio = std::fabs(r.current) / std::fabs(r.previous);
        stable = ratio > 0.95 && ratio < 1.05;
    }
    const bool unsettled = !(stable || fTicks <= kTicks || r.count > 20 || stepTicks >= kTicks);
    const bool levelOff = (dcMeanCounts <= 64 || dcMeanCounts >= 192) && r.count <= 30;
    return unsettled || !waitElapsed || levelOff;
}

std::optional<QString> autoScaleSwitch(double rms, const RangeRow &range)
{
    // With fs = 1, readings from 0.1 up to just below 0.75 stay in the range. An empty caption
    // marks the end of the table, where the reading is accepted as it is.
    if (rms < 0.1 * range.fs) {
        if (*range.moreSensitive)
            return QString::fromLatin1(range.moreSensitive);
        return std::nullopt;
    }
    if (rms >= 0.75 * range.fs && *range.lessSensitive)
        return QString::fromLatin1(range.lessSensitive);
    return std::nullopt;
}

double dcStepRms(double dc1, double dc2)
{
    return std::fabs(dc2 - dc1) * 0.5 / std::sqrt(2.0);
}

QString pointMessage(int y, int height, int dcMeanCounts)
{
    QString m;
    if (y > height)
        m = QStringLiteral("Trace is below the display area!");
    else if (y < 0)
        m = QStringLiteral("Trace is above the display area!");
    if (dcMeanCounts <= 50)
        m = QStringLiteral("Adjust oscilloscope trace Y position upwards!");
    else if (dcMeanCounts >= 205)
        m = QStringLiteral("Adjust oscilloscope trace Y position downwards!");
    return m;
}

std::vector<int> verticalGridLines(int width, int32_t span, bool logScale)
{
    std::vector<int> xs;
    if (logScale) {
        // log10(span) is the divisor below and is 0 for a span of 1.
        if (span <= 1)
            return xs;
        int64_t unit = 1;
        // For span 1000 and width 500, i runs 2 to 9, 10 to 90 by tens and 100 to 900 by hundreds;
        // i = 10 lands at 167.
        for (int64_t i = 2; i < span; i += unit) {
            while (unit * 10 <= i)
                unit *= 10;
            xs.push_back(static_cast<int>(rt::roundHalfEven(std::log10(static_cast<double>(i)) * width
                                                            / std::log10(static_cast<double>(span)))));
        }
    } else {
        for (int i = 0; i <= 10; ++i)
            xs.push_back(i * width / 10);
    }
    return xs;
}

std::vector<int> horizontalGridLines(int height)
{
    std::vector<int> ys;
    for (int i = 0; i <= 10; ++i)
        ys.push_back(static_cast<int>(rt::roundHalfEven(height / 10.0 * i)));
    return ys;
}

namespace {

std::optional<double> numberOf(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    const auto v = rt::parseNumber(std::string_view(latin.constData(), static_cast<size_t>(latin.size())));
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace

std::vector<StoredTrace> storedTraces(const QStringList &memo, bool multiTrace, int32_t range, int32_t span)
{
    std::vector<StoredTrace> traces(1);
    // range is ten times the end frequency, so this is the end frequency itself. With range 100000
    // and span 1000, 10 Hz becomes f = 1 and 10000 Hz becomes f = 1000.
    const double start = range * 0.1;
    for (qsizetype i = 1; i < memo.size(); ++i) {
        const QString &line = memo[i];
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            break;
        const QString freqField = line.left(tab).left(10);
        if (multiTrace && freqField == QLatin1String("  Hz")) {
            traces.emplace_back();
            continue;
        }
        const auto freq = numberOf(freqField);
        if (!freq)
            break;
        // Past the frequency and voltage fields.
        const qsizetype tab2 = line.indexOf(u'\t', tab + 1);
        const QString rest = tab2 < 0 ? QString() : line.mid(tab2 + 1);
        const qsizetype tab3 = rest.indexOf(u'\t');
        const auto d = numberOf((tab3 < 0 ? rest : rest.left(tab3)).left(10));
        if (!d)
            break;
        double phase = 0;
        if (tab3 >= 0)
            phase = numberOf(rest.mid(tab3 + 1)).value_or(0);
        traces.back().push_back({start > 0 ? *freq * span / start : 0, *d, phase});
    }
    return traces;
}

bool replotDraws(double f, int width, int32_t span, bool logScale)
{
    if (logScale) {
        // A DC point has f = 0, which has no place on a logarithmic axis.
        if (!(f > 0))
            return false;
        const int x = xOffset(f, width, span, true);
        return x > -100 && x <= 1000;
    }
    const int x = xOffset(f, width, span, false);
    return x >= 0 && x <= 1000;
}

} // namespace bode
