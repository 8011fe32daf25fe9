/*
 * Checks the gradient painter at three levels: the colour table from ColorRamp, the line ends from
 * gradientLines, and the pixels and point count drawGradient makes of them. Points come in pairs,
 * one pair to a line, and line k takes colour k of a ramp as long as the number of lines. Angles
 * are in degrees; at 0 the first colour lies at the left edge, at 90 at the bottom.
 */
#include "gradient.h"
#include "raster.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace oscroller;

namespace {

// Takes colours with red in the low byte, so 0x0000FF is red, whereas QRgb keeps blue there.
QRgb rgbOf(quint32 ole)
{
    return penToRgb(ole);
}

// A 40 x 30 gradient at the angle on black.
QImage paintAt(double angle, quint32 colour1, quint32 colour2)
{
    QImage image(40, 30, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill two paintings could differ wherever
    // no line falls.
    image.fill(Qt::black);
    drawGradient(image, 40, 30, angle, colour1, colour2);
    return image;
}

} // namespace

TEST(Gradient, LineCountsOfWorkedAreas)
{
    QImage image(200, 200, QImage::Format_RGB32);
    // The count is two points a line: width 100 at 0 degrees gives 100 + 2 lines, so 204, and even
    // an empty area gives 2 lines, so 4.
    const struct
    {
        int w, h;
        double angle;
        int result;
    } cases[] = {{100, 20, 0, 204}, {100, 20, 90, 44}, {13, 23, 0, 30}, {0, 0, 0, 4}, {100, 20, 45, 406}};
    for (const auto &c : cases)
        EXPECT_EQ(drawGradient(image, c.w, c.h, c.angle, 0, 0xFFFFFF), c.result)
            << c.w << "x" << c.h << " at " << c.angle;
}

TEST(Gradient, ZeroDegreesSweepsVerticalLinesLeftToRight)
{
    const auto points = gradientLines(100, 20, 0);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 204u);
    for (size_t j = 0; j < points->size(); j += 2) {
        const int x = int(j / 2);
        EXPECT_EQ((*points)[j].x, x);
        EXPECT_EQ((*points)[j + 1].x, x);
        // The lines reach 72 either way from the middle row 10 (10 + 72 and 10 - 72), well past
        // the 20 rows, so they cross the whole area.
        EXPECT_EQ((*points)[j].y, 82);
        EXPECT_EQ((*points)[j + 1].y, -62);
    }
    // Line x is drawn in colour x of 102: the first colour at the left edge.
    QImage image(100, 20, QImage::Format_RGB32);
    // Magenta has full red and full blue together, which no step from red to blue has, so a column
    // left unpainted fails.
    image.fill(Qt::magenta);
    drawGradient(image, 100, 20, 0, 0x0000FF, 0xFF0000);
    const auto colours = ColorRamp(0x0000FF, 0xFF0000, 102);
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(image.pixel(x, 0), rgbOf(colours[size_t(x)]));
        EXPECT_EQ(image.pixel(x, 19), rgbOf(colours[size_t(x)]));
    }
}

TEST(Gradient, OtherRightAnglesStartFromTheirEdge)
{
    // 90: horizontal lines from y 20 up to y -1, first colour at the bottom.
    auto points = gradientLines(100, 20, 90);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->front().y, 20);
    // The last pair starts at size - 2: 44 points make 22 lines, from y 20 to 20 - 21 = -1.
    EXPECT_EQ((*points)[points->size() - 2].y, -1);
    // 180: from x 100 down to x -1; 270: from y 0 to y 21.
    points = gradientLines(100, 20, 180);
    EXPECT_EQ(points->front().x, 100);
    EXPECT_EQ((*points)[points->size() - 2].x, -1);
    points = gradientLines(100, 20, 270);
    EXPECT_EQ(points->front().y, 0);
    EXPECT_EQ((*points)[points->size() - 2].y, 21);

    QImage image(100, 20, QImage::Format_RGB32);
    drawGradient(image, 100, 20, 90, 0x000000, 0xFFFFFF);
    // Row 19 is the second line, after y 20 just below the image, hence entry 1 of the 22.
    EXPECT_EQ(image.pixel(50, 19), rgbOf(ColorRamp(0, 0xFFFFFF, 22)[1]));
    EXPECT_LT(qRed(image.pixel(50, 19)), qRed(image.pixel(50, 0)));
}

TEST(Gradient, EquivalentAnglesPaintAlike)
{
    auto paint = [](double angle) { return paintAt(angle, 0x0000FF, 0x00FF00); };
    EXPECT_EQ(paint(360), paint(0));
    EXPECT_EQ(paint(-90), paint(270));
    // Beyond -90..360 the angle is brought back first, so the colours never
    // come out reversed.
    EXPECT_EQ(paint(450), paint(90));
    EXPECT_EQ(paint(-180), paint(180));
    EXPECT_EQ(paint(720 + 45), paint(45));
}

