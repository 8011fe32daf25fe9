/*
 * Draws the knob's bevelled face pixel by pixel and keeps one finished image for each track
 * direction, built on the first call and then reused.
 */
#include "knobimage.h"

namespace oscroller {

QImage drawRaisedButton(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    constexpr QRgb white = 0xFFFFFFFF, black = 0xFF000000, light = 0xFFDFDFDF, dark = 0xFF7F7F7F, face = 0xFFBFBFBF;
    QImage image(width, height, QImage::Format_RGB32);
    const int w = width, h = height;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb c = face;
            // The order of these tests settles the corners: black wins over white at the top right
            // and bottom left, and the dark inner shadow wins over the light edge at the lower
            // left. A 1 x 1 button is all black.
            if (y == h - 1 || x == w - 1)
                c = black;
            else if (y == 0 || x == 0)
                c = white;
            else if (y == 1)
                c = x == w - 2 ? dark : light;
            else if (y == h - 2)
                c = dark;
            else if (x == 1)
                c = light;
            else if (x == w - 2)
                c = dark;
            row[x] = c;
        }
    }
    return image;
}

QImage builtInKnob(bool vertical)
{
    static const QImage horizontal = drawRaisedButton(11, 21);
    static const QImage upright = drawRaisedButton(21, 11);
    return vertical ? upright : horizontal;
}

} // namespace oscroller
