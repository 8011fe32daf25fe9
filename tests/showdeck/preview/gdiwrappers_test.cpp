// The preview's drawing objects: status codes, CurErr, the Error event and
// what the turned, mirrored draw puts where.

#include "preview/gdiwrappers.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace {

// A 100 x 100 picture with one colour per quadrant.
QImage quadrants()
{
    // The image starts with undefined pixels; the four fills below meet at 50 without a gap or an
    // overlap, so each pixel is set exactly once.
    QImage img(100, 100, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 50, 50, Qt::red);
    p.fillRect(50, 0, 50, 50, Qt::green);
    p.fillRect(0, 50, 50, 50, Qt::blue);
    p.fillRect(50, 50, 50, 50, Qt::yellow);
    return img;
}

struct Quadrants
{
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};

// Reads the middle of each quadrant, 25 pixels away from the seams, so smoothing where two colours
// meet can't change a sample. The fixed points need an image of at least 76 x 76 pixels.
Quadrants quadrantsOf(const QImage &img)
{
    return {img.pixel(25, 25), img.pixel(75, 25), img.pixel(25, 75), img.pixel(75, 75)};
}

// The preview's turned draw of picture onto surface.
void drawTurned(QImage &surface, const QImage &picture, float angle)
{
    cGraphics g;
    cBitmap b;
    // A failed ASSERT returns from this helper only; the calling test goes on and checks its
    // pixels all the same.
    ASSERT_EQ(g.CreateFromHDC(&surface), 0);
    ASSERT_EQ(b.CreateFromHBitmap(picture), 0);
    EXPECT_EQ(g.RotateTransform(angle, gdi::MatrixOrderPrepend), 0);
    EXPECT_EQ(g.TranslateTransform(50, 50, gdi::MatrixOrderAppend), 0);
    // The negative size draws from 50 down to -50 on both axes, which mirrors the picture both
    // ways and puts its centre on the origin that the rotation turns about. At angle 0 the
    // picture's corner (0, 0) is drawn at (50, 50), and the appended translation takes it to (100,
    // 100), the far corner of the surface.
    EXPECT_EQ(g.DrawImageRectI(b.Handle(), 50, 50, -100, -100), 0);
    EXPECT_EQ(g.ResetTransform(), 0);
    g.Dispose();
    b.Dispose();
}

} // namespace

// Code 0 and codes outside the table, tried just past its end with 21 and below it with -1, share
// one fallback text. The wrappers' GdiErrorString must agree with the free function.
TEST(GdiWrappers, ErrorTexts)
{
    EXPECT_EQ(gdi::errorString(0), QStringLiteral("Unknown GDI+ Error"));
    EXPECT_EQ(gdi::errorString(1), QStringLiteral("Generic Error"));
    EXPECT_EQ(gdi::errorString(2), QStringLiteral("Invalid Parameter"));
    EXPECT_EQ(gdi::errorString(13), QStringLiteral("Unknown Image Format"));
    EXPECT_EQ(gdi::errorString(17), QStringLiteral("Unsupported Gdiplus Version"));
    EXPECT_EQ(gdi::errorString(20), QStringLiteral("Property Not Supported"));
    EXPECT_EQ(gdi::errorString(21), QStringLiteral("Unknown GDI+ Error"));
    EXPECT_EQ(gdi::errorString(-1), QStringLiteral("Unknown GDI+ Error"));
    cBitmap b;
    cGraphics g;
    EXPECT_EQ(b.GdiErrorString(2), QStringLiteral("Invalid Parameter"));
    EXPECT_EQ(g.GdiErrorString(10), QStringLiteral("File Not Found"));
}

