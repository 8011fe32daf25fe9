/*
 * Holds the time base tables and the arithmetic that turns a chosen row into a scroll factor,
 * trace start, scroll range and zoom. The functions keep no state: callers pass in the globals.
 * scrollFactor comes first, and its result feeds both traceStartFor and scrollRange, which have to
 * agree on one formula for the bar to reach both limits of the start.
 */
#include "timebase.h"

#include "globals.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The order is fixed: a row's index also selects its button in TimeDivButtons and RangeButtons,
// and gsClick calls row 19 by number. A null caption or rate means that the row has none.
const std::array<TimeBaseRow, kTimeBaseCount> kTimeBaseRows{{
    {"SpeedButton50usClick", "100ms", "600Hz", "1.25kS/s", 10000000, 0x5D, 5, 2, TimeOffset::None, "100ms"},
    {"SpeedButton01sClick", "50ms", "1.2kHz", "2.5kS/s", 5000000, 0x40, 5, 2, TimeOffset::None, "50ms"},
    {"peedButton50msClick", "20ms", "3kHz", "6.25kS/s", 2000000, 0x41, 5, 2, TimeOffset::None, "20ms"},
    {"SpeedButton20msClick", "10ms", "6kHz", "12.5kS/s", 1000000, 0x42, 5, 2, TimeOffset::None, "10ms"},
    {"SpeedButton10msClick", "5ms", "12kHz", "25kS/s", 500000, 0x50, 5, 2, TimeOffset::None, "5ms"},
    {"SpeedButton5msClick", "2ms", "30kHz", "62.5kS/s", 200000, 0x51, 5, 2, TimeOffset::None, "2ms"},
    {"SpeedButton2msClick", "1ms", "60kHz", "125kS/s", 100000, 0x52, 5, 2, TimeOffset::None, "1ms"},
    {"SpeedButton1msClick", "0.5ms", "120kHz", "250kS/s", 50000, 0x58, 5, 2, TimeOffset::None, "0.5ms"},
    {"SpeedButton05msClick", "0.2ms", "300kHz", "625kS/s", 20000, 0x59, 5, 2, TimeOffset::None, "0.2ms"},
    {"SpeedButton02msClick", "0.1ms", "0.6MHz", "1.25MS/s", 10000, 0x5A, 5, 2, TimeOffset::None, "0.1ms"},
    {"SpeedButton01msClick", "50us", "1.2MHz", "2.5MS/s", 5000, 0x5C, 5, 2, TimeOffset::None, "50us"},
    {"SpeedButton20usClick", "20us", "3MHz", "6.25MS/s", 2000, 0x55, 5, 2, TimeOffset::F20us, "20us"},
    {"SpeedButton55Click", nullptr, "6MHz", nullptr, 1000, 0x5E, 10, 2, TimeOffset::None, "10us"},
    {"SpeedButton10usClick", "10us", "12MHz", "25MS/s", 500, 0x20, 10, 2, TimeOffset::F10us, "10us"},
    {"SpeedButton5usClick", "5us", "25MHz", "50MS/s", 250, 0x00, 10, 2, TimeOffset::F5us, "5us"},
    {"SpeedButton2usClick", "2us", nullptr, "50MS/s", 250, 0x00, 4, 2, TimeOffset::F5us, "2us"},
    {"SpeedButton1usClick", "1us", nullptr, "50MS/s", 250, 0x00, 2, 2, TimeOffset::F5us, "1us"},
    {"SpeedButton05usClick", "0.5us", nullptr, "50MS/s", 250, 0x00, 1, 2, TimeOffset::F5us, "0.5us"},
    {"SpeedButton02usClick", "0.2us", nullptr, "50MS/s", 250, 0x00, 1, 5, TimeOffset::F5us, "0.2us"},
    {"SpeedButton01usClick", "0.1us", nullptr, "50MS/s", 250, 0x00, 1, 10, TimeOffset::F5us, "0.1us"},
}};

const std::array<GsRow, 4> kGsRows{{
    {"SpeedButton200nsClick", "0.2us", 4, 1, "0.2us", 5},
    {"SpeedButton100nsClick", "0.1us", 2, 1, "0.1us", 10},
    {"SpeedButton50nsClick", ".05us", 1, 1, "0.05us", 20},
    {"SpeedButton20nsClick", ".02us", 2, 5, "0.02us", 50},
}};

