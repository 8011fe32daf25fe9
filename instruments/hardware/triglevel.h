#pragma once

// Trigger-level mapping: the trigger-level control's position (TrigLevel,
// 0..255) becomes the trigger DAC value TrigDac through the trigger
// calibration and the per-edge corrections. The DACs are loaded by the
// caller.

#include "scope/acquisitiondoor.h"

struct InstrumentGlobals;

// The acquisition's door alone maps the level (DoorPass).
void set_trig_level(InstrumentGlobals &g, DoorPass);