TEST(GdiWrappers, FailureIsKeptAndReportedUntilASuccess)
{
    cGraphics g;
    std::vector<std::pair<int32_t, QString>> errors;
    g.Error = [&](int32_t status, const QString &text) { errors.emplace_back(status, text); };

    // No surface yet: every call fails without drawing anything.
    EXPECT_EQ(g.RotateTransform(10, 0), gdi::InvalidParameter);
    EXPECT_EQ(g.CurErr(), gdi::InvalidParameter);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, QStringLiteral("Invalid Parameter"));

    QImage surface(10, 10, QImage::Format_RGB32);
    EXPECT_EQ(g.CreateFromHDC(&surface), 0);
    EXPECT_NE(g.Handle(), 0);
    EXPECT_EQ(g.CurErr(), 0);
    EXPECT_EQ(errors.size(), 1u);

    // An order that is neither prepend nor append, and a non-finite angle.
    EXPECT_EQ(g.TranslateTransform(1, 1, 2), gdi::InvalidParameter);
    EXPECT_EQ(g.RotateTransform(std::numeric_limits<float>::quiet_NaN(), 0), gdi::InvalidParameter);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(g.ResetTransform(), 0);
    EXPECT_EQ(g.CurErr(), 0);

    g.Dispose();
    EXPECT_EQ(g.Handle(), 0);
    g.Dispose(); // twice is harmless
    EXPECT_EQ(g.CreateFromHDC(nullptr), gdi::OutOfMemory);
    EXPECT_EQ(g.Handle(), 0);
}

TEST(GdiWrappers, BitmapHandleLivesUntilDispose)
{
    const int before = gdi::liveImages();
    int32_t handle = 0;
    {
        cBitmap b;
        int errors = 0;
        b.Error = [&](int32_t, const QString &) { ++errors; };
        EXPECT_EQ(b.CreateFromHBitmap(QImage()), gdi::InvalidParameter);
        EXPECT_EQ(b.Handle(), 0);
        EXPECT_EQ(errors, 1);

        EXPECT_EQ(b.CreateFromHBitmap(quadrants()), 0);
        EXPECT_EQ(b.CurErr(), 0);
        handle = b.Handle();
        ASSERT_NE(handle, 0);
        ASSERT_NE(gdi::imageOf(handle), nullptr);
        // Creating again releases the earlier image.
        EXPECT_EQ(b.CreateFromHBitmap(quadrants()), 0);
        // The second image must get a new number: if the old one were used again, this lookup
        // would find the new image.
        EXPECT_EQ(gdi::imageOf(handle), nullptr);
        EXPECT_EQ(gdi::liveImages(), before + 1);
        handle = b.Handle();
    }
    // Destroyed with its image: a stale handle finds nothing and drawing with
    // it fails instead of reading freed memory.
    EXPECT_EQ(gdi::liveImages(), before);
    QImage surface(100, 100, QImage::Format_RGB32);
    surface.fill(Qt::black);
    cGraphics g;
    ASSERT_EQ(g.CreateFromHDC(&surface), 0);
    EXPECT_EQ(g.DrawImageRectI(handle, 0, 0, 100, 100), gdi::InvalidParameter);
    EXPECT_EQ(g.DrawImageRectI(0, 0, 0, 100, 100), gdi::InvalidParameter);
    EXPECT_EQ(surface.pixel(50, 50), qRgb(0, 0, 0));
}

TEST(GdiWrappers, PlainStretchedDraw)
{
    QImage surface(100, 100, QImage::Format_RGB32);
    surface.fill(Qt::black);
    cGraphics g;
    cBitmap b;
    ASSERT_EQ(g.CreateFromHDC(&surface), 0);
    ASSERT_EQ(b.CreateFromHBitmap(quadrants()), 0);
    EXPECT_EQ(g.DrawImageRectI(b.Handle(), 0, 0, 50, 50), 0);
    // The picture is halved: (10, 10) shows its point near (20, 20), which is red, and (40, 40)
    // the one near (80, 80), which is yellow. (75, 75) lies outside the target rectangle and keeps
    // the fill.
    EXPECT_EQ(surface.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(40, 40), qRgb(255, 255, 0));
    EXPECT_EQ(surface.pixel(75, 75), qRgb(0, 0, 0));
}

