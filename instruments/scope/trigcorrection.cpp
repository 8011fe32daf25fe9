/*
 * Compares the sample at index 1024 with the set trigger level, both on the 0 to 255 sample scale,
 * and adjusts the correction for the current source and edge. The running sum lives in ScopeState
 * and the two counts with the caller, so all three must persist between calls.
 */
#include "trigcorrection.h"

#include "globals.h"
#include "scopestate.h"

#include <algorithm>
#include <cstdlib>

namespace {

void restart(ScopeState &s, int32_t &collected, int32_t &corrections)
{
    s.TrigCorrSum = 0;
    collected = 0;
    corrections = 0;
}

} // namespace

bool set_trig_correction(InstrumentGlobals &g, ScopeState &s, int32_t &collected, int32_t &corrections)
{
    // EXT has no samples to look at.
    if (g.TrigSource != 16 && g.TrigSource != 0)
        return false;
    const bool ch1 = g.TrigSource == 16;
    if (g.TrigOff != 0 || s.TrigLevelChanged || g.TrigSource != s.TrigCorrSource || g.TrigEdge != s.TrigCorrEdge) {
        s.TrigCorrSource = g.TrigSource;
        s.TrigCorrEdge = g.TrigEdge;
        s.TrigLevelChanged = false;
        restart(s, collected, corrections);
        return false;
    }
    const int base = ch1 ? InstrumentGlobals::kHalf : 0;
    const auto &smp = g.Samples;
    int m = 0;
    for (int i = 1020; i < 1029; ++i)
        m = std::max(m, std::abs(smp[base + i + 1] - smp[base + i]));
    const int v = smp[base + 1024];
    const int e = 255 - g.TrigLevel;
    const int steep = ch1 ? 10 : 5;
    // One sample far from the level, or a steep signal around it, discards the whole run, so the
    // five must be consecutive.
    if (std::abs(v - e) >= 20 || m >= steep) {
        restart(s, collected, corrections);
        return false;
    }
    collected += 1;
    s.TrigCorrSum += v;
    // After ten rounds collected runs past 5, so nothing more happens until a restart.
    if (collected != 5 || corrections >= 10)
        return false;
    corrections += 1;
    const int a = s.TrigCorrSum / 5;
    const int first = ch1 ? 0 : 2;
    int &corr = g.TrigEdge == 32 ? g.TrigEdgeCorr[first] : g.TrigEdgeCorr[first + 1];
    // Differences up to 2 change nothing: with a = 128, e = 125 adds a step but e = 126 does not.
    if (e < a - 2)
        corr += 1;
    if (a + 2 < e)
        corr -= 1;
    g.TrigEdgeCorr[first] = std::clamp(g.TrigEdgeCorr[first], -5, 5);
    g.TrigEdgeCorr[first + 1] = std::clamp(g.TrigEdgeCorr[first + 1], -5, 5);
    collected = 0;
    s.TrigCorrSum = 0;
    return true;
}
