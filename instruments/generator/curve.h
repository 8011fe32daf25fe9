#pragma once

// The generator window's small waveform preview: a 160 x 128 picture of the
// memory image on a grid, two periods of a periodic waveform, an envelope
// of a sweep or a sample sequence, a schematic of a square or a triangle.
// Spans +-10 V, beside the scale labels of the window.

#include <QImage>

#include <cstdint>
#include <vector>

struct GeneratorState;

namespace curve {

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 128;

// The picture row of sample byte b (the sample mapping) and of the flipped
// mapping that the square and triangle schematics use.
int sampleRow(const GeneratorState &s, int b);
int flippedRow(const GeneratorState &s, int b);

QImage Curve(const GeneratorState &s);

// The wave editor's preview, the same size: two cycles of a 32000-point
// memory image across the width, byte 0 on the line at one eighth of the
// height ("+1"), 255 on the line at seven eighths ("-1").
int editorRow(int sample);
QImage curve_1(const std::vector<int32_t> &samples);
// The editor's empty preview: grid, frame and centre line.
QImage curve_0();

} // namespace curve
