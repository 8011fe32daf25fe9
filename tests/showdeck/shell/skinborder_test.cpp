#include "shellfixture.h"

#include <QColor>

#include <cstdlib>

// The left border is 30 pixels wide all along, like the right one: where no
// band covers it, the window's blue starts at x 30, not at 40.
TEST_F(ShellTest, TheLeftBorderHasNoStepBetweenTheBands)
{
    const QColor windowBlue(0, 102, 153);
    for (const QRect area : {QRect(0, 0, 1024, 738), QRect(0, 0, 1280, 800)}) {
        platform::setWorkAreaOverride(area);
        Main &m = loadMain();
        const QImage shot = m.grab().toImage();
        ASSERT_EQ(shot.size(), area.size());
        int between = 0;
        for (int y = 47; y < area.height() - 45; ++y) {
            EXPECT_NE(QColor(shot.pixel(29, y)), windowBlue) << "y " << y;
            if (QColor(shot.pixel(45, y)) != windowBlue)
                continue;
            ++between;
            // The stretched border is smoothed: a level either way is no seam.
            for (int x = 30; x < 45; ++x) {
                const QRgb c = shot.pixel(x, y);
                ASSERT_LE(std::abs(qRed(c) - windowBlue.red()) + std::abs(qGreen(c) - windowBlue.green()) +
                              std::abs(qBlue(c) - windowBlue.blue()),
                          3)
                    << "x " << x << " y " << y << " in " << area.width();
            }
        }
        EXPECT_GE(between, 10) << "the gaps between the bands";
        main.reset();
    }
}

// The bottom corners carry on the shading of the borders they join, so the
// frame shows no seam where a corner meets a side or the bottom border.
TEST_F(ShellTest, TheBottomCornersJoinTheirBordersWithoutASeam)
{
    Main &m = loadMain();
    const QImage shot = m.grab().toImage();
    const int W = shot.width();
    const int H = shot.height();
    auto distance = [&](QPoint a, QPoint b) {
        const QRgb p = shot.pixel(a);
        const QRgb q = shot.pixel(b);
        return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    };
    for (int x : {2, 15, 28, W - 3, W - 15, W - 28}) {
        const int cornerTop = x < W / 2 ? H - 45 : H - 44;
        EXPECT_LE(distance(QPoint(x, cornerTop - 1), QPoint(x, cornerTop)), 3) << "side to corner at x " << x;
    }
    for (int y : {H - 2, H - 15, H - 30}) {
        EXPECT_LE(distance(QPoint(39, y), QPoint(40, y)), 3) << "left corner to bottom at y " << y;
        EXPECT_LE(distance(QPoint(W - 42, y), QPoint(W - 41, y)), 3) << "right corner to bottom at y " << y;
    }
}
