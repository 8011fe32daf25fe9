/*
 * Paints straight into 32-bit image rows and works out rounded window shapes. Lines and blends
 * first cut their range to the target image, so the rows and pixels they then address through raw
 * pointers exist. Coordinates are still computed from the unclipped start or rectangle, which
 * keeps the visible part the same as if all of it had been drawn. The target must have 32 bits per
 * pixel, since rows are cast to QRgb without a check.
 */
#include "raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace oscroller {

namespace {

// The classic desktop colours, by system colour index (0x00RRGGBB).
constexpr std::array<QRgb, 31> kSystemColours = {
    0xC0C0C0, 0x008080, 0x000080, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xC0C0C0,
    0xC0C0C0, 0x808080, 0x000080, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x404040,
    0xDFDFDF, 0x000000, 0xFFFFE1, 0xB5B5B5, 0x0000FF, 0x1084D0, 0xB5B5B5, 0x000080, 0xC0C0C0};

// Rounds towards minus infinity where C++ division rounds towards zero: -3 / 2 gives -2, not -1.
// Without it, lines with a negative slope would round differently around their start.
__int128 floorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

QRgb oleToRgb(quint32 colour)
{
    if (colour & 0x80000000u) {
        // Only the low byte selects the system colour. An index past the table gives opaque black.
        const quint32 index = colour & 0xFFu;
        return 0xFF000000u | (index < kSystemColours.size() ? kSystemColours[index] : 0x000000u);
    }
    return penToRgb(colour);
}

QRgb penToRgb(quint32 colour)
{
    const quint32 r = colour & 0xFFu, g = (colour >> 8) & 0xFFu, b = (colour >> 16) & 0xFFu;
    // Red and blue swap places and the top byte is dropped for full opacity: 0x000000FF becomes
    // 0xFFFF0000, red.
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void drawLine(QImage &image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, QRgb colour)
{
    const int64_t w = image.width(), h = image.height();
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    if (w <= 0 || h <= 0 || (adx == 0 && ady == 0))
        return;
    // Stepping along the longer axis gives one pixel per step and leaves no gaps; a tie goes to x.
    const bool xMajor = adx >= ady;
    const int64_t steps = xMajor ? adx : ady; // pixels 0..steps-1, the end left out
    const int64_t major0 = xMajor ? x0 : y0;
    const int64_t dir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t minor0 = xMajor ? y0 : x0;
    const int64_t majorSize = xMajor ? w : h, minorSize = xMajor ? h : w;
    // Only the steps whose major coordinate lies inside the image.
    int64_t tFrom = 0, tTo = steps - 1;
    // Solves 0 <= major0 + dir * t < majorSize for t, so a line reaching far outside costs no more
    // steps than the image is wide or high. A line wholly outside gets tFrom > tTo and draws
    // nothing.
    if (dir > 0) {
        tFrom = std::max<int64_t>(tFrom, -major0);
        tTo = std::min<int64_t>(tTo, majorSize - 1 - major0);
    } else {
        tFrom = std::max<int64_t>(tFrom, major0 - (majorSize - 1));
        tTo = std::min<int64_t>(tTo, major0);
    }
    for (int64_t t = tFrom; t <= tTo; ++t) {
        const int64_t major = major0 + dir * t;
        // Far-reaching lines overflow 64 bits here.
        const __int128 minor = minor0 + floorDiv(__int128(2) * t * minorDelta + steps, __int128(2) * steps);
        // The other axis is tested per pixel, because the line may enter or leave the image along
        // it.
        if (minor < 0 || minor >= minorSize)
            continue;
        const int64_t x = xMajor ? major : int64_t(minor), y = xMajor ? int64_t(minor) : major;
        reinterpret_cast<QRgb *>(image.scanLine(static_cast<int>(y)))[x] = colour;
    }
}

bool alphaBlend(QImage &dest, const QRect &destRect, const QImage &src, const QRect &srcRect, int alpha)
{
    if (destRect.width() <= 0 || destRect.height() <= 0 || srcRect.width() <= 0 || srcRect.height() <= 0)
        return false;
    // Checked before clipping, as the source is read without further bounds checks.
    if (!src.rect().contains(srcRect))
        return false;
    if (dest.isNull() || src.isNull())
        return false;
    const QRect clipped = destRect & dest.rect();
    // A valid blend that falls wholly outside the target counts as done, not as a failure.
    if (clipped.isEmpty())
        return true;
    // Rows are read as QRgb, so other formats are converted first. An ARGB32 source stays as it
    // is, but its own alpha is ignored.
    const QImage source = src.format() == QImage::Format_RGB32 || src.format() == QImage::Format_ARGB32
                              ? src
                              : src.convertToFormat(QImage::Format_RGB32);
    const int a = std::clamp(alpha, 0, 255);
    const int na = 255 - a;
    const bool sameSize = destRect.size() == srcRect.size();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Offsets count from the unclipped top, so clipping doesn't shift the picture. Stretching
        // 2 source rows over 4 reads rows 0, 0, 1, 1; the 64-bit product keeps large sizes from
        // overflowing.
        const int sy =
            srcRect.top() +
            (sameSize ? y - destRect.top()
                      : static_cast<int>(int64_t(y - destRect.top()) * srcRect.height() / destRect.height()));
        const QRgb *s = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        QRgb *d = reinterpret_cast<QRgb *>(dest.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const int sx =
                srcRect.left() +
                (sameSize ? x - destRect.left()
                          : static_cast<int>(int64_t(x - destRect.left()) * srcRect.width() / destRect.width()));
            const QRgb sp = s[sx], dp = d[x];
            // Adding 127 rounds to the nearest value: 255 over 0 at alpha 128 gives 32767 / 255 =
            // 128. Alpha 0 and 255 return the target and the source exactly.
            const int r = (qRed(sp) * a + qRed(dp) * na + 127) / 255;
            const int g = (qGreen(sp) * a + qGreen(dp) * na + 127) / 255;
            const int b = (qBlue(sp) * a + qBlue(dp) * na + 127) / 255;
            d[x] = qRgb(r, g, b);
        }
    }
    return true;
}

QSize floodSourceSize(int w, int h, const QSize &surface)
{
    if (w < 1 || h < 1)
        return {};
    // A width of 5000 on a surface 200 wide gives 200; an empty surface still gives 1.
    return {std::min(w, std::max(1, surface.width())), std::min(h, std::max(1, surface.height()))};
}

QRegion roundRectRegion(int w, int h, int ew, int eh)
{
    if (w <= 0 || h <= 0)
        return {};
    // Negative ellipse sizes count as positive, and neither may exceed the rectangle.
    ew = std::min(std::abs(ew), w);
    eh = std::min(std::abs(eh), h);
    if (ew < 2 || eh < 2)
        return QRegion(0, 0, w, h);
    const double rx = ew / 2.0, ry = eh / 2.0;
    QRegion region;
    int runStart = 0, runInset = -1;
    // Adds the rows from runStart up to, not including, end as one rectangle. The starting inset
    // of -1 makes the first call add nothing.
    auto flush = [&](int end) {
        if (runInset >= 0 && end > runStart && w - 2 * runInset > 0)
            region += QRect(runInset, runStart, w - 2 * runInset, end - runStart);
    };
    for (int y = 0; y < h; ++y) {
        double dy = 0;
        if (y + 0.5 < ry)
            dy = ry - (y + 0.5);
        else if (y + 0.5 > h - ry)
            dy = (y + 0.5) - (h - ry);
        const double q = 1.0 - (dy / ry) * (dy / ry);
        // The ellipse is sampled at the row's centre. For 10 x 10 with a 4 x 4 ellipse, row 0 has
        // dy = 1.5 and inset 0.68, rounded to 1; row 1 gets 0. The region is then three
        // rectangles: row 0, rows 1 to 8 and row 9.
        const int inset = static_cast<int>(std::nearbyint(rx - rx * std::sqrt(std::max(0.0, q))));
        if (inset != runInset) {
            flush(y);
            runStart = y;
            runInset = inset;
        }
    }
    // The last run has no change of inset after it to close it.
    flush(h);
    return region;
}

} // namespace oscroller
