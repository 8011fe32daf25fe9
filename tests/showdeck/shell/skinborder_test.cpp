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
