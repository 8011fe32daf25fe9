/*
 * Draws the small waveform pictures into a fresh image with QPainter. For the generator, the
 * function type selects a walk over the samples, an envelope of them, or a fixed outline between
 * their extreme bytes. Bytes become rows through sampleRow or flippedRow, which take in
 * attenuation and offset; the editor's pictures use editorRow, which takes in neither.
 */
#include "curve.h"

#include "genstate.h"

#include "runtime/numbers.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace curve {

namespace {

constexpr int W = kWidth;
constexpr int H = kHeight;

// Each step below 7 halves the height: 7 gives 1, 6 gives 1/2, 1 gives 1/64. The clamp keeps the
// divisor above zero.
double scaleK(const GeneratorState &s)
{
    const int step = std::clamp(s.GenAttenuatorStep, 1, 7);
    return 1.0 / (128 >> step);
}

// The bound keeps the cast to int defined; a value that is not finite lands on the centre row.
int row(double y)
{
    const double r = rt::roundHalfEven(y);
    return std::isfinite(r) ? static_cast<int>(std::clamp(r, -1e6, 1e6)) : H / 2;
}

// The sample at a position of the walk, never past the memory.
int at(const GeneratorState &s, double q)
{
    const double r = rt::roundHalfEven(q);
    if (s.GenSamples.empty())
        return 127;
    const auto last = static_cast<double>(s.GenSamples.size() - 1);
    const double i = std::isfinite(r) ? std::clamp(r, 0.0, last) : 0.0;
    return s.GenSamples[static_cast<size_t>(i)];
}

double perPeriod(const GeneratorState &s)
{
    return static_cast<double>(s.GenSampleCount) / std::max(s.GenPeriodCount, 1);
}

void walk(QPainter &p, const GeneratorState &s, double dq, bool reset)
{
    // With reset, q restarts at 0 and drops the excess, so a new period begins on the first
    // sample. For 3200 samples per period and two periods dq is 40: column 80 shows sample 3200,
    // column 81 sample 0.
    const double limit = perPeriod(s);
    QPoint last(0, sampleRow(s, at(s, 0)));
    double q = 0;
    for (int x = 0; x <= W; ++x) {
        const QPoint next(x, sampleRow(s, at(s, q)));
        p.drawLine(last, next);
        last = next;
        q += dq;
        if (reset && q > limit)
            q = 0;
    }
}

// Largest and smallest byte of the next samples, plotted as their middle
// when on one side of the rest level, alternately otherwise.
void envelope(QPainter &p, const GeneratorState &s, double dq, int first, int stopAt)
{
    // One more than the rounded step, so a column gets at least one sample: a step of 200 gives
    // 201, and 5 samples over 160 columns give 1.
    const int span = static_cast<int>(std::clamp(rt::roundHalfEven(dq), 0.0, 32768.0)) + 1;
    const int end = std::min<int>(stopAt, static_cast<int>(s.GenSamples.size()) - 1);
    int index = first;
    QPoint last(0, sampleRow(s, at(s, first)));
    for (int x = 0; x <= W; ++x) {
        // A sequence shorter than 32000 ends its trace where its samples end; with stopAt 0 and
        // first 1 nothing is drawn.
        if (stopAt < 32000 && (x > stopAt || index > stopAt))
            break;
        int hb = 0, lb = 255;
        for (int i = 0; i < span && index <= end; ++i, ++index) {
            const int b = s.GenSamples[index];
            hb = std::max(hb, b);
            lb = std::min(lb, b);
        }
        int b;
        // Bytes from 150 to 200 plot as 175. Bytes from 50 to 200 plot as 200 in even columns and
        // 50 in odd ones, so the joined lines fill the band.
        if ((hb >= 127 && lb >= 127) || (hb < 127 && lb < 127))
            b = static_cast<int>(rt::roundHalfEven((hb + lb) / 2.0));
        else
            b = x % 2 == 0 ? hb : lb;
        const QPoint next(x, sampleRow(s, b));
        p.drawLine(last, next);
        last = next;
    }
}

// Starts painting img: white, with the grey grid of 9 rows and 11 columns.
void gridPicture(QPainter &p, QImage &img)
{
    img.fill(Qt::white);
    p.begin(&img);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    for (int i = 0; i <= 8; ++i)
        p.drawLine(0, i * (H / 8), W, i * (H / 8));
    for (int i = 0; i <= 10; ++i)
        p.drawLine(i * (W / 10), 0, i * (W / 10), H);
}

const QPolygon &frame()
{
    static const QPolygon f({QPoint(0, 0), QPoint(W - 1, 0), QPoint(W - 1, H - 1), QPoint(0, H - 1), QPoint(0, 0)});
    return f;
}

void extremes(const GeneratorState &s, int &lo, int &hi)
{
    // Starting at the rest level makes an empty memory a flat line and keeps lo <= 127 <= hi.
    lo = hi = 127;
    for (int b : s.GenSamples) {
        lo = std::min(lo, b);
        hi = std::max(hi, b);
    }
}

} // namespace

