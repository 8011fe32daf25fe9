#include "xorlines.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace xorlines {

namespace {

// The line stepping of QPainter's one-pixel lines: coordinates in 26.6
// fixed point, the minor axis stepped in 16.16, a half-pixel cap at the
// polyline's two ends, and the join rules that neither repeat nor skip a
// pixel where two segments meet. Any difference here shows as a pixel
// that NOT-XOR leaves behind, so this follows that drawing step by step,
// for points on the picture.

enum Caps { NoCaps = 0, CapBegin = 1, CapEnd = 2 };

enum Direction {
    NoDirection = 0,
    TopToBottom = 1,
    BottomToTop = 2,
    LeftToRight = 4,
    RightToLeft = 8,
    VerticalMask = 3,
    HorizontalMask = 12,
};

struct Pixel
{
    int x = INT_MIN;
    int y = INT_MIN;
};

int toF26Dot6(double v)
{
    return static_cast<int>(v * 64.);
}

int fixedDiv(int x, int y)
{
    if (std::abs(x) > 0x7fff)
        return static_cast<int>(static_cast<int64_t>(x) * (1 << 16) / y);
    return x * (1 << 16) / y;
}

int swapCaps(int caps)
{
    return ((caps & CapBegin) << 1) | ((caps & CapEnd) >> 1);
}

void capAdjust(int caps, int &a1, int &a2, int &minor, int inc)
{
    if (caps & CapBegin) {
        a1 -= 32;
        minor -= inc >> 1;
    }
    if (caps & CapEnd)
        a2 += 32;
}

class Stroker
{
public:
    Stroker(QImage &image, QRgb colour, Mode mode)
        : m_bits(reinterpret_cast<QRgb *>(image.bits()))
        , m_stride(static_cast<int>(image.bytesPerLine() / 4))
        , m_right(image.width() - 1)
        , m_bottom(image.height() - 1)
        , m_mode(mode)
    {
        m_colour = mode == Mode::NotXor ? (~colour & 0x00FFFFFFu) : (colour | 0xFF000000u);
    }

    void polyline(const QPoint *points, int count);
    void point(QPoint p) { pixel(p.x(), p.y()); }
    QRect touched() const
    {
        if (m_x1 > m_x2)
            return {};
        return QRect(QPoint(m_x1, m_y1), QPoint(m_x2, m_y2));
    }

private:
    void pixel(int x, int y)
    {
        if (x < 0 || x > m_right || y < 0 || y > m_bottom)
            return;
        QRgb &px = m_bits[static_cast<ptrdiff_t>(y) * m_stride + x];
        px = m_mode == Mode::NotXor ? (m_colour ^ px) : m_colour;
        m_x1 = std::min(m_x1, x);
        m_x2 = std::max(m_x2, x);
        m_y1 = std::min(m_y1, y);
        m_y2 = std::max(m_y2, y);
    }
    void lastPointOf(double rx1, double ry1, double rx2, double ry2);
    bool line(double rx1, double ry1, double rx2, double ry2, int caps);

    QRgb *m_bits;
    int m_stride;
    int m_right;
    int m_bottom;
    Mode m_mode;
    QRgb m_colour;
    Pixel m_last;
    int m_lastDir = NoDirection;
    bool m_lastAxisAligned = false;
    int m_x1 = INT_MAX, m_y1 = INT_MAX, m_x2 = INT_MIN, m_y2 = INT_MIN;
};

// The last pixel of the segment that closes a polyline, so that its first
// segment joins it as any other.
void Stroker::lastPointOf(double rx1, double ry1, double rx2, double ry2)
{
    const int x1 = toF26Dot6(rx1);
    const int y1 = toF26Dot6(ry1);
    const int x2 = toF26Dot6(rx2);
    const int y2 = toF26Dot6(ry2);
    const bool vertical = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!vertical && x1 == x2)
        return;
    int a1 = vertical ? y1 : x1;
    int a2 = vertical ? y2 : x2;
    int b1 = vertical ? x1 : y1;
    int b2 = vertical ? x2 : y2;
    const bool swapped = a1 > a2;
    if (swapped) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int inc = fixedDiv(b2 - b1, a2 - a1);
    const int a = (a1 + 32) >> 6;
    const int as = (a2 + 32) >> 6;
    if (a == as)
        return;
    const int b = b1 * (1 << 10) + (((a * (1 << 6)) + (inc > 0 ? 32 : 0) - a1) * inc >> 6);
    const int major = swapped ? a : as - 1;
    const int minor = (swapped ? b : b + (as - a - 1) * inc) >> 16;
    m_last = vertical ? Pixel{minor, major} : Pixel{major, minor};
    if (vertical)
        m_lastDir = swapped ? BottomToTop : TopToBottom;
    else
        m_lastDir = swapped ? RightToLeft : LeftToRight;
    m_lastAxisAligned = std::abs(inc) < (1 << 14);
}

