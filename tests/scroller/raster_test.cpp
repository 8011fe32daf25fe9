/*
 * Checks software drawing on small in-memory images by reading pixels back: lines, constant-alpha
 * blending, flood source sizes, rounded regions, colour conversion and the built-in knob. The line
 * tests start from an opaque black canvas and count every changed pixel, so a stray pixel fails as
 * surely as a missing one. The blend test carries one destination through several calls, so its
 * steps depend on their order.
 */
#include "knobimage.h"
#include "raster.h"

#include <gtest/gtest.h>

using namespace oscroller;

namespace {

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFF000000);
    return image;
}

// Counts pixels that differ from opaque black. RGB32 pixels read back with alpha 0xFF, which is
// why blank() fills with 0xFF000000 and not 0.
int countLit(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != 0xFF000000;
    return n;
}

} // namespace

TEST(Raster, LinesLeaveOutTheirEndPixel)
{
    QImage image = blank(20, 20);
    // The start is drawn and the end is not: x runs from 2 to 8, which gives 9 - 2 = 7 pixels.
    drawLine(image, 2, 5, 9, 5, 0xFFFFFFFF);
    EXPECT_EQ(image.pixel(2, 5), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(8, 5), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(9, 5), 0xFF000000u);
    EXPECT_EQ(countLit(image), 7);

    image = blank(20, 20);
    drawLine(image, 3, 10, 3, 2, 0xFFFFFFFF); // upwards
    EXPECT_EQ(image.pixel(3, 10), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(3, 2), 0xFF000000u);
    EXPECT_EQ(countLit(image), 8);

    image = blank(20, 20);
    drawLine(image, 0, 0, 10, 10, 0xFFFFFFFF); // diagonal
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(image.pixel(i, i), 0xFFFFFFFFu);
    EXPECT_EQ(countLit(image), 10);

    image = blank(20, 20);
    drawLine(image, 4, 4, 4, 4, 0xFFFFFFFF); // nothing to draw
    EXPECT_EQ(countLit(image), 0);
}

TEST(Raster, LinesAreClippedWithoutWalkingTheirLength)
{
    QImage image = blank(10, 10);
    // Far beyond the image on both ends: only the visible part is visited.
    drawLine(image, 5, -2000000000LL, 5, 2000000000LL, 0xFFFFFFFF);
    EXPECT_EQ(countLit(image), 10);
    image = blank(10, 10);
    // These coordinates do not fit in 32 bits, so they must stay 64-bit until the line is clipped;
    // what remains is the image's diagonal, 10 pixels.
    drawLine(image, -3000000000LL, -3000000000LL, 3000000000LL, 3000000000LL, 0xFFFFFFFF);
    EXPECT_EQ(countLit(image), 10);
    image = blank(10, 10);
    drawLine(image, 20, 0, 30, 9, 0xFFFFFFFF); // wholly outside
    EXPECT_EQ(countLit(image), 0);
    QImage none;
    drawLine(none, 0, 0, 5, 5, 0xFFFFFFFF); // no crash on a null image
}

TEST(Raster, ConstantAlphaBlend)
{
    QImage dest(10, 10, QImage::Format_RGB32);
    dest.fill(qRgb(0, 0, 0));
    QImage src(4, 4, QImage::Format_RGB32);
    src.fill(qRgb(200, 100, 255));
    // Alpha 128 of 255 over black leaves about half: 200 * 128 / 255 is 100.4, 100 gives 50.2 and
    // 255 gives 128. The tolerance of 1 allows for rounding.
    ASSERT_TRUE(alphaBlend(dest, QRect(2, 2, 4, 4), src, QRect(0, 0, 4, 4), 128));
    EXPECT_NEAR(qRed(dest.pixel(2, 2)), 100, 1);
    EXPECT_NEAR(qGreen(dest.pixel(5, 5)), 50, 1);
    EXPECT_NEAR(qBlue(dest.pixel(3, 4)), 128, 1);
    EXPECT_EQ(dest.pixel(6, 6), qRgb(0, 0, 0));
    EXPECT_EQ(dest.pixel(1, 2), qRgb(0, 0, 0));

    // Opaque, stretched, clipped at the destination's edge.
    ASSERT_TRUE(alphaBlend(dest, QRect(8, 0, 5, 3), src, QRect(0, 0, 2, 2), 255));
    // The target spans x 8 to 12 but the image ends at 9. The source has one colour, so the
    // expected value does not depend on how stretching samples it.
    EXPECT_EQ(dest.pixel(9, 2), qRgb(200, 100, 255));
    // An alpha above 255 counts as opaque, below 0 as clear.
    dest.fill(qRgb(0, 0, 0));
    alphaBlend(dest, QRect(0, 0, 1, 1), src, QRect(0, 0, 1, 1), 999);
    alphaBlend(dest, QRect(1, 0, 1, 1), src, QRect(0, 0, 1, 1), -5);
    EXPECT_EQ(dest.pixel(0, 0), qRgb(200, 100, 255));
    EXPECT_EQ(dest.pixel(1, 0), qRgb(0, 0, 0));

    // Refused: empty or negative sizes, a source rectangle beyond the source.
    const QImage before = dest;
    EXPECT_FALSE(alphaBlend(dest, QRect(0, 0, 0, 3), src, QRect(0, 0, 2, 2), 255));
    EXPECT_FALSE(alphaBlend(dest, QRect(0, 0, 3, -3), src, QRect(0, 0, 2, 2), 255));
    // Columns 2 to 4 are asked for, but the source is 4 wide and ends at column 3.
    EXPECT_FALSE(alphaBlend(dest, QRect(0, 0, 3, 3), src, QRect(2, 2, 3, 3), 255));
    EXPECT_EQ(dest, before);
}

