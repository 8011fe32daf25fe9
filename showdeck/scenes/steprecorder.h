#pragma once

// The wizard's Record button: the positions of the channel faders become one
// step of a scene, with each channel's previous level (the fade's start),
// the distance to it (which paces the fade) and whether the fader was
// touched since the last press.

#include "model/showclasses.h"

#include <cstdint>
#include <vector>

namespace showdeck {

// One channel fader at the press: its Value and its touched mark (Tag "C").
struct FaderReading
{
    int16_t value = 0;
    bool touched = false;
};

// Appends a step to scene (empty fade and wait times) with one level per
// fader, in fader order. Returns the new step.
SceneStepPtr recordNewStep(Scene &scene, const std::vector<FaderReading> &faders);

// Records step k + 1 (k from 0) of scene again from the faders. A level
// whose fader was not touched keeps its former Changed; faders beyond the
// step's levels are skipped. The step after it is brought up to date too,
// so playback fades into it from the new levels. False when the step does
// not exist (nothing is written).
bool recordStepAgain(Scene &scene, int64_t k, const std::vector<FaderReading> &faders);

} // namespace showdeck
