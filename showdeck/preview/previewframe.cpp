#include "preview/previewframe.h"

#include "controls/imagelist.h"

#include <QPainter>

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
    QPainter p(&d.shown);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(alpha / 255.0);
    p.drawImage(QRectF(d.shown.rect()), d.surface, QRectF(d.surface.rect()));
}

void close(FixtureDrawing &d)
{
    d.FixtureGraphics.Dispose();
    d.FixtureBitmap.Dispose();
}

} // namespace previewframe
