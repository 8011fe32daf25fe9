#pragma once

// The levels of a scene's steps: how each level follows the same channel's
// level in the step before (the fade's start and distance), and how the
// levels move when the fixtures they belong to take other channels.

#include "model/showclasses.h"

#include <cstdint>
#include <vector>

namespace showdeck {

// The fader value of level 0: a channel's start before anything lit it.
inline constexpr int16_t DarkFader = 255;

// Prev and Dif of item `item` (1-based) of a step from the step before it:
// without a step before, the level itself (the scene's start sets it at
// once); without that item there (a channel patched after that step was
// recorded), from level 0, so the level fades in as stored.
void followLevel(Sliders &level, const SceneChannel *previous, int64_t item);

// Every level of `step` follows the step before it (nullptr: none).
void followStep(const SceneStep &step, const SceneStep *before);

// One patched fixture: where its levels lie in the steps as they were
// saved and where its channels are now (fader indices, from 0).
struct FixturePlace
{
    int64_t savedStart = 0;
    int64_t savedChannels = 0;
    int newStart = 0;
    int newChannels = 0;
};

// The levels of the step's channels as they were saved, each fixture's
// levels moved onto its channels now. A channel the fixture gained starts
// at level 0 (fader 255, untouched); levels of channels it lost, of
// fixtures not in `places` and beyond the last fixture are left out. A
// step that ends inside a fixture (recorded before it was patched whole)
// keeps that end. `places` lie back to back in the order of the faders.
// Returns the items (1-based) of the channels gained.
std::vector<int64_t> moveStepLevels(SceneChannel &levels, const std::vector<FixturePlace> &places);

// moveStepLevels on every step of every scene; the channels the fixtures
// gained follow the step before them as the recorder would have made them.
// Nothing is touched when every fixture lies where it was saved and no step
// holds levels beyond the last one.
void moveLevelsWithFixtures(const Scenes &scenes, const std::vector<FixturePlace> &places);

} // namespace showdeck
