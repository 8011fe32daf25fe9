#pragma once

// The Bode plotter's arithmetic, free of widgets: the sweep's frequency
// plan, the generator decade and time-base switching, the CH1 range table,
// the level and phase pixels and the memo texts. The sweep and the replot
// share these, so a point is drawn the same way by both.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace bode {

// The sweep variable f counts in ten-thousandths: every step factor and
// every start frequency is a whole number of them, so f never drifts
// (summing 0.1 in binary would reach 9.99999999999998 instead of 10).
inline constexpr int64_t kTicks = 10000;

// Sweep settings that decide the points.
struct PlanSettings {
    int32_t range = 100000;    // BodeRange: ten times the end frequency in Hz
    int32_t span = 1000;       // BodeSpan: end / start
    bool logSteps = true;      // BodeLogSteps
    bool logScale = true;      // BodeLogScale
    bool startDC = false;      // BodeStartDC (only without the log scale)
    int64_t stepTicks = kTicks; // BodeFreqStep in ten-thousandths (1 = 0.0001)
    int width = 500;           // W of the plot area
};

// BodeFreqStep as ten-thousandths (0.0001 .. 1); at least one.
int64_t stepTicksOf(double freqStep);

// The first value of f (in ticks): 0 for a start from DC, else 1.
int64_t firstF(const PlanSettings &s);
// The value after f: 1 after the DC point; with log steps f grows by the
// step's share of its decade unit, else by the step itself.
int64_t nextF(int64_t fTicks, const PlanSettings &s);

// x offset from the left edge of the plot area (pixels, rounded halves to
// even). f = 0 on the log scale sits at the left edge.
int xOffset(double f, int width, int32_t span, bool logScale);
inline int xOffsetTicks(int64_t fTicks, const PlanSettings &s)
{
    return xOffset(static_cast<double>(fTicks) / kTicks, s.width, s.span, s.logScale);
}

// The whole plan as f values (ticks), ending at the first point that
// reaches the right edge; at most `limit` points.
std::vector<int64_t> pointPlan(const PlanSettings &s, size_t limit = 10'000'000);

// The point's frequency F in Hz: f × (range div span) × 0.1.
double frequencyHz(int64_t fTicks, int32_t range, int32_t span);
// F in ten-thousandths of a tenth of a hertz (exact): fTicks × (range div span).
int64_t frequencyUnits(int64_t fTicks, int32_t range, int32_t span);
// Text of F for the memo and the status line: 2 decimals below 10 Hz, 1 below
// 100 Hz, none above; at least 3 and at most 10 characters.
QString frequencyText(double hz);
// What the generator is told: F, in kHz from 10 kHz on.
double generatorFrequency(int64_t fTicks, int32_t range, int32_t span);

// A decade switch: the generator range and the oscilloscope time/div.
struct DecadeRow {
    int index;
    double fromHz;
    const char *genRange;
    const char *timeDiv;
};
// The row that applies at F with the decade reached so far, if any.
std::optional<DecadeRow> decadeSwitch(double hz, int decade);
// The time-base refinements at F starting from `timeDiv` (each row sees what
// the rows before it left): the captions switched to, in order.
QStringList timeRefinements(double hz, const QString &timeDiv);

// One CH1 range.
struct RangeRow {
    const char *caption;
    int att;          // AttCh1
    double fs;        // full scale of the plot, in the range's own unit
    bool milli;       // readings in mV
    double dbfs;      // dBV of a signal at FS
    const char *moreSensitive;  // empty at the end of the table
    const char *lessSensitive;
};
// The row of AttCh1; a code outside the table gives the 5V row.
const RangeRow &rangeRow(int att);
const RangeRow *rangeByCaption(const QString &caption);
QString unitText(const RangeRow &r);  // " mVrms" or " Vrms"
// The range's top level in whole dBV, as the scale text and readouts show it.
int topDbv(const RangeRow &r);

// Clamps to ±30000 and rounds; NaN reads as the bottom (h).
int clampPixel(double y, int h);

// Level y below the top of the plot area of v against full scale fs:
// dbPerDiv 0 (volts), 10, 5 or 1. A value of 0 or less lies on the bottom.
int levelY(double v, double fs, int dbPerDiv, int height);
// Phase y below the top: ±180° span the height.
int phaseY(double degrees, int height);

// Voltage text of a reading in the sweep's unit: 3 decimals above 0.001,
// else 4; at least 3 and at most 10 characters.
QString voltText(double rms, bool sweepMilli, bool rangeMilli);
// The value a reading plots as in the sweep's unit.
double convertReading(double rms, bool sweepMilli, bool rangeMilli);
// dBV of a reading in the current range; nullopt for a reading of 0 or less.
std::optional<double> dbv(double rms, const RangeRow &r);
QString dbvText(double rms, const RangeRow &r);  // 3 decimals, or "-80"
QString phaseText(double degrees);               // 1 decimal
// The memo line of a point; fText empty makes the DC point's "  0".
QString memoLine(const QString &fText, const QString &vText, const QString &dbText,
                 const std::optional<QString> &phase);
QString headerLine(const QString &unit);
// A dBV value back to the plotted value in the unit (replot).
double valueOfDbv(double dbv, bool milli);

// The texts of the axis scale at the top left.
QString scaleText(const RangeRow &r, int dbPerDiv);

} // namespace bode
