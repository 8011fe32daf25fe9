#pragma once

// The Bode markers' readouts and drag choices, free of widgets.

#include "bodemath.h"

#include <QString>

namespace bode {

// Plot geometry for the markers: the area's edges and size.
struct MarkerArea {
    int left = 15;
    int top = 15;
    int width = 500;
    int height = 270;
};

// The amplitude (or phase) readout at the horizontal markers. The second
// marker above the area (at -300) means the single-marker modes.
QString ampReadout(const MarkerArea &a, int marker1Y, int marker2Y, const RangeRow &range, int dbPerDiv,
                   bool phaseMarkers);

// The frequency readout at the vertical marker; `dragging` uses the wider
// units written while the marker moves.
QString freqReadout(const MarkerArea &a, int markerX, int32_t bodeRange, int32_t span, bool logScale,
                    bool dragging = false);

// Which marker a left click takes: 1 the frequency marker, 3 or 4 the first
// or second horizontal marker (only when strictly nearer; a tie takes the
// frequency marker, equal horizontal distances the first).
int dragTarget(int freqX, int marker1Y, int marker2Y, int x, int y);

} // namespace bode
