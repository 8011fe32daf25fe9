#pragma once

// Pixel work on the fader's backing images: colours, lines, constant-alpha
// blends and rounded window shapes. Images are QImage::Format_RGB32.

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>

namespace oscroller {

// An automation colour (0x00BBGGRR, or 0x800000nn for a system colour) as the
// pixel it paints. System colours come from the classic desktop scheme.
QRgb oleToRgb(quint32 colour);

// A pen colour as the line drawing used it: the three low bytes, as given.
QRgb penToRgb(quint32 colour);

// One-pixel line from (x0, y0) towards (x1, y1), leaving out the end pixel
// as the original line drawing did; clipped to the image.
void drawLine(QImage &image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, QRgb colour);

// Blends srcRect of src over destRect of dest with a constant alpha 0..255
// (stretched nearest-neighbour when the sizes differ). Returns false, and
// changes nothing, for empty or negative sizes and a source rectangle
// outside the source image; the destination is clipped.
bool alphaBlend(QImage &dest, const QRect &destRect, const QImage &src, const QRect &srcRect, int alpha);

// The size of the one-colour image a flood of w x h blends from. A solid
// colour blends the same from any size, so it is no larger than the surface
// it is drawn on (and at least 1 x 1): a saved flood width or border far
// beyond the fader must not make it huge. Empty when w or h is below 1.
QSize floodSourceSize(int w, int h, const QSize &surface);

// The shape of a rectangle (0, 0, w, h) with corners rounded by an ellipse
// of ew x eh; a plain rectangle when either is below 2.
QRegion roundRectRegion(int w, int h, int ew, int eh);

} // namespace oscroller
