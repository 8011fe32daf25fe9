#include "triglevel.h"

#include "scope/globals.h"

#include "runtime/numbers.h"

#include <algorithm>

namespace {

// The calibrated span, measured 96 counts either side of the middle, is
// stretched over the control's 128 steps on each side. One division of an
// exact product: dividing by 3 first would leave an error that turns some
// exact halves (62.5 at a span of 50, position 248) into the wrong neighbour.
double channelLevel(double p, double min, double mid, double max)
{
    if (p >= 128)
        return mid + rt::roundHalfEven((max - mid) * 4 * (p - 128) / (3 * 128));
    return mid - rt::roundHalfEven((mid - min) * 4 * (128 - p) / (3 * 128));
}

} // namespace

void set_trig_level(InstrumentGlobals &g, DoorPass)
{
    const double p = g.TrigLevel;
    const auto &cal = g.CalTrigger;
    double level;
    switch (g.TrigSource) {
    case 16:
        level = channelLevel(p, cal[TrgCh1Min], cal[TrgCh1Mid], cal[TrgCh1Max]);
        level += g.TrigEdge == 32 ? g.TrigEdgeCorr[0] : (g.TrigEdge == 0 ? g.TrigEdgeCorr[1] : 0);
        break;
    case 0:
        level = channelLevel(p, cal[TrgCh2Min], cal[TrgCh2Mid], cal[TrgCh2Max]);
        level += g.TrigEdge == 32 ? g.TrigEdgeCorr[2] : (g.TrigEdge == 0 ? g.TrigEdgeCorr[3] : 0);
        break;
    case 1: {
        // The EXT comparator runs the other way round.
        const double mid = cal[TrgExtMid];
        level =
            p >= 128 ? mid - rt::roundHalfEven((p - 128) * mid / 128) : mid + rt::roundHalfEven((128 - p) * mid / 128);
        break;
    }
    default:
        return;
    }
    g.TrigDac = static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
}
