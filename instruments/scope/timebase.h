#pragma once

// The time-base tables of the oscilloscope and the arithmetic of the
// horizontal position: which sample rate, magnification and interpolation
// every Time/Div button sets, and how the scroll bar maps onto the 4096
// samples of a channel block.

#include <array>
#include <cstdint>
#include <utility>

struct CalOffsetSet;

// Which calibration correction a time base takes into TimeOffsCh1/Ch2.
enum class TimeOffset : uint8_t { None, F20us, F10us, F5us };

struct TimeBaseRow
{
    const char *handler;      // the handler's name, for finding a row
    const char *caption;      // Time/Div caption; nullptr: no such button
    const char *rangeCaption; // spectrum range caption; nullptr: none
    const char *rateText;     // nullptr: the rate text stays
    int32_t timeValue;
    uint8_t timeCode;
    uint16_t magnification; // HorizScale[0]
    uint16_t interp;        // pixels per display point passed on
    TimeOffset offset;
    const char *text; // the time/div text shown
};

// The real-time family, slowest first.
inline constexpr int kTimeBaseCount = 20;
extern const std::array<TimeBaseRow, kTimeBaseCount> kTimeBaseRows;

struct GsRow
{
    const char *handler;
    const char *caption;
    uint16_t magnification;
    uint16_t interp;
    const char *text;
    uint16_t demoInterp; // pixels per point when the demo stands in
};
extern const std::array<GsRow, 4> kGsRows;

// Index of the row whose Time/Div caption (or, failing that, range caption
// or handler name) is text; -1 when none.
int timeBaseIndex(const char *text);
int gsIndex(const char *caption);

// The offset corrections of a row, for CH1 and CH2.
std::pair<int32_t, int32_t> timeOffsets(const CalOffsetSet &cal, TimeOffset which);

// Samples per scroll step over 32: HorizScale[0] / (HorizScale[1] x 5), 1 in
// spectrum mode (and when the scale is degenerate).
double scrollFactor(const std::array<uint16_t, 2> &horizScale, bool spectrum);
// First sample shown for a scroll position, limited to 1..4066.
int32_t traceStartFor(int position, double factor);
// The scroll bar's range at a time base.
std::pair<int, int> scrollRange(double factor);
// Zoom of stored traces at a new time base; 100 when it would reach 65535.
double zoomFor(int32_t timeValue, int32_t shownTimeValue, uint16_t magnification);
// The trigger-point button's scroll position in scope mode for the Time/Div
// caption that is down.
int triggerPointPosition(const char *downCaption);
// 1 / 2 / 3 / 0 as the interpolating time bases are chosen; later tests win.
uint8_t interpModeFor(bool down02us, bool down01us, bool down02gs, bool gsMode, bool demo);
