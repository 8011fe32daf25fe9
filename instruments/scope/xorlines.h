#pragma once

// One-pixel polylines on an RGB32 picture, pixel for pixel as QPainter
// draws them with a zero-width pen and antialiasing off (the same pixels,
// the same joins, the same clipping at the picture's edges), in NOT-XOR or
// copy mode. QPainter hands the pixels of such a line to its blend in
// batches that it spreads over threads: for a trace of a few thousand
// pixels that costs more than the pixels themselves. Drawing the same
// polyline twice in NOT-XOR mode restores the picture exactly, as with
// QPainter.

#include <QImage>
#include <QPoint>
#include <QRect>

namespace xorlines {

enum class Mode {
    NotXor, // pixel = NOT(colour XOR pixel), QPainter::RasterOp_NotSourceXorDestination
    Copy,   // pixel = colour, QPainter::CompositionMode_Source
};

// Draws the polyline through points[0..count-1] with colour (an opaque
// 0xAARRGGBB value) on image (Format_RGB32 or ARGB32 kinds), as
// QPainter::drawPolyline does; one point is drawn as QPainter::drawPoint
// does. Returns the smallest rectangle holding every pixel written (empty
// when none was).
QRect drawPolyline(QImage &image, const QPoint *points, int count, QRgb colour, Mode mode);

} // namespace xorlines
