#pragma once

// The sweep's per-point rules, free of widgets: when to take another
// acquisition, the automatic range step, the DC point's reading, the
// plot messages, the grid positions and the memo read back as traces.

#include "bodemath.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bode {

// The last two readings, carried from point to point, and the count of
// acquisitions of the current point.
struct RepeatState {
    double current = 0;
    double previous = 0;
    int count = 0;

    void startPoint() { count = 0; }
    void take(double rms)
    {
        previous = current;
        current = rms;
        ++count;
    }
};

// After an acquisition: another one is taken while the reading is not yet
// stable (up to the 21st, not at the first point, not with 100 % steps),
// while the wait time runs, and while the trace's mean level lies outside
// 65..191 counts (up to the 31st).
bool takeAnother(const RepeatState &r, int64_t fTicks, int64_t stepTicks, bool waitElapsed, int dcMeanCounts);

// Automatic scale: the caption of the range to switch to, or nullopt to
// accept the point (in range, or already at the end of the table).
std::optional<QString> autoScaleSwitch(double rms, const RangeRow &range);

// The DC point: the RMS of a sine whose peak-to-peak is the DC step.
double dcStepRms(double dc1, double dc2);

// The message under the plot after a point (the later rule wins).
QString pointMessage(int y, int height, int dcMeanCounts);

// Grid: x offsets of the vertical lines and y offsets of the horizontal ones.
std::vector<int> verticalGridLines(int width, int32_t span, bool logScale);
std::vector<int> horizontalGridLines(int height);

// The memo read back for a replot: each trace's points as f (the sweep
// variable), dBV and phase. The first line (a header) is not read; a line
// without TAB or with a frequency or dBV that is not a number ends the
// traces; with multiple traces a "  Hz" header starts the next trace.
struct StoredPoint {
    double f;
    double dbv;
    double phase;
};
using StoredTrace = std::vector<StoredPoint>;
std::vector<StoredTrace> storedTraces(const QStringList &memo, bool multiTrace, int32_t range, int32_t span);

// Whether the replot draws a point at x offset `x` (rounded, from the area's
// left edge): left of -100 (log) or 0 (linear) and right of 1000 are not.
bool replotDraws(double f, int width, int32_t span, bool logScale);

} // namespace bode