// One segment; false when it drew nothing (a point that drops out, whose
// successor then starts from this segment's start).
bool Stroker::line(double rx1, double ry1, double rx2, double ry2, int caps)
{
    bool drew = false;
    int x1 = toF26Dot6(rx1);
    int y1 = toF26Dot6(ry1);
    int x2 = toF26Dot6(rx2);
    int y2 = toF26Dot6(ry2);
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    Pixel last = m_last;

    // The two orientations are one routine with the axes named major
    // (stepped a pixel at a time) and minor.
    const bool vertical = dx < dy;
    if (!vertical && !dx)
        return true;
    int a1 = vertical ? y1 : x1;
    int a2 = vertical ? y2 : x2;
    int b1 = vertical ? x1 : y1;
    int b2 = vertical ? x2 : y2;
    int dir = vertical ? TopToBottom : LeftToRight;
    const int mask = vertical ? VerticalMask : HorizontalMask;
    bool swapped = false;
    if (a1 > a2) {
        swapped = true;
        std::swap(a1, a2);
        std::swap(b1, b2);
        caps = swapCaps(caps);
        dir = vertical ? BottomToTop : RightToLeft;
    }
    const int inc = fixedDiv(b2 - b1, a2 - a1);
    int b = b1 * (1 << 10);
    if ((m_lastDir ^ mask) == dir)
        caps |= swapped ? CapEnd : CapBegin;
    capAdjust(caps, a1, a2, b, inc);

    int a = (a1 + 32) >> 6;
    int as = (a2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    // A begin cap that rounded away from the pixel the closing segment
    // ended on rounds back.
    const int lastMajor = vertical ? m_last.y : m_last.x;
    if ((caps & CapBegin) && lastMajor == a + 1)
        ++a;

    if (a != as) {
        b += ((a * (1 << 6)) + round - a1) * inc >> 6;
        const auto at = [vertical](int major, int minor) {
            return vertical ? Pixel{minor, major} : Pixel{major, minor};
        };
        Pixel first = at(a, b >> 16);
        last = at(as - 1, (b + (as - a - 1) * inc) >> 16);
        if (swapped)
            std::swap(first, last);

        const bool axisAligned = std::abs(inc) < (1 << 14);
        if (m_last.x > INT_MIN) {
            if (first.x == m_last.x && first.y == m_last.y) {
                // the join's pixel is the previous segment's
                if (swapped) {
                    --as;
                } else {
                    ++a;
                    b += inc;
                }
            } else if (m_lastDir != dir
                       && (((axisAligned && m_lastAxisAligned) && m_last.x != first.x && m_last.y != first.y)
                           || (std::abs(m_last.x - first.x) > 1 || std::abs(m_last.y - first.y) > 1))) {
                // a pixel would be missing at the join
                if (swapped) {
                    ++as;
                } else {
                    --a;
                    b -= inc;
                }
            } else if (m_lastDir == dir
                       && (std::abs(m_last.x - first.x) <= 1 && std::abs(m_last.y - first.y) > 1)) {
                b += inc >> 1;
                const int lastMinor = swapped ? (b >> 16) : ((b + (as - a - 1) * inc) >> 16);
                (vertical ? last.x : last.y) = lastMinor;
            }
        }
        m_lastDir = dir;
        m_lastAxisAligned = axisAligned;

        do {
            if (vertical)
                pixel(b >> 16, a);
            else
                pixel(a, b >> 16);
            b += inc;
        } while (++a < as);
        drew = true;
    }
    m_last = last;
    return drew;
}

void Stroker::polyline(const QPoint *points, int count)
{
    if (count < 1)
        return;
    double px = points[0].x();
    double py = points[0].y();
    const QPoint &final = points[count - 1];
    const bool closed = points[0] == final;
    int caps = closed ? NoCaps : CapBegin;
    if (closed) {
        const QPoint &before = count > 2 ? points[count - 2] : final;
        lastPointOf(before.x(), before.y(), px, py);
    }
    for (int i = 1; i < count; ++i) {
        const double qx = points[i].x();
        const double qy = points[i].y();
        if (!closed && i == count - 1)
            caps |= CapEnd;
        // A point that drew nothing is skipped: the next segment starts
        // from the last point that drew.
        if (line(px, py, qx, qy, caps)) {
            px = qx;
            py = qy;
        }
        caps = NoCaps;
    }
}

} // namespace

QRect drawPolyline(QImage &image, const QPoint *points, int count, QRgb colour, Mode mode)
{
    if (image.isNull() || image.depth() != 32 || count < 1 || !points)
        return {};
    const QRect picture = image.rect();
    if (count > 1 && !std::all_of(points, points + count, [&picture](QPoint p) { return picture.contains(p); })) {
        // A line cut by the picture's edges: QPainter's clipping decides
        // where it enters and which joins it keeps. The screen's traces
        // never leave it.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(mode == Mode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                  : QPainter::CompositionMode_Source);
        p.setPen(QPen(QColor::fromRgb(colour), 0));
        p.drawPolyline(points, count);
        QRect bounds;
        for (int i = 0; i < count; ++i)
            bounds |= QRect(points[i], QSize(1, 1));
        return bounds & picture;
    }
    Stroker s(image, colour, mode);
    if (count == 1)
        s.point(points[0]);
    else
        s.polyline(points, count);
    return s.touched();
}

} // namespace xorlines