namespace {

bool same(const char *a, const char *b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

int timeBaseIndex(const char *text)
{
    for (int i = 0; i < kTimeBaseCount; ++i)
        if (same(kTimeBaseRows[i].caption, text))
            return i;
    // Searched only after all captions have failed. 6MHz is found here as row 12, while 10us is
    // already row 13 by its caption.
    for (int i = 0; i < kTimeBaseCount; ++i)
        if (same(kTimeBaseRows[i].rangeCaption, text) || same(kTimeBaseRows[i].handler, text))
            return i;
    return -1;
}

int gsIndex(const char *caption)
{
    // 0.2us is row 0 here but row 18 in timeBaseIndex, so the caller must know which table it
    // means.
    for (int i = 0; i < static_cast<int>(kGsRows.size()); ++i)
        if (same(kGsRows[i].caption, caption) || same(kGsRows[i].handler, caption))
            return i;
    return -1;
}

std::pair<int32_t, int32_t> timeOffsets(const CalOffsetSet &cal, TimeOffset which)
{
    switch (which) {
    case TimeOffset::F20us:
        return {cal.f20us_offs1, cal.f20us_offs2};
    case TimeOffset::F10us:
        return {cal.f10us_offs1, cal.f10us_offs2};
    case TimeOffset::F5us:
        return {cal.f5us_offs1, cal.f5us_offs2};
    case TimeOffset::None:
        break;
    }
    return {0, 0};
}

double scrollFactor(const std::array<uint16_t, 2> &horizScale, bool spectrum)
{
    if (spectrum || horizScale[1] == 0)
        return 1.0;
    return static_cast<double>(horizScale[0]) / (static_cast<double>(horizScale[1]) * 5.0);
}

int32_t traceStartFor(int position, double factor)
{
    // Position 32 gives 1024 at any finite factor. With factor 1, position 40 gives 8 * 32 + 1024
    // = 1280; position 0 gives 0, which is raised to 1.
    const double start = rt::roundHalfEven((position - 32) * factor * 32) + 1024;
    if (!std::isfinite(start))
        return 1024;
    return static_cast<int32_t>(std::clamp(start, 1.0, 4066.0));
}

std::pair<int, int> scrollRange(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return {0, 127};
    const double step = factor * 32;
    // Solves traceStartFor for starts of 0 and 4096. Factor 0.2 has a step of 6.4, so the bar runs
    // from -819.2 / 6.4 = -128 to 3276.8 / 6.4 = 512.
    const auto lo = rt::roundTo<int>((factor * 1024 - 1024) / step).value_or(0);
    const auto hi = rt::roundTo<int>((factor * 1024 + 3072) / step).value_or(127);
    return {lo, std::max(lo, hi)};
}

double zoomFor(int32_t timeValue, int32_t shownTimeValue, uint16_t magnification)
{
    if (shownTimeValue <= 0)
        return magnification;
    // With 500 over 250 and magnification 10 the zoom is 20. From 65535 up it becomes 100, which
    // AsetaAika does not draw.
    const double z = static_cast<double>(timeValue) / shownTimeValue * magnification;
    return z < 65535 ? z : 100.0;
}

// The smaller the scroll factor, the less one step moves the start, so more steps left of 32 are
// needed: with HorizScale 1 and 10, position 24 starts at 1019, as position 28 does with 1 and 5.
int triggerPointPosition(const char *downCaption)
{
    if (same(downCaption, "0.1us"))
        return 24;
    if (same(downCaption, "0.2us"))
        return 28;
    if (same(downCaption, "0.5us") || same(downCaption, "1us"))
        return 30;
    return 31;
}

uint8_t interpModeFor(bool down02us, bool down01us, bool down02gs, bool gsMode, bool demo)
{
    uint8_t mode = 0;
    if (down02us)
        mode = 1;
    if (down01us)
        mode = 2;
    // Tested last, so 3 wins over 1 and 2; the demo does not get it.
    if (!demo && down02gs && gsMode)
        mode = 3;
    return mode;
}
