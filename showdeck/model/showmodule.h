#pragma once

// The show-wide variables of the program's shared module: the roots of the
// show classes and the playback state. They live for the whole run, as the
// windows expect. The flags the windows share (Modified, Loading, Playing)
// and the patching counters live with the main window's shared state.

#include "model/showclasses.h"

#include <cstdint>
#include <vector>

namespace showdeck {

// ---------------------------------------------------------------------------
// The show
// ---------------------------------------------------------------------------

// Created empty on first read and never replaced; New empties them.
Scenes &ShowScenes();
DMXname &ShowFixtures();

// Element n (1..512) holds the presets of fader n - 1, which sends on DMX
// channel n; element 0 stays empty. Patching grows it and fills what it
// needs; New leaves it alone. An element may be null until patched.
inline std::vector<ChannelSliderPtr> ChannelSliders;

// The presets of DMX channel n, or nullptr when the channel has none.
ChannelSliderPtr channelSliderAt(int64_t n);
// The same without a share in them, for a use that ends before the presets
// can change: a fader event reads them on every tick of a fade.
const ChannelSlider *channelSliderIn(int64_t n);

// ---------------------------------------------------------------------------
// Playback state
// ---------------------------------------------------------------------------

inline int16_t CurrentScene = 0; // 1-based; 0 until a scene has been started
inline int16_t CurrentStep = 0;
inline int16_t CurrentLoop = 0;
// Entry i - 1 belongs to channel entry i of the current step; sized at scene start.
inline std::vector<int16_t> FadeOffset;
inline std::vector<int16_t> FadeIncrement;
inline bool StepDone = false;
inline bool Paused = false;
inline bool PlayAll = false;
inline bool LoopAll = false;
inline int32_t TenthsCount = 0;

// Back to the state at program start (tests start every case from here).
void resetShowModule();

} // namespace showdeck