TEST(Raster, FloodSourceIsNoLargerThanTheSurface)
{
    // Each axis is cut to the surface separately: 200x7 on 100x50 becomes 100x7. A zero or
    // negative request gives an invalid QSize, while an empty surface still gives one pixel per
    // axis.
    const struct
    {
        int w, h;
        QSize surface, source;
    } cases[] = {
        {10, 5, {100, 50}, {10, 5}},   {30000, 32767, {100, 50}, {100, 50}},
        {200, 7, {100, 50}, {100, 7}}, {0, 5, {100, 50}, {}},
        {5, -3, {100, 50}, {}},        {5, 5, {0, 0}, {1, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(floodSourceSize(c.w, c.h, c.surface), c.source) << c.w << "x" << c.h;
}

TEST(Raster, RoundedShapes)
{
    // Radius 0 or 1: the plain rectangle.
    EXPECT_EQ(roundRectRegion(20, 10, 0, 0), QRegion(0, 0, 20, 10));
    EXPECT_EQ(roundRectRegion(20, 10, 1, 1), QRegion(0, 0, 20, 10));
    EXPECT_TRUE(roundRectRegion(0, 10, 5, 5).isEmpty());
    const QRegion r = roundRectRegion(40, 30, 12, 12);
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_FALSE(r.contains(QPoint(39, 29)));
    EXPECT_TRUE(r.contains(QPoint(20, 0)));
    EXPECT_TRUE(r.contains(QPoint(0, 15)));
    EXPECT_TRUE(r.contains(QPoint(39, 15)));
    // Radii larger than the shape are cut to it.
    EXPECT_FALSE(roundRectRegion(10, 10, 500, 500).isEmpty());
}

TEST(Raster, ColoursAndSystemColours)
{
    EXPECT_EQ(oleToRgb(0x0000FF), qRgb(255, 0, 0));
    // The low byte is red: 0xF7D0BB becomes red 0xBB, green 0xD0 and blue 0xF7.
    EXPECT_EQ(oleToRgb(0xF7D0BB), qRgb(0xBB, 0xD0, 0xF7));
    EXPECT_EQ(oleToRgb(0x8000000F), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(oleToRgb(0x800000FF), qRgb(0, 0, 0)); // unknown system colour
    // penToRgb does not look up system colours: the top byte is dropped and 0x0F is taken as red.
    EXPECT_EQ(penToRgb(0x8000000F), qRgb(0x0F, 0, 0));
}

TEST(Raster, BuiltInKnobPattern)
{
    for (bool vertical : {false, true}) {
        const QImage k = builtInKnob(vertical);
        const int w = vertical ? 21 : 11, h = vertical ? 11 : 21;
        ASSERT_EQ(k.size(), QSize(w, h));
        const QRgb white = 0xFFFFFFFF, black = 0xFF000000, light = 0xFFDFDFDF, dark = 0xFF7F7F7F, face = 0xFFBFBFBF;
        EXPECT_EQ(k.pixel(0, 0), white);
        EXPECT_EQ(k.pixel(w - 2, 0), white);
        // The black right and bottom edges own the shared corners, so white stops at w - 2 in the
        // top row. The inner ring follows the same rule, with dark over light.
        EXPECT_EQ(k.pixel(w - 1, 0), black);
        EXPECT_EQ(k.pixel(0, h - 1), black);
        EXPECT_EQ(k.pixel(0, h / 2), white);
        EXPECT_EQ(k.pixel(w - 1, h / 2), black);
        EXPECT_EQ(k.pixel(1, 1), light);
        EXPECT_EQ(k.pixel(w - 3, 1), light);
        EXPECT_EQ(k.pixel(w - 2, 1), dark);
        EXPECT_EQ(k.pixel(1, h - 2), dark);
        EXPECT_EQ(k.pixel(w - 2, h - 2), dark);
        EXPECT_EQ(k.pixel(1, 2), light);
        EXPECT_EQ(k.pixel(2, 2), face);
        EXPECT_EQ(k.pixel(w - 3, h - 3), face);
        EXPECT_EQ(k.pixel(w - 2, h - 3), dark);
    }
}