TEST(Gradient, BadInputDrawsNothingAndReturnsZero)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QImage before = image;
    EXPECT_EQ(drawGradient(image, 65535, 10, 0, 0, 0xFFFFFF), 0);
    EXPECT_EQ(drawGradient(image, -1, 10, 0, 0, 0xFFFFFF), 0);
    EXPECT_EQ(drawGradient(image, 10, 10, std::nan(""), 0, 0xFFFFFF), 0);
    EXPECT_EQ(drawGradient(image, 10, 10, INFINITY, 0, 0xFFFFFF), 0);
    EXPECT_EQ(image, before);
    // A null image is no target, but the count still comes back.
    QImage none;
    EXPECT_EQ(drawGradient(none, 100, 20, 0, 0, 0xFFFFFF), 204);
}

TEST(Gradient, ColorRampTables)
{
    // The step is 255 / 4 = 63.75: entry 1 rounds to 64 and entry 2, 127.5, to 128, while the last
    // entry is the second colour itself, not 191.25.
    EXPECT_EQ(ColorRamp(0, 0xFFFFFF, 4), (std::vector<quint32>{0, 0x404040, 0x808080, 0xFFFFFF}));
    const auto redToBlue = ColorRamp(255, 0xFF0000, 102);
    ASSERT_EQ(redToBlue.size(), 102u);
    EXPECT_EQ(redToBlue[1], 252u + 65536u * 2u); // 252.5 -> 252, 2.5 -> 2
    EXPECT_EQ(redToBlue.back(), 0xFF0000u);
    for (int n : {0, 1, -5})
        EXPECT_EQ(ColorRamp(0x123456, 0x654321, n), (std::vector<quint32>{0x123456, 0x654321}));
    for (quint32 c : ColorRamp(0x112233, 0x112233, 7))
        EXPECT_EQ(c, 0x112233u);
    // A system colour stays whole at the ends; the entries between use its
    // low bytes only.
    const auto system = ColorRamp(0x8000000F, 0x0000000F, 3);
    EXPECT_EQ(system[0], 0x8000000Fu);
    EXPECT_EQ(system[1], 0x0000000Fu);
}

TEST(Gradient, RotatePointTurnsCounterClockwiseOnScreen)
{
    const GradientPoint centre{10, 10};
    // Screen y grows downwards, so a counter-clockwise quarter turn takes the point 10 right of
    // the centre to 10 above it, at y 0.
    GradientPoint p{20, 10};
    RotatePoint(centre, p, 90);
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9); // up on the screen
    EXPECT_EQ(SafeDivide(1, 0), 0);
    EXPECT_EQ(SafeDivide(-3, 2), -1.5);
}

TEST(Gradient, OddPointCountLeavesTheLastPointUndrawn)
{
    for (int w = 0; w < 40; ++w)
        for (int h = 0; h < 40; h += 3)
            for (double a : {0.0, 30.0, 45.0, 90.0, 135.0, 200.0, 300.0, -45.0}) {
                const auto points = gradientLines(w, h, a);
                ASSERT_TRUE(points);
                QImage none;
                const int result = drawGradient(none, w, h, a, 0, 0xFFFFFF);
                const int n = int(points->size());
                // Two points make a line, so an odd last one has no partner: 7 points would give
                // 6.
                EXPECT_EQ(result, n % 2 ? n - 1 : n);
            }
}

TEST(Gradient, AnglesBeyondTheUsualRangeKeepTheColourOrderOfTheirEquivalent)
{
    auto paint = [](double angle) { return paintAt(angle, 0x000000, 0xFFFFFF); };
    // Where the first (dark) colour lies for each equivalent right angle.
    auto darkEdge = [](const QImage &image) {
        const int left = qRed(image.pixel(0, 15)), right = qRed(image.pixel(39, 15));
        const int top = qRed(image.pixel(20, 0)), bottom = qRed(image.pixel(20, 29));
        if (std::abs(left - right) > std::abs(top - bottom))
            return left < right ? "left" : "right";
        return top < bottom ? "top" : "bottom";
    };
    const struct
    {
        double angle;
        // Whole turns are added or taken off: -32768 + 92 * 360 = 352 and 32767 - 91 * 360 = 7.
        double equivalent;
        const char *edge; // for right angles only
    } cases[] = {
        {-450, 270, "top"},   {-360, 0, "left"},      {-270, 90, "bottom"}, {-100, 260, nullptr},
        {-91, 269, nullptr},  {361, 1, nullptr},      {450, 90, "bottom"},  {540, 180, "right"},
        {1000, 280, nullptr}, {-32768, 352, nullptr}, {32767, 7, nullptr},
    };
    for (const auto &c : cases) {
        const QImage image = paint(c.angle);
        EXPECT_EQ(image, paint(c.equivalent)) << c.angle;
        if (c.edge) {
            EXPECT_STREQ(darkEdge(image), c.edge) << c.angle;
        }
    }
}