// A larger byte lies lower: at attenuator step 7 and offset byte 127, byte 255 gives 64 + 64 * 128
// / 255, row 96, and byte 0 gives row 32. A larger offset byte moves the trace up.
int sampleRow(const GeneratorState &s, int b)
{
    const double k = scaleK(s);
    return row(H / 2.0 + (H / 2.0) * (k * (b - 127) - (s.GenOffsetByte - 127)) / 255.0);
}

// Here a larger byte lies higher, while a larger offset byte still moves the trace up: byte 255
// gives row 32 with the settings above.
int flippedRow(const GeneratorState &s, int b)
{
    const double k = scaleK(s);
    return row(H / 2.0 - (H / 2.0) * (k * (b - 127) + (s.GenOffsetByte - 127)) / 255.0);
}

QImage Curve(const GeneratorState &s)
{
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p;
    gridPicture(p, img);
    p.drawPolyline(frame());
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, H / 2, W - 1, H / 2);
    if (s.GenOutputOff)
        return img;
    p.setPen(QPen(QColor(0, 0, 0xFF), 2)); // $FF0000 is blue

    switch (s.GenFunctionType) {
    case 1:
    case 9:
    case 7:
        walk(p, s, perPeriod(s) * 2 / W, true);
        break;
    case 4:
        walk(p, s, perPeriod(s) / W, true);
        break;
    case 5:
        walk(p, s, 1, false);
        break;
    case 6:
        envelope(p, s, 32000.0 / W, 1, 32000);
        break;
    case 8:
        envelope(p, s, static_cast<double>(s.GenSeqCount) / W, 1, std::clamp(s.GenSeqCount, 0, 32000));
        break;
    case 2: {
        int lo, hi;
        extremes(s, lo, hi);
        const bool peak = s.GenPeakOffset;
        const auto y = [&](int b) { return peak ? sampleRow(s, b) : flippedRow(s, b); };
        const double d = s.GenDutyCycle * 0.01;
        // a is how long yh lasts in a cycle of 80 columns. sampleRow puts yh at the bottom,
        // flippedRow at the top. At duty cycle 25 that makes a 60 or 20, and the upper level lasts
        // 20 columns either way.
        const int a = static_cast<int>(rt::roundHalfEven(peak ? (1 - d) * W * 0.5 : d * W * 0.5));
        const int yl = y(lo), yh = y(hi), half = W / 2;
        p.drawPolyline(QPolygon({QPoint(1, yl), QPoint(1, yh), QPoint(a, yh), QPoint(a, yl), QPoint(half, yl),
                                 QPoint(half, yh), QPoint(a + half, yh), QPoint(a + half, yl), QPoint(W - 1, yl),
                                 QPoint(W - 1, yh)}));
        break;
    }
    case 3: {
        int lo, hi;
        extremes(s, lo, hi);
        const auto y = [&](int b) { return s.GenPeakOffset ? sampleRow(s, b) : flippedRow(s, b); };
        const int yl = y(lo), yh = y(hi);
        p.drawPolyline(QPolygon(
            {QPoint(0, yl), QPoint(W / 4, yh), QPoint(W / 2, yl), QPoint(3 * W / 4, yh), QPoint(W, yl)}));
        break;
    }
    default:
        break;
    }
    return img;
}

int editorRow(int sample)
{
    return row(1.5 * (sample - 127) / 255.0 * H / 2 + H / 2.0);
}

QImage curve_0()
{
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p;
    gridPicture(p, img);
    p.setPen(QPen(Qt::black, 1));
    p.drawPolyline(frame());
    p.drawLine(0, H / 2, W - 1, H / 2);
    return img;
}

QImage curve_1(const std::vector<int32_t> &samples)
{
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p;
    gridPicture(p, img);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, H / 2, W - 1, H / 2);

    const auto sampleAt = [&samples](double q) {
        const double r = rt::roundHalfEven(q);
        return r >= 0 && r < static_cast<double>(samples.size()) ? samples[static_cast<size_t>(r)] : 127;
    };
    p.setPen(QPen(QColor(0, 0, 0xFF), 2)); // $FF0000 is blue
    // 400 samples per column: q passes 32000 after column 80, and the second cycle starts in
    // column 81.
    const double step = 64000.0 / W;
    double q = 0;
    QPoint last(0, editorRow(sampleAt(0)));
    for (int x = 0; x <= W; ++x) {
        const QPoint next(x, editorRow(sampleAt(q)));
        p.drawLine(last, next);
        last = next;
        q += step;
        if (q > 32000)
            q = 0;
    }

    p.setPen(QPen(Qt::black, 1));
    p.drawPolyline(frame());
    return img;
}

} // namespace curve
