#pragma once

// Lookups the playback's files share: a step of the show and its levels by
// position, and the 16-bit positions the transport keeps.

#include "model/showmodule.h"

#include <algorithm>
#include <cstdint>

namespace showdeck::playback {

inline SceneStepPtr stepOf(int32_t scene, int32_t step)
{
    const ScenePtr s = ShowScenes().Item(scene);
    return s ? s->Steps()->Item(step) : nullptr;
}

inline SceneChannelPtr levelsOf(int32_t scene, int32_t step)
{
    const SceneStepPtr s = stepOf(scene, step);
    return s ? s->SceneChannel() : nullptr;
}

inline int32_t countOf(const SceneChannel *levels)
{
    return levels ? levels->Count() : 0;
}

inline int16_t saturated16(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

} // namespace showdeck::playback
