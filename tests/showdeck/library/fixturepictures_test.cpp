/*
 * Checks the drawn effect pictures and function icons through their pixels: valid numbers give
 * distinct images, numbers out of range or a zero size give a null image, and colours and gobos
 * look as their code demands. Raw image bytes serve as set keys, so two pictures count as alike
 * only if they match byte for byte.
 */
#include "library/fixturepictures.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace fixturepictures;

TEST(FixturePictures, EveryPictureExistsAndNoTwoPresetPicturesLookAlike)
{
    QSet<QByteArray> seen;
    for (int code = 1; code <= 56; ++code) {
        const QImage img = effectPicture(code, 40);
        ASSERT_FALSE(img.isNull()) << code;
        EXPECT_EQ(img.size(), QSize(40, 40));
        const QByteArray bytes(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << "picture " << code << " repeats an earlier one";
        seen.insert(bytes);
        EXPECT_FALSE(effectPictureTag(code).isEmpty());
    }
    QSet<QByteArray> icons;
    for (int n = 1; n <= 14; ++n) {
        const QImage img = functionIcon(n);
        ASSERT_FALSE(img.isNull()) << n;
        icons.insert(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
    }
    // A repeated icon would collapse in the set and bring its size below 14.
    EXPECT_EQ(icons.size(), 14);
    for (int bad : {0, 57, -3})
        EXPECT_TRUE(effectPicture(bad).isNull());
    EXPECT_TRUE(functionIcon(15).isNull());
    EXPECT_TRUE(effectPicture(1, 0).isNull());
}

TEST(FixturePictures, ColoursShowTheirColourAndGobosAreBlackAndWhite)
{
    const QImage red = effectPicture(7, 100);
    EXPECT_EQ(red.pixelColor(50, 50), QColor(255, 0, 0));
    // Code 15 is a two-colour picture made of the plain colours 1 and 13; 24 is a gobo and has no
    // halves.
    const auto [blue, yellow] = halfColors(15);
    EXPECT_EQ(blue, effectColor(1));
    EXPECT_EQ(yellow, effectColor(13));
    EXPECT_FALSE(halfColors(24).first.isValid());
    EXPECT_FALSE(effectColor(15).isValid());

    EXPECT_EQ(effectPicture(24, 100).pixelColor(50, 50), QColor(Qt::white)); // open gobo passes light
    for (int code = 24; code <= 45; ++code) {
        const QImage img = effectPicture(code, 100);
        EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::black)) << code;
        for (int y = 0; y < 100; y += 7)
            for (int x = 0; x < 100; x += 7) {
                // Equal red, green and blue admit grey too. Steps of 7 give 15 by 15 samples per
                // picture.
                const QColor c = img.pixelColor(x, y);
                EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << code << " at " << x << "," << y;
            }
    }
}