TEST(GdiWrappers, TurnedDrawAtAngleZeroIsAHalfTurnAboutTheCentre)
{
    QImage surface(100, 100, QImage::Format_RGB32);
    surface.fill(Qt::black);
    drawTurned(surface, quadrants(), 0);
    const Quadrants q = quadrantsOf(surface);
    // Surface pixel (x, y) shows picture pixel (99 - x, 99 - y), so the sample at (25, 25) comes
    // from (74, 74) in the yellow quadrant.
    EXPECT_EQ(q.topLeft, qRgb(255, 255, 0));
    EXPECT_EQ(q.topRight, qRgb(0, 0, 255));
    EXPECT_EQ(q.bottomLeft, qRgb(0, 255, 0));
    EXPECT_EQ(q.bottomRight, qRgb(255, 0, 0));
    // Exactly on the picture: the corners are covered too.
    EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(surface.pixel(99, 99), qRgb(255, 0, 0));
}

TEST(GdiWrappers, TurnedDrawByAQuarterMovesEachQuadrantOnClockwise)
{
    QImage surface(100, 100, QImage::Format_RGB32);
    surface.fill(Qt::black);
    drawTurned(surface, quadrants(), 90);
    // Half a turn from the mirroring and a quarter turn clockwise: the red
    // top left quadrant ends bottom left.
    const Quadrants q = quadrantsOf(surface);
    // The red quadrant's centre (25, 25) is drawn at (25, 25) ahead of the transform; the quarter
    // turn takes (x, y) to (-y, x), here (-25, 25), and the translation brings it to (25, 75).
    EXPECT_EQ(q.bottomLeft, qRgb(255, 0, 0));
    EXPECT_EQ(q.topLeft, qRgb(0, 255, 0));
    EXPECT_EQ(q.topRight, qRgb(255, 255, 0));
    EXPECT_EQ(q.bottomRight, qRgb(0, 0, 255));
}

TEST(GdiWrappers, TurnedDrawAtFortyFiveDegreesLeavesTheCornersShowingThrough)
{
    QImage surface(100, 100, QImage::Format_RGB32);
    surface.fill(Qt::white);
    drawTurned(surface, quadrants(), 45);
    // Turned by 45 degrees, the square covers the points whose horizontal and vertical distances
    // from the centre add up to at most about 70.7. For (1, 1) they add up to about 98, for (50,
    // 10) to about 40.
    EXPECT_EQ(surface.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(surface.pixel(98, 98), qRgb(255, 255, 255));
    EXPECT_NE(surface.pixel(50, 10), qRgb(255, 255, 255));
}

TEST(GdiWrappers, TransformOrders)
{
    QImage surface(10, 10, QImage::Format_RGB32);
    cGraphics g;
    ASSERT_EQ(g.CreateFromHDC(&surface), 0);
    // Rotation prepended, translation appended: turn first, then move.
    g.RotateTransform(90, gdi::MatrixOrderPrepend);
    g.TranslateTransform(50, 50, gdi::MatrixOrderAppend);
    const QPointF a = g.worldTransform().map(QPointF(10, 0));
    // (10, 0) turns to (0, 10) and then moves to (50, 60). The other order would move to (60, 50)
    // first and turn that to (-50, 60).
    EXPECT_NEAR(a.x(), 50, 1e-9);
    EXPECT_NEAR(a.y(), 60, 1e-9);
    // Prepending a translation moves before the turn.
    g.TranslateTransform(10, 0, gdi::MatrixOrderPrepend);
    const QPointF b = g.worldTransform().map(QPointF(0, 0));
    EXPECT_NEAR(b.x(), 50, 1e-9);
    EXPECT_NEAR(b.y(), 60, 1e-9);
    g.ResetTransform();
    EXPECT_TRUE(g.worldTransform().isIdentity());
}
