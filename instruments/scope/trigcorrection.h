#pragma once

// The trigger level's self-correction after each Run acquisition: the
// sample at the trigger point is compared with the level that was set, and
// the per-edge correction of the trigger DAC is nudged by one step per five
// suitable acquisitions, at most ten steps after each reset and never
// beyond +-5.

#include <cstdint>

struct InstrumentGlobals;
struct ScopeState;

// Collected and corrections are the Run loop's counts (0 when Run starts).
// Returns true when a correction was made: the caller recomputes TrigDac
// and loads the DACs.
bool set_trig_correction(InstrumentGlobals &g, ScopeState &s, int32_t &collected, int32_t &corrections);
