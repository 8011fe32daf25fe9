#include "preview/previewframe.h"

#include "controls/imagelist.h"

#include <algorithm>

FixtureDrawing::FixtureDrawing()
    : shown(previewframe::PictureSize, previewframe::PictureSize, QImage::Format_RGB32)
{
    shown.fill(Qt::black);
}

namespace previewframe {

namespace {

bool setPicture(FixtureDrawing &d, const QImage &picture)
{
    if (picture.isNull())
        return false;
    // Setting the picture replaces the whole surface: earlier drawings go.
    d.composite = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    d.surface = d.composite;
    return true;
}

} // namespace

bool composeOverlay(FixtureDrawing &d, const platform::ImageList &list, int colour, int gobo)
{
    return setPicture(d, list.overlay(colour, gobo));
}

bool composePlain(FixtureDrawing &d, const platform::ImageList &list, int colour)
{
    return setPicture(d, list.picture(colour));
}

void render(FixtureDrawing &d, bool turned, int16_t angle)
{
    d.FixtureGraphics.CreateFromHDC(&d.surface);
    d.FixtureBitmap.CreateFromHBitmap(d.composite);
    if (!turned)
        return;
    cGraphics &g = d.FixtureGraphics;
    g.RotateTransform(float(angle), gdi::MatrixOrderPrepend);
    g.TranslateTransform(50.0f, 50.0f, gdi::MatrixOrderAppend);
    g.DrawImageRectI(d.FixtureBitmap.Handle(), 50, 50, -100, -100);
    g.ResetTransform();
}

void clear(FixtureDrawing &d)
{
    d.shown.fill(Qt::black);
}

void blend(FixtureDrawing &d, int32_t alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || d.surface.isNull())
        return;
    // Constant opacity over what is shown: dst = src * a / 255 + dst * (255 - a) / 255,
    // the work picture stretched onto the whole shown picture.
    QImage src = d.surface.size() == d.shown.size()
                     ? d.surface.convertToFormat(QImage::Format_RGB32)
                     : d.surface.scaled(d.shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
    const int a = alpha;
    const auto mix = [a](int s, int t) { return (s * a + t * (255 - a) + 127) / 255; };
    for (int y = 0; y < d.shown.height(); ++y) {
        auto *dst = reinterpret_cast<QRgb *>(d.shown.scanLine(y));
        const auto *from = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < d.shown.width(); ++x)
            dst[x] = qRgb(mix(qRed(from[x]), qRed(dst[x])), mix(qGreen(from[x]), qGreen(dst[x])),
                          mix(qBlue(from[x]), qBlue(dst[x])));
    }
}

void close(FixtureDrawing &d)
{
    d.FixtureGraphics.Dispose();
    d.FixtureBitmap.Dispose();
}

} // namespace previewframe
