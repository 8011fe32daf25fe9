#pragma once

// Trigger-level mapping: the trigger-level control's position (TrigLevel,
// 0..255) becomes the trigger DAC value TrigDac through the trigger
// calibration and the per-edge corrections. The DACs are loaded by the
// caller.

struct InstrumentGlobals;

void set_trig_level(InstrumentGlobals &g);
