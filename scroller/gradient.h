#pragma once

// The two-colour linear gradient: a sweep of parallel one-pixel lines, each
// in a colour of its own stepped from the first colour to the second.

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace oscroller {

struct GradientPoint
{
    double x = 0;
    double y = 0;
};

struct LineEnd
{
    int32_t x = 0;
    int32_t y = 0;
};

// Turns point about centre by angle degrees (counter-clockwise on screen).
void RotatePoint(const GradientPoint &centre, GradientPoint &point, double angle);

// N colours from colour1 to colour2 (N at least 2); each channel steps by
// (c2 - c1) / N and the last entry is colour2 itself.
std::vector<quint32> ColorRamp(quint32 colour1, quint32 colour2, int32_t n);

// a / b; a failing division gives 0.
double SafeDivide(double a, double b);

// The gradient's lines for an area of width x height at angle degrees:
// consecutive pairs of points are the ends of one line. Nothing for an area
// beyond 0..65534 or a non-finite angle. Angles outside -90..360 are brought
// into 0..360 first, so every angle paints like its equivalent.
std::optional<std::vector<LineEnd>> gradientLines(int width, int height, double angle);

// Draws the gradient onto image (clipped to it); returns twice the number of
// lines drawn, 0 on bad input.
int drawGradient(QImage &image, int width, int height, double angle, quint32 colour1, quint32 colour2);

} // namespace oscroller
