/*
 * Paints a gradient in two stages: gradientLines works out the end points of the lines, then
 * drawGradient takes them in pairs and draws each pair with its own ColorRamp entry. The first
 * line is laid through the centre, turned to the angle and pushed to one edge. The others are
 * copies of it, each shifted by one pixel, until the opposite edge is passed. Nothing is kept
 * between calls.
 */
#include "gradient.h"

#include "raster.h"
#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>

namespace oscroller {

namespace {

constexpr int kMaxDimension = 65534;

// Angles outside -90..360 would pick the sweep side from the angle as given
// but the line direction from it modulo 360, reversing the colours.
double normalisedAngle(double angle)
{
    if (angle >= -90.0 && angle <= 360.0)
        return angle;
    // fmod keeps the sign of its first argument, so a negative remainder needs a full turn added:
    // -450 gives -90 and then 270.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360.0;
    return a;
}

bool inRange(double angle, double from, double to)
{
    return angle >= from && angle <= to;
}

} // namespace

void RotatePoint(const GradientPoint &centre, GradientPoint &point, double angle)
{
    const double a = angle * 0.017453292519943278;
    // Both distances are taken before point.x is overwritten, because the new y depends on the old
    // x as well.
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    point.x = centre.x + dx * std::cos(a) + dy * std::sin(a);
    point.y = centre.y - (dx * std::sin(a) - dy * std::cos(a));
}

double SafeDivide(double a, double b)
{
    if (b == 0)
        return 0;
    const double q = a / b;
    return std::isfinite(q) ? q : 0;
}

std::vector<quint32> ColorRamp(quint32 colour1, quint32 colour2, int32_t n)
{
    if (n < 2)
        n = 2;
    // Red is the low byte. The channels are signed so that a falling channel gets a negative step
    // instead of wrapping round.
    const int64_t r1 = colour1 & 0xFF, g1 = (colour1 & 0xFF00) >> 8, b1 = (colour1 & 0xFF0000) >> 16;
    const int64_t r2 = colour2 & 0xFF, g2 = (colour2 & 0xFF00) >> 8, b2 = (colour2 & 0xFF0000) >> 16;
    const double sr = SafeDivide(double(r2 - r1), n), sg = SafeDivide(double(g2 - g1), n),
                 sb = SafeDivide(double(b2 - b1), n);
    std::vector<quint32> colours(static_cast<size_t>(n));
    colours.front() = colour1;
    colours.back() = colour2;
    // The ends are already set, so only the entries between them are computed. Red from 0 to 255
    // with n = 4 steps by 63.75 and gives 0, 64, 128, 255.
    for (int32_t k = 1; k <= n - 2; ++k) {
        const auto r = static_cast<quint32>(rt::roundHalfEven(r1 + k * sr));
        const auto g = static_cast<quint32>(rt::roundHalfEven(g1 + k * sg));
        const auto b = static_cast<quint32>(rt::roundHalfEven(b1 + k * sb));
        colours[static_cast<size_t>(k)] = r + 256 * g + 65536 * b;
    }
    return colours;
}

std::optional<std::vector<LineEnd>> gradientLines(int width, int height, double angle)
{
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension || !std::isfinite(angle))
        return std::nullopt;
    angle = normalisedAngle(angle);
    const double w = width, h = height;
    const GradientPoint c{rt::roundHalfEven(w / 2), rt::roundHalfEven(h / 2)};
    const double m = width > height ? w : h;
    // Half the diagonal of a square on the longer side, plus one pixel, so the line still spans
    // the area whichever way it is turned. 177 x 101 gives about 126.2.
    const double r = (std::sqrt(m * m + m * m) + 2) / 2;
    GradientPoint p0{c.x - r, c.y}, p1{r + c.x, c.y};
    const auto turned = rt::roundTo<int32_t>(angle + 90);
    if (!turned)
        return std::nullopt;
    const double lineAngle = *turned % 360;
    RotatePoint(c, p0, lineAngle);
    RotatePoint(c, p1, lineAngle);

    const double dx = std::fabs(p0.x - p1.x), dy = std::fabs(p0.y - p1.y);
    // A steep line is swept sideways and a flat one up or down. Shifting a line along its own
    // direction would mostly paint over itself and hardly cover new ground.
    const bool steep = dy >= dx;
    double ox = 0, oy = 0;
    int sx = 0, sy = 0;
    if (steep) {
        if (!inRange(angle, 0, 90) && (inRange(angle, 90, 180) || inRange(angle, 180, 270))) {
            ox = w - std::min(p0.x, p1.x);
            sx = -1;
        } else {
            // Moves the line's rightmost end to x = 0, so the sweep begins outside or on the left
            // edge. For 177 x 101 at angle 0 the upright line at x = 88 moves to 0 and the last
            // one stands at 178.
            ox = -std::max(p0.x, p1.x);
            sx = 1;
        }
    } else if (inRange(angle, 0, 90) || inRange(angle, 90, 180)) {
        oy = h - std::min(p0.y, p1.y);
        sy = -1;
    } else {
        oy = -std::max(p0.y, p1.y);
        sy = 1;
    }

    const auto ax = rt::roundTo<int32_t>(ox + p0.x), ay = rt::roundTo<int32_t>(oy + p0.y);
    const auto bx = rt::roundTo<int32_t>(ox + p1.x), by = rt::roundTo<int32_t>(oy + p1.y);
    if (!ax || !ay || !bx || !by)
        return std::nullopt;
    std::vector<LineEnd> points;
    points.reserve(1000);
    points.push_back({*ax, *ay});
    points.push_back({*bx, *by});
    auto beyond = [&](const LineEnd &p) {
        if (sx > 0)
            return p.x > width;
        if (sx < 0)
            return p.x < 0;
        if (sy > 0)
            return p.y > height;
        return p.y < 0;
    };
    // Every step moves one pixel towards the far edge, so this ends within
    // about 2r + width + height points.
    for (;;) {
        // The new point is built from prev before push_back runs. After that the vector may have
        // moved its storage, so prev must not be read again.
        const LineEnd &prev = points[points.size() - 2];
        points.push_back({prev.x + sx, prev.y + sy});
        // Both of the latest points must be past the edge, as a slanted line with one end outside
        // can still cross the area.
        if (beyond(points[points.size() - 1]) && beyond(points[points.size() - 2]))
            break;
    }
    return points;
}

int drawGradient(QImage &image, int width, int height, double angle, quint32 colour1, quint32 colour2)
{
    const auto points = gradientLines(width, height, angle);
    if (!points)
        return 0;
    const auto n = static_cast<int64_t>(points->size());
    const auto count = rt::roundTo<int32_t>(n / 2.0);
    if (!count)
        return 0;
    const std::vector<quint32> colours = ColorRamp(colour1, colour2, *count);
    int64_t j = 0;
    // The loop needs a whole pair, so an odd last point is left out: 357 points give 178 lines and
    // a result of 356.
    for (; j <= n - 2; j += 2) {
        const LineEnd &a = (*points)[static_cast<size_t>(j)];
        const LineEnd &b = (*points)[static_cast<size_t>(j + 1)];
        const auto k = static_cast<size_t>(j / 2);
        if (k < colours.size() && !image.isNull())
            drawLine(image, a.x, a.y, b.x, b.y, penToRgb(colours[k]));
    }
    return static_cast<int>(j);
}

} // namespace oscroller
